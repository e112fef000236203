#include "runtime/ui/ui_system.hpp"

#include <gtest/gtest.h>

#include <string>

#include "runtime/ui/canvas_group.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/text.hpp"
#include "tests/runtime/ui/ui_test_world.hpp"

namespace {

rt::Image& Picture(hm_test::UiWorld& ui, const char* sprite, glm::vec2 at, rt::GameObject* parent = nullptr) {
    auto* image = ui.Element(sprite, at, {100, 100}, parent).gameObject().AddComponent<rt::Image>();
    image->sprite = sprite;
    return *image;
}

std::string Order(rt::UISystem& system) {
    std::string out;
    for (const rt::UIDrawItem& item : system.DrawList()) {
        if (const auto* image = dynamic_cast<const rt::Image*>(item.graphic)) {
            out += (out.empty() ? "" : " ") + image->sprite + "@" +
                   std::to_string(static_cast<int>(item.alpha * 100));
        }
    }
    return out;
}

TEST(UISystem, DrawsCanvasesBySortingOrderAndSiblingsInOrder) {
    hm_test::UiWorld ui;
    rt::GameObject& menu = ui.Element("Menu", {540, 960}, {1080, 1920}).gameObject();
    menu.AddComponent<rt::CanvasGroup>()->alpha = 0.5f;
    rt::Image& flag = Picture(ui, "flag", {300, 300}, &menu);
    Picture(ui, "row", {300, 300}, &menu);
    ui.canvas->sortingOrder = 1;

    rt::GameObject& back = ui.tw->CreateObject("Background");
    back.AddComponent<rt::Canvas>();  // sorting order 0: drawn first although it came later
    auto& sky = *ui.tw->CreateObject("Sky", &back.transform()).AddComponent<rt::RectTransform>();
    sky.gameObject().AddComponent<rt::Image>()->sprite = "sky";

    rt::UISystem& system = ui.tw->System<rt::UISystem>();
    EXPECT_EQ(Order(system), "sky@100 flag@50 row@50");
    flag.transform().SetAsLastSibling();
    EXPECT_EQ(Order(system), "sky@100 row@50 flag@50");
    menu.SetActive(false);
    EXPECT_EQ(Order(system), "sky@100");
}

TEST(UISystem, TheCanvasOrderFollowsSortingOrdersNestingAndComponentsComingAndGoing) {
    hm_test::UiWorld ui;
    Picture(ui, "flag", {300, 300});
    ui.canvas->sortingOrder = 1;
    rt::GameObject& back = ui.tw->CreateObject("Background");
    auto* backCanvas = back.AddComponent<rt::Canvas>();
    backCanvas->sortingOrder = 2;
    ui.tw->CreateObject("Sky", &back.transform()).AddComponent<rt::RectTransform>();
    back.transform().GetChild(0).gameObject().AddComponent<rt::Image>()->sprite = "sky";
    rt::UISystem& system = ui.tw->System<rt::UISystem>();
    EXPECT_EQ(Order(system), "flag@100 sky@100");

    backCanvas->sortingOrder = 0;
    EXPECT_EQ(Order(system), "sky@100 flag@100") << "a changed sorting order alone";
    back.transform().SetParent(&ui.canvasObject->transform(), false);
    EXPECT_EQ(Order(system), "flag@100 sky@100") << "nested: drawn as a child of the other canvas";
    back.transform().SetParent(nullptr, false);
    EXPECT_EQ(Order(system), "sky@100 flag@100") << "a root again";

    // Below a switched-off canvas it is no root; once that canvas is gone it is one again.
    rt::GameObject& holder = ui.tw->CreateObject("Holder");
    auto* holderCanvas = holder.AddComponent<rt::Canvas>();
    holderCanvas->SetEnabled(false);
    back.transform().SetParent(&holder.transform(), false);
    EXPECT_EQ(Order(system), "flag@100");
    ui.tw->Destroy(*holderCanvas);
    ui.tw.Frames(1);
    EXPECT_EQ(Order(system), "sky@100 flag@100");
}

TEST(UISystem, TellsSteeringWhichTouchesBelongToTheInterface) {
    hm_test::UiWorld ui;
    Picture(ui, "gauge", {540, 1800});
    ui.Element("Caption", {540, 960}, {1080, 300}).gameObject().AddComponent<rt::Text>()->text = "Level : 3";
    rt::UISystem& system = ui.tw->System<rt::UISystem>();
    EXPECT_TRUE(system.PointerOverUI({560, 1780}));
    EXPECT_FALSE(system.PointerOverUI({540, 960})) << "labels let touches through";
    EXPECT_FALSE(system.PointerOverUI({540, 500}));

    rt::Touch onGauge{0, {540, 1800}, {0, 0}, rt::TouchPhase::Began};
    rt::Touch onTrack{1, {540, 500}, {0, 0}, rt::TouchPhase::Began};
    ui.Frame({onGauge, onTrack});
    EXPECT_TRUE(system.TouchStartedOverUI(0));
    EXPECT_FALSE(system.TouchStartedOverUI(1));
    onGauge.phase = rt::TouchPhase::Moved;
    onGauge.position = {540, 500};  // dragged onto the track: still the interface's
    ui.Frame({onGauge});
    EXPECT_TRUE(system.TouchStartedOverUI(0));
}

}  // namespace
