/*
 * Works out where a virtual finger should press by asking the live interface what sits on a
 * screen-space canvas and accepts input. FindScreenTargets takes the first usable joystick, then
 * walks the UI system's draw list for a button. Both must pass the same canvas and group checks,
 * and a button must also be what a raycast at its own centre hits, so a covered one is passed
 * over. With no UI system, only the joystick part is filled.
 */
#include "app/desktop/model/screen_targets.hpp"

#include <algorithm>
#include <glm/geometric.hpp>
#include <optional>

#include "runtime/core/game_object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/canvas.hpp"
#include "runtime/ui/canvas_group.hpp"
#include "runtime/ui/joystick.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/touch_capture.hpp"
#include "runtime/ui/ui_system.hpp"

namespace hm_desktop {

namespace {

bool OnScreenCanvas(const rt::GameObject& object) {
    const rt::Canvas* canvas = object.GetComponentInParent<rt::Canvas>();
    return canvas != nullptr && canvas->isScreenSpace();
}

bool Reachable(const rt::GameObject& object) {
    // A group faded to 0.01 alpha or less counts as hidden even if it still accepts touches.
    const rt::CanvasGroupState group = rt::GroupStateOf(object);
    return group.interactable && group.blocksRaycasts && group.alpha > 0.01f;
}

glm::vec2 CentreOf(const rt::RectTransform& rect) {
    return glm::vec2(rect.transform().TransformPoint(glm::vec3(rect.rect().center(), 0.0f)));
}

bool IsSelfOrBelow(const rt::GameObject* hit, const rt::GameObject& object) {
    // The hit may be a child such as the button's label, so the walk goes up through the parents;
    // a null hit gives false.
    for (const rt::GameObject* o = hit; o != nullptr; o = o->parent())
        if (o == &object) return true;
    return false;
}

}  // namespace

ScreenTargets FindScreenTargets(rt::World& world) {
    ScreenTargets targets;
    targets.screenSize = world.input().screenSize();

    for (rt::Joystick* joystick : world.FindObjectsOfType<rt::Joystick>()) {
        const rt::GameObject& object = joystick->gameObject();
        const auto* rect = object.GetComponent<rt::RectTransform>();
        if (rect == nullptr || !OnScreenCanvas(object) || !Reachable(object)) continue;
        // The radius is taken in local units, then measured between two transformed points so that
        // scaling is included: a 200 by 300 area with no radius set gives 100 local units, or 50
        // pixels at half scale.
        const rt::Rect area = rect->rect();
        const float localRadius =
            joystick->radius > 0 ? joystick->radius : 0.5f * std::min(area.size.x, area.size.y);
        const glm::vec2 centre = CentreOf(*rect);
        const glm::vec2 edge(
            joystick->transform().TransformPoint(glm::vec3(area.center() + glm::vec2(localRadius, 0), 0)));
        targets.joystickCenter = centre;
        targets.joystickRadius = glm::length(edge - centre);
        break;
    }

    rt::UISystem* ui = world.FindSystem<rt::UISystem>();
    if (ui == nullptr) return targets;
    // The last button in drawing order is the one on top. The interface's own
    // controls (the pause and gear buttons, under a TouchCapture) count only
    // when no menu button shows: Enter on the start screen starts the run.
    std::optional<glm::vec2> own;
    for (const rt::UIDrawItem& item : ui->DrawList()) {
        const rt::GameObject& object = item.rectTransform->gameObject();
        const auto* button = object.GetComponent<rt::Button>();
        if (button == nullptr || !button->IsInteractable() || !OnScreenCanvas(object) || !Reachable(object))
            continue;
        const glm::vec2 centre = CentreOf(*item.rectTransform);
        if (!IsSelfOrBelow(ui->Raycast(centre), object)) continue;
        if (object.GetComponentInParent<rt::TouchCapture>() != nullptr) {
            own = centre;
        } else {
            targets.button = centre;
        }
    }
    if (!targets.button) targets.button = own;
    return targets;
}

}  // namespace hm_desktop
