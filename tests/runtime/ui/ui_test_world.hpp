#pragma once
// A world with one screen-space canvas on a 1080 x 1920 screen, and helpers
// to add elements and to hand over touches.
#include <string>
#include <vector>

#include "runtime/core/world.hpp"
#include "runtime/input/input.hpp"
#include "runtime/ui/canvas.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "tests/support/test_world.hpp"

namespace hm_test {

struct UiWorld {
    TestWorld tw;
    rt::GameObject* canvasObject;
    rt::Canvas* canvas;

    explicit UiWorld(std::shared_ptr<const rt::TypeRegistry> types = nullptr) : tw(std::move(types)) {
        tw->input().SetScreenSize({1080, 1920});
        canvasObject = &tw->CreateObject("Canvas");
        canvas = canvasObject->AddComponent<rt::Canvas>();
    }

    // An element of `size` whose centre sits at `centre` from its parent's
    // lower-left corner (on the canvas itself: screen pixels).
    rt::RectTransform& Element(const std::string& name, glm::vec2 centre, glm::vec2 size,
                               rt::GameObject* parent = nullptr) {
        rt::GameObject& o = tw->CreateObject(name, &(parent ? parent : canvasObject)->transform());
        auto* rt = o.AddComponent<rt::RectTransform>();
        rt->anchorMin = rt->anchorMax = glm::vec2(0.0f);
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(centre);
        return *rt;
    }

    // One frame with these touches.
    void Frame(std::vector<rt::Touch> touches) {
        tw->input().SetFrame(rt::FrameInput{std::move(touches), {}});
        tw.Frames(1);
    }
    void Touch(rt::TouchPhase phase, glm::vec2 at, int finger = 0) {
        rt::Touch t;
        t.fingerId = finger;
        t.phase = phase;
        t.position = at;
        Frame({t});
    }
};

}  // namespace hm_test
