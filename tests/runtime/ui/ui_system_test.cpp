/*
 * Checks the system that lays out the interface, routes touches to it and orders its drawing. Much
 * of it guards against stale results: a scene is allowed to settle, something is changed by a
 * plain field write or a hierarchy edit, and the next layout, touch or draw list must reflect it.
 * Expected positions are worked out by hand from the scenes built here. The remaining tests cover
 * canvas and sibling order, inherited transparency, and which touches count as belonging to the
 * interface.
 */
#include "runtime/ui/ui_system.hpp"
#include "runtime/input/input.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "runtime/schema/type_registry.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/canvas_group.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/joystick.hpp"
#include "runtime/ui/text.hpp"
#include "tests/runtime/ui/ui_test_world.hpp"

namespace {

// Gives the element and its sprite the same name, so that the strings built by Order identify it.
// The image is 100 by 100, centred on the given point.
rt::Image& Picture(hm_test::UiWorld& ui, const char* sprite, glm::vec2 at, rt::GameObject* parent = nullptr) {
    auto* image = ui.Element(sprite, at, {100, 100}, parent).gameObject().AddComponent<rt::Image>();
    image->sprite = sprite;
    return *image;
}

// Turns the draw list into text such as "sky@100 flag@50", first drawn first, with the alpha as a
// truncated percentage. Graphics that are not images are left out. It asks for the list anew at
// each call, so a test can edit the scene and compare at once without running a frame.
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

// The pivot's position in pixels for screen canvases, and in world units for the world-space
// label.
glm::vec2 ScreenPos(const rt::RectTransform& rt) { return glm::vec2(rt.transform().position()); }

testing::AssertionResult Near(glm::vec2 actual, glm::vec2 expected) {
    if (std::abs(actual.x - expected.x) < 1e-3f && std::abs(actual.y - expected.y) < 1e-3f)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of ("
                                       << expected.x << ", " << expected.y << ")";
}

// A panel mid-screen with a badge along its top edge (a tip at the badge's
// lower left), a hidden dot on it, a corner element on the screen, and a
// world-space label with a caption.
struct LayoutScene {
    // The order of these members matters: Child creates objects through ui, and each parent has to
    // be initialised before the elements built under it.
    hm_test::UiWorld ui;
    rt::RectTransform& panel = ui.Element("Panel", {540, 960}, {400, 200});
    rt::RectTransform& badge = Child("Badge", panel);
    rt::RectTransform& tip = Child("Tip", badge);
    rt::RectTransform& dot = Child("Dot", panel);
    rt::RectTransform& corner = Child("Corner", *ui.canvasObject);
    rt::GameObject& label = ui.tw->CreateObject("Label");
    rt::RectTransform& caption = Child("Caption", label);

    LayoutScene() {
        // The panel spans 340..740 by 860..1060. The badge is 400 - 360 = 40 wide, and its right
        // pivot measures from the right end of the anchors, giving (740 - 10, 1060 - 10).
        badge.anchorMin = {0, 1};  // stretched along the top edge, held by its top right
        badge.anchorMax = {1, 1};
        badge.pivot = {1, 1};
        badge.sizeDelta = {-360, 40};
        badge.SetAnchoredPosition({-10, -10});  // at (730, 1050)
        tip.anchorMin = tip.anchorMax = tip.pivot = glm::vec2(0.0f);
        tip.sizeDelta = {10, 10};
        tip.SetAnchoredPosition({0, 0});  // at (690, 1010)
        dot.anchorMin = dot.anchorMax = glm::vec2(0.5f);
        dot.sizeDelta = {10, 10};
        dot.SetAnchoredPosition({5, 5});
        // Hidden before the first layout, so that a later case can change it while it is inactive
        // and then show it.
        dot.gameObject().SetActive(false);
        corner.anchorMin = corner.anchorMax = corner.pivot = glm::vec2(1, 1);
        corner.sizeDelta = {100, 50};
        corner.SetAnchoredPosition({-20, -30});  // at (1060, 1890)
        label.AddComponent<rt::Canvas>()->renderMode = rt::CanvasRenderMode::WorldSpace;
        auto* labelRect = label.AddComponent<rt::RectTransform>();
        labelRect->sizeDelta = {200, 100};
        // A world-space root is placed by its own transform. At 200 by 100 around (10, 20) it
        // spans -90..110 by -30..70, from which the caption's expected points follow.
        label.transform().SetPosition({10, 20, 0});
        caption.anchorMin = caption.anchorMax = caption.pivot = glm::vec2(1, 1);
        caption.sizeDelta = {50, 20};
        caption.SetAnchoredPosition({0, 0});  // at the label's top right, (110, 70)
    }
    rt::RectTransform& Child(const char* name, rt::Component& parent) {
        return Child(name, parent.gameObject());
    }
    rt::RectTransform& Child(const char* name, rt::GameObject& parent) {
        return *ui.tw->CreateObject(name, &parent.transform()).AddComponent<rt::RectTransform>();
    }
    // Looks the component up on each call, since the scene keeps the label as an object; the
    // constructor has already added it.
    rt::RectTransform& labelRect() { return *label.GetComponent<rt::RectTransform>(); }
};

// A layout that changed nothing is not repeated until something it reads
// changes; every such change must still be placed by the next layout.
TEST(UISystem, ALayoutLeftAloneStillPlacesWhatChangedSince) {
    // The element is given as a function because it is fetched after the change has run; Holder
    // does not exist until then.
    struct Case {
        const char* what;
        std::function<void(LayoutScene&)> change;
        rt::RectTransform& (*element)(LayoutScene&);
        glm::vec2 expected;
    };
    auto badge = [](LayoutScene& s) -> rt::RectTransform& { return s.badge; };
    auto tip = [](LayoutScene& s) -> rt::RectTransform& { return s.tip; };
    auto dot = [](LayoutScene& s) -> rt::RectTransform& { return s.dot; };
    auto corner = [](LayoutScene& s) -> rt::RectTransform& { return s.corner; };
    auto caption = [](LayoutScene& s) -> rt::RectTransform& { return s.caption; };
    auto holder = [](LayoutScene& s) -> rt::RectTransform& {
        return *s.panel.transform().Find("Holder")->gameObject().GetComponent<rt::RectTransform>();
    };
    // clang-format off
    const Case cases[] = {
        {"the parent resized", [](LayoutScene& s) { s.panel.sizeDelta = {600, 300}; }, badge, {830, 1100}},
        {"its pivot", [](LayoutScene& s) { s.badge.pivot = {0, 1}; }, badge, {330, 1050}},
        {"its grandparent resized", [](LayoutScene& s) { s.panel.sizeDelta = {600, 300}; }, tip, {590, 1060}},
        {"a sibling of its parent changed, then its grandparent resized",
         [](LayoutScene& s) {
             // The corner's edit gets a layout of its own, so the panel's change arrives just
             // after one that had other work to do. The panel then spans 240..840 by 810..1110 and
             // the badge is 240 wide, so the tip lands at (830 - 240, 1100 - 40).
             s.corner.sizeDelta = {120, 60};
             s.ui.tw->System<rt::UISystem>().Layout();
             s.panel.sizeDelta = {600, 300};
         },
         tip, {590, 1060}},
        {"its pivot, as an object elsewhere gains a component",
         [](LayoutScene& s) {
             // With the pivot on the left the offset is measured from the left end of the anchors:
             // 340 - 10 = 330. The unrelated component arrives before the same layout and must not
             // hide this change.
             s.badge.pivot = {0, 1};
             s.ui.tw->CreateObject("Elsewhere").AddComponent<rt::CanvasGroup>();
         },
         badge, {330, 1050}},
        {"an edit elsewhere laid out, then its pivot",
         [](LayoutScene& s) {
             // The reverse of the case before: the new component is already laid out when the
             // pivot changes, so the pivot write is the one thing the last layout has to notice.
             s.ui.tw->CreateObject("Elsewhere").AddComponent<rt::CanvasGroup>();
             s.ui.tw->System<rt::UISystem>().Layout();
             s.badge.pivot = {0, 1};
         },
         badge, {330, 1050}},
        {"moved below another element",
         [](LayoutScene& s) { s.badge.transform().SetParent(&s.corner.transform(), false); },
         badge, {1050, 1880}},
        {"moved below the sibling before it, the order of elements staying as it was",
         [](LayoutScene& s) { s.corner.transform().SetParent(&s.panel.transform(), false); }, corner,
         {720, 1030}},
        {"a plain object below an element gained a RectTransform, then its anchors",
         [](LayoutScene& s) {
             rt::GameObject& plain = s.ui.tw->CreateObject("Holder", &s.panel.transform());
             // Lets a layout see Holder while it has no RectTransform, so the one added next has
             // to be picked up on an object already visited.
             s.ui.tw->System<rt::UISystem>().Layout();
             auto* rect = plain.AddComponent<rt::RectTransform>();
             rect->SetAnchoredPosition({0, 0});  // mid-panel
             // The anchors are written directly after the position was set, so the zero offset now
             // counts from the panel's top right, (740, 1060).
             rect->anchorMin = rect->anchorMax = glm::vec2(1, 1);
         },
         holder, {740, 1060}},
        {"its anchors",
         [](LayoutScene& s) { s.badge.anchorMin = s.badge.anchorMax = glm::vec2(0.5f, 1); },
         badge, {530, 1050}},
        {"moved by code, laid out, then its parent resized",
         [](LayoutScene& s) {
             s.badge.transform().SetPosition({700, 1000, 0});  // adopted: 40 left of and 60 below the corner
             // This layout must adopt the moved position as the offset (-40, -60) and not restore
             // the old one. The grown panel's top right (840, 1110) then gives (800, 1050).
             s.ui.tw->System<rt::UISystem>().Layout();
             s.panel.sizeDelta = {600, 300};
         },
         badge, {800, 1050}},
        {"changed while hidden, then shown",
         [](LayoutScene& s) {
             // Written while the dot is inactive. Once shown, it must sit 5 units past the panel's
             // top right, at (745, 1065).
             s.dot.anchorMin = s.dot.anchorMax = glm::vec2(1, 1);
             s.dot.gameObject().SetActive(true);
         },
         dot, {745, 1065}},
        {"the screen resized", [](LayoutScene& s) { s.ui.tw->input().SetScreenSize({720, 1280}); }, corner,
         {700, 1250}},
        {"the canvas scaled", [](LayoutScene& s) { s.ui.canvas->referenceResolution = {540, 960}; }, corner,
         {1040, 1860}},
        {"the canvas scaled, laid out, then matched to the height instead",
         [](LayoutScene& s) {
             s.ui.canvas->referenceResolution = {540, 1920};  // twice by the width, once by the height
             // At scale 2 the corner goes to (1040, 1860). Matching the height brings the scale to
             // 1 and the corner back to (1060, 1890), so the case fails if the last layout skips
             // the change.
             s.ui.tw->System<rt::UISystem>().Layout();
             s.ui.canvas->matchWidthOrHeight = 1;
         },
         corner, {1060, 1890}},
        {"a canvas before it went, then its caption's anchors changed",
         [](LayoutScene& s) {
             s.ui.canvas->SetEnabled(false);
             // The first canvas drops out in this layout while the label stays. The caption's new
             // anchors must still be noticed, putting it at the label's top left, (-90, 70).
             s.ui.tw->System<rt::UISystem>().Layout();
             s.caption.anchorMin = s.caption.anchorMax = glm::vec2(0, 1);
         },
         caption, {-90, 70}},
        {"a world-space root resized", [](LayoutScene& s) { s.labelRect().sizeDelta = {400, 200}; }, caption,
         {210, 120}},
        {"a world-space root moved",
         [](LayoutScene& s) { s.label.transform().SetPosition({-5, 5, 0}); }, caption,
         {95, 55}},
        {"a world-space root moved as its caption's anchors changed",
         [](LayoutScene& s) {
             // Both the root and its child change before one layout: the label's top left is now
             // (-5 - 100, 5 + 50).
             s.label.transform().SetPosition({-5, 5, 0});
             s.caption.anchorMin = s.caption.anchorMax = glm::vec2(0, 1);
         },
         caption, {-105, 55}},
        {"a world-space root moved and resized",
         [](LayoutScene& s) {
             // Position and size must both count: (-5 + 400 / 2, 5 + 200 / 2) = (195, 105).
             s.label.transform().SetPosition({-5, 5, 0});
             s.labelRect().sizeDelta = {400, 200};
         },
         caption, {195, 105}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each case gets a new scene, as the changes are not undone.
        LayoutScene scene;
        rt::UISystem& system = scene.ui.tw->System<rt::UISystem>();
        system.Layout();
        system.Layout();  // settled: nothing left to change
        c.change(scene);
        system.Layout();
        EXPECT_TRUE(Near(ScreenPos(c.element(scene)), c.expected)) << c.what;
        // With no further change, a repeated layout must neither move the element again nor put it
        // back.
        system.Layout();
        EXPECT_TRUE(Near(ScreenPos(c.element(scene)), c.expected)) << c.what << ", laid out again";
    }
}

// Resizes a panel after the frame's first layout (from the touch routing)
// and before its last.
class LateResizer : public rt::Component {
  public:
    // While this is null the component does nothing, which lets the test settle the scene first.
    rt::RectTransform* panel = nullptr;
    glm::vec2 size{0.0f};
    static void Declare(rt::Declaration<LateResizer>&) {}

  protected:
    void LateUpdate() override {
        if (panel != nullptr) panel->sizeDelta = size;
    }
};

// The resize happens inside the frame, after a layout has already run, so a single frame must end
// with the badge placed against the new panel.
TEST(UISystem, AChangeBetweenTheTwoLayoutsOfAFrameIsPlacedByItsEnd) {
    auto types = std::make_shared<rt::TypeRegistry>();
    types->Register<LateResizer>("LateResizer");
    hm_test::UiWorld ui(types);
    rt::RectTransform& panel = ui.Element("Panel", {540, 960}, {400, 200});
    rt::GameObject& b = ui.tw->CreateObject("Badge", &panel.transform());
    auto& badge = *b.AddComponent<rt::RectTransform>();
    badge.anchorMin = badge.anchorMax = badge.pivot = glm::vec2(1, 1);
    badge.sizeDelta = {40, 40};
    badge.SetAnchoredPosition({-10, -10});
    auto* resizer = ui.tw->CreateObject("Resizer").AddComponent<LateResizer>();
    for (int i = 0; i < 3; ++i) ui.Frame({});
    EXPECT_TRUE(Near(ScreenPos(badge), {730, 1050}));

    // Pointer and size are both set before the next frame; with the pointer alone the panel would
    // shrink to the default size of zero.
    resizer->panel = &panel;
    resizer->size = {600, 300};
    ui.Frame({});
    // The panel now reaches (840, 1110), and the badge sits 10 units in from that corner.
    EXPECT_TRUE(Near(ScreenPos(badge), {830, 1100}));
}

class ClickCounter : public rt::Component {
  public:
    int clicks = 0;
    void Count() { ++clicks; }
    static void Declare(rt::Declaration<ClickCounter>& d) { d.Operation("Count", &ClickCounter::Count); }
};

// A panel holding a button at its top right and a joystick at its bottom
// left. Growing the panel moves both, but only once a layout places them.
struct MovingControls {
    // Filled by a lambda called on the spot, and declared before ui because ui is constructed from
    // it.
    std::shared_ptr<rt::TypeRegistry> types = [] {
        auto t = std::make_shared<rt::TypeRegistry>();
        t->Register<ClickCounter>("ClickCounter");
        return t;
    }();
    hm_test::UiWorld ui{types};
    rt::RectTransform& panel = ui.Element("Panel", {540, 960}, {400, 200});
    rt::Button* button = nullptr;
    rt::Joystick* stick = nullptr;
    ClickCounter* counter = nullptr;

    // Before: the button spans (640..740, 960..1060), the stick (340..540, 860..1060).
    // After: the button spans (740..840, 1060..1160), the stick (240..440, 760..960).
    static constexpr glm::vec2 kButtonBefore{690, 1010}, kButtonAfter{790, 1110};
    // Each point is the centre of its control, such as (640 + 740) / 2 = 690 for the button. The
    // button's two points each lie outside its other position, so a hit test on an outdated layout
    // gives the wrong answer.
    static constexpr glm::vec2 kStickBefore{440, 960}, kStickAfter{340, 860};

    MovingControls() {
        auto& b = *ui.tw->CreateObject("Button", &panel.transform()).AddComponent<rt::RectTransform>();
        b.anchorMin = b.anchorMax = b.pivot = glm::vec2(1, 1);
        b.sizeDelta = {100, 100};
        b.SetAnchoredPosition({0, 0});
        b.gameObject().AddComponent<rt::Image>();
        button = b.gameObject().AddComponent<rt::Button>();
        auto& s = *ui.tw->CreateObject("Stick", &panel.transform()).AddComponent<rt::RectTransform>();
        s.anchorMin = s.anchorMax = s.pivot = glm::vec2(0, 0);
        s.sizeDelta = {200, 200};
        s.SetAnchoredPosition({0, 0});
        stick = s.gameObject().AddComponent<rt::Joystick>();
        rt::GameObject& target = ui.tw->CreateObject("Target");
        counter = target.AddComponent<ClickCounter>();
        button->onClick.push_back({target.ref(), "Count", 0});
        ui.Frame({});
        ui.Frame({});  // laid out and settled
    }
    // The panel grows from 340..740 by 860..1060 to 240..840 by 760..1160, which moves the two
    // corners that hold the controls.
    void Grow() { panel.sizeDelta = {600, 400}; }  // a plain write: nothing placed yet
};

// Touches may be routed on the layout the last frame left while nothing
// they touch reads it; each phase that does must find the controls where
// they are now.
TEST(UISystem, TouchesMeetControlsWhereTheyAreWhenTheTouchArrives) {
    using P = rt::TouchPhase;
    {
        MovingControls m;
        // No frame runs between growing and touching, so the Began phase must lay out before it
        // looks for what lies under the finger.
        m.Grow();
        m.ui.Touch(P::Began, MovingControls::kButtonAfter);
        EXPECT_TRUE(m.button->pressed()) << "a finger goes down where the button has just moved";
        m.ui.Touch(P::Ended, MovingControls::kButtonAfter);
        EXPECT_EQ(m.counter->clicks, 1);
    }
    {
        MovingControls m;
        m.ui.Touch(P::Began, MovingControls::kButtonBefore);
        ASSERT_TRUE(m.button->pressed());
        // The press was taken at the old place. By the time the finger lifts, the button starts at
        // x = 740, so the same point at 690 misses it and the press must end without a click.
        m.Grow();
        m.ui.Touch(P::Ended, MovingControls::kButtonBefore);
        EXPECT_EQ(m.counter->clicks, 0) << "lifted after the button moved out from under it";
        EXPECT_FALSE(m.button->pressed());
    }
    {
        MovingControls m;
        m.ui.Touch(P::Began, MovingControls::kStickBefore);
        m.Grow();
        // The finger went down at the old centre, but the reading is taken from the stick's
        // present centre: (390 - 340) / 100 = 0.5 across and 0 up.
        m.ui.Touch(P::Moved, MovingControls::kStickAfter + glm::vec2(50, 0));
        EXPECT_NEAR(m.stick->Horizontal(), 0.5f, 1e-4f) << "a held stick dragged after it moved";
        EXPECT_NEAR(m.stick->Vertical(), 0.0f, 1e-4f);
    }
    {
        MovingControls m;
        m.ui.Touch(P::Began, {100, 100});  // steering on the track, away from the controls
        // The drag is on neither control before or after the change, so it may be routed on the
        // old layout. The Began phase that follows must still find the stick at its new place.
        m.Grow();
        m.ui.Touch(P::Moved, {200, 100});
        m.ui.Touch(P::Ended, {200, 100});
        m.ui.Touch(P::Began, MovingControls::kStickAfter);
        m.ui.Touch(P::Moved, MovingControls::kStickAfter + glm::vec2(0, -50));
        EXPECT_NEAR(m.stick->Vertical(), -0.5f, 1e-4f) << "the next finger after a steering drag";
    }
}

TEST(UISystem, DrawsCanvasesBySortingOrderAndSiblingsInOrder) {
    hm_test::UiWorld ui;
    rt::GameObject& menu = ui.Element("Menu", {540, 960}, {1080, 1920}).gameObject();
    // The group's alpha applies to the images below it, hence the 50 in the expected text. The
    // menu has no image of its own and does not appear.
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
    // Changes the order within the menu alone; the canvases keep theirs, so sky stays first.
    flag.transform().SetAsLastSibling();
    EXPECT_EQ(Order(system), "sky@100 row@50 flag@50");
    // Hiding the parent must take both of its images out of the list.
    menu.SetActive(false);
    EXPECT_EQ(Order(system), "sky@100");
}

TEST(UISystem, TheCanvasOrderFollowsSortingOrdersNestingAndComponentsComingAndGoing) {
    hm_test::UiWorld ui;
    Picture(ui, "flag", {300, 300});
    ui.canvas->sortingOrder = 1;
    rt::GameObject& back = ui.tw->CreateObject("Background");
    auto* backCanvas = back.AddComponent<rt::Canvas>();
    // Starts above the other canvas's 1, so that lowering it to 0 visibly swaps the two.
    backCanvas->sortingOrder = 2;
    ui.tw->CreateObject("Sky", &back.transform()).AddComponent<rt::RectTransform>();
    back.transform().GetChild(0).gameObject().AddComponent<rt::Image>()->sprite = "sky";
    rt::UISystem& system = ui.tw->System<rt::UISystem>();
    EXPECT_EQ(Order(system), "flag@100 sky@100");

    backCanvas->sortingOrder = 0;
    EXPECT_EQ(Order(system), "sky@100 flag@100") << "a changed sorting order alone";
    // While nested, its own sorting order of 0 no longer applies; otherwise sky would still come
    // before flag.
    back.transform().SetParent(&ui.canvasObject->transform(), false);
    EXPECT_EQ(Order(system), "flag@100 sky@100") << "nested: drawn as a child of the other canvas";
    back.transform().SetParent(nullptr, false);
    EXPECT_EQ(Order(system), "sky@100 flag@100") << "a root again";

    // Below a switched-off canvas it is no root; once that canvas is gone it is one again.
    rt::GameObject& holder = ui.tw->CreateObject("Holder");
    auto* holderCanvas = holder.AddComponent<rt::Canvas>();
    holderCanvas->SetEnabled(false);
    // The canvas above is switched off but still there, so sky is neither drawn through it nor
    // treated as a root.
    back.transform().SetParent(&holder.transform(), false);
    EXPECT_EQ(Order(system), "flag@100");
    // Destroys the canvas component and not its object, so Background stays below Holder and
    // becomes a root without being moved.
    ui.tw->Destroy(*holderCanvas);
    ui.tw.Frames(1);
    EXPECT_EQ(Order(system), "sky@100 flag@100");
}

TEST(UISystem, TellsSteeringWhichTouchesBelongToTheInterface) {
    hm_test::UiWorld ui;
    Picture(ui, "gauge", {540, 1800});
    ui.Element("Caption", {540, 960}, {1080, 300}).gameObject().AddComponent<rt::Text>()->text = "Level : 3";
    rt::UISystem& system = ui.tw->System<rt::UISystem>();
    // The gauge spans 490..590 by 1750..1850, so this point is inside it but away from its centre.
    EXPECT_TRUE(system.PointerOverUI({560, 1780}));
    EXPECT_FALSE(system.PointerOverUI({540, 960})) << "labels let touches through";
    EXPECT_FALSE(system.PointerOverUI({540, 500}));

    // The first number is the touch's id, by which TouchStartedOverUI is asked below. The two
    // touches begin in the same frame, one on the gauge and one on empty screen.
    rt::Touch onGauge{0, {540, 1800}, {0, 0}, rt::TouchPhase::Began};
    rt::Touch onTrack{1, {540, 500}, {0, 0}, rt::TouchPhase::Began};
    ui.Frame({onGauge, onTrack});
    EXPECT_TRUE(system.TouchStartedOverUI(0));
    EXPECT_FALSE(system.TouchStartedOverUI(1));
    onGauge.phase = rt::TouchPhase::Moved;
    // This is the spot where the other touch began and was not the interface's. The answer for
    // touch 0 must therefore come from where it started and not from where it is now.
    onGauge.position = {540, 500};  // dragged onto the track: still the interface's
    ui.Frame({onGauge});
    EXPECT_TRUE(system.TouchStartedOverUI(0));
}

}  // namespace
