/*
 * Checks where the layout puts interface elements, by comparing transform positions with
 * coordinates worked out by hand. The tests build small trees under a canvas, run a frame so that
 * the layout takes effect, then change the screen, a parent or an element and run another. They
 * cover anchoring to the screen, nesting, scaling to a reference resolution, and elements that
 * come from scene and template files. An element's position is that of its pivot, so the expected
 * points depend on the pivot as well as the anchors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "runtime/input/input.hpp"
#include "runtime/schema/content_library.hpp"
#include "tests/runtime/ui/ui_test_world.hpp"

namespace {

// Drops z; for an element on the screen canvas the transform's x and y are screen pixels.
glm::vec2 ScreenPos(const rt::RectTransform& rt) { return glm::vec2(rt.transform().position()); }

// Each axis must differ by less than 0.001. Returning an AssertionResult lets a failed EXPECT_TRUE
// print both points.
testing::AssertionResult Near(glm::vec2 actual, glm::vec2 expected) {
    if (std::abs(actual.x - expected.x) < 1e-3f && std::abs(actual.y - expected.y) < 1e-3f)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of ("
                                       << expected.x << ", " << expected.y << ")";
}

TEST(RectTransform, AnchorsResolveAgainstTheScreenAndHoldThroughAResize) {
    hm_test::UiWorld ui;
    rt::GameObject& c = ui.tw->CreateObject("Corner", &ui.canvasObject->transform());
    auto& corner = *c.AddComponent<rt::RectTransform>();
    // The pivot sits on the anchor, so the position follows from the screen corner alone: (1080 -
    // 20, 1920 - 30) = (1060, 1890), whatever the size.
    corner.anchorMin = corner.anchorMax = corner.pivot = glm::vec2(1, 1);  // top right
    corner.sizeDelta = {100, 50};
    corner.SetAnchoredPosition({-20, -30});
    rt::GameObject& b = ui.tw->CreateObject("Bar", &ui.canvasObject->transform());
    auto& bar = *b.AddComponent<rt::RectTransform>();
    bar.anchorMin = {0, 0};  // stretched along the bottom edge
    bar.anchorMax = {1, 0};
    bar.pivot = {0.5f, 0};
    // sizeDelta is added to the span between the anchors: the width is 1080 - 40 = 1040, while the
    // height is 60 because both anchors share the same y.
    bar.sizeDelta = {-40, 60};
    bar.SetAnchoredPosition({0, 10});

    ui.tw.Frames(1);
    EXPECT_TRUE(Near(ScreenPos(corner), {1060, 1890}));
    EXPECT_TRUE(Near(ScreenPos(bar), {540, 10}));
    EXPECT_TRUE(Near(bar.size(), {1040, 60}));

    // The new size takes effect in the next frame's layout, which keeps the offsets: 720 - 20 =
    // 700, 1280 - 30 = 1250, and a bar width of 720 - 40 = 680.
    ui.tw->input().SetScreenSize({720, 1280});
    ui.tw.Frames(1);
    EXPECT_TRUE(Near(ScreenPos(corner), {700, 1250}));
    EXPECT_TRUE(Near(corner.anchoredPosition(), {-20, -30}));
    EXPECT_TRUE(Near(bar.size(), {680, 60}));

    // Moving the object moves its anchored position with it (tweens do this).
    corner.transform().SetPosition({600, 1200, 0});
    // Read before any frame runs, so the anchored position must already reflect the move: (600 -
    // 720, 1200 - 1280) = (-120, -80). The frame after it must not pull the element back.
    EXPECT_TRUE(Near(corner.anchoredPosition(), {-120, -80}));
    ui.tw.Frames(1);
    EXPECT_TRUE(Near(ScreenPos(corner), {600, 1200}));
    ui.tw->input().SetScreenSize({1080, 1920});
    ui.tw.Frames(1);
    EXPECT_TRUE(Near(ScreenPos(corner), {960, 1840})) << "the moved element keeps its new anchored position";
}

// Each frame's layout hands every parent's rectangle down the tree; an element
// must follow its parent through a resize, one made while it was hidden, and a
// move to another parent.
TEST(RectTransform, NestedElementsFollowTheirParentsRectangle) {
    hm_test::UiWorld ui;
    // The panel spans 100..500 by 400..600, which puts the badge at (500 - 10, 600 - 10) = (490,
    // 590). The dot's centre is half the badge's 40 units further in, at (470, 570).
    rt::RectTransform& panel = ui.Element("Panel", {300, 500}, {400, 200});
    rt::GameObject& b = ui.tw->CreateObject("Badge", &panel.transform());
    auto& badge = *b.AddComponent<rt::RectTransform>();
    badge.anchorMin = badge.anchorMax = badge.pivot = glm::vec2(1, 1);  // the panel's top right
    badge.sizeDelta = {40, 40};
    badge.SetAnchoredPosition({-10, -10});
    rt::GameObject& d = ui.tw->CreateObject("Dot", &b.transform());
    auto& dot = *d.AddComponent<rt::RectTransform>();
    dot.anchorMin = glm::vec2(0);  // stretched over the badge
    dot.anchorMax = glm::vec2(1);
    dot.sizeDelta = glm::vec2(0);
    dot.SetAnchoredPosition({0, 0});
    ui.tw.Frames(1);
    EXPECT_TRUE(Near(ScreenPos(panel), {300, 500}));
    EXPECT_TRUE(Near(ScreenPos(badge), {490, 590}));
    EXPECT_TRUE(Near(ScreenPos(dot), {470, 570}));

    // The panel grows around its centre to 0..600 by 350..650, so both descendants move although
    // neither was touched.
    panel.sizeDelta = {600, 300};
    ui.tw.Frames(1);
    EXPECT_TRUE(Near(ScreenPos(panel), {300, 500}));
    EXPECT_TRUE(Near(ScreenPos(badge), {590, 640}));
    EXPECT_TRUE(Near(ScreenPos(dot), {570, 620}));

    // A frame passes while the badge is hidden and its parent shrinks. Once shown it must use the
    // panel's present top right, (400, 550), not the one it last saw.
    b.SetActive(false);
    panel.sizeDelta = {200, 100};
    ui.tw.Frames(1);
    b.SetActive(true);
    ui.tw.Frames(1);
    EXPECT_TRUE(Near(ScreenPos(badge), {390, 540}));
    EXPECT_TRUE(Near(ScreenPos(dot), {370, 520}));
    EXPECT_TRUE(Near(dot.rect().size, {40, 40}));

    // The badge keeps its top right at (390, 540), so only its centre shifts, to (390 - 40, 540 -
    // 30) = (350, 510), and the dot with it.
    badge.sizeDelta = {80, 60};
    ui.tw.Frames(1);
    EXPECT_TRUE(Near(ScreenPos(dot), {350, 510}));

    // Passing false keeps the anchored position (-10, -10) instead of the place on screen, so the
    // badge jumps to (1080 - 10, 1920 - 10).
    b.transform().SetParent(&ui.canvasObject->transform(), false);  // now the screen's top right
    ui.tw.Frames(1);
    EXPECT_TRUE(Near(ScreenPos(badge), {1070, 1910}));
    EXPECT_TRUE(Near(ScreenPos(dot), {1030, 1880}));
    EXPECT_TRUE(Near(badge.anchoredPosition(), {-10, -10}));

    // Two levels must follow the resize: the badge goes to (1910, 1070), and the dot lies 40 and
    // 30 units inside it.
    ui.tw->input().SetScreenSize({1920, 1080});
    ui.tw.Frames(1);
    EXPECT_TRUE(Near(ScreenPos(dot), {1870, 1040}));
}

// The screen is half the reference, so the corner is laid out at (1060, 1890) in reference units
// and lands at (530, 945) in pixels.
TEST(RectTransform, ReferenceResolutionScalesTheCanvasToTheScreen) {
    hm_test::UiWorld ui;
    ui.canvas->referenceResolution = {1080, 1920};
    ui.tw->input().SetScreenSize({540, 960});
    rt::GameObject& c = ui.tw->CreateObject("Corner", &ui.canvasObject->transform());
    auto& corner = *c.AddComponent<rt::RectTransform>();
    corner.anchorMin = corner.anchorMax = glm::vec2(1, 1);
    corner.SetAnchoredPosition({-20, -30});
    ui.tw.Frames(1);
    EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), 0.5f);
    EXPECT_TRUE(Near(ui.canvas->rect().size, {1080, 1920})) << "layout units stay those of the reference";
    EXPECT_TRUE(Near(ScreenPos(corner), {530, 945}));
}

// The temporary stream closes at the end of the statement, so the text is on disk before anything
// loads it.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(RectTransform, FilesAndCopiesPlaceElementsAsWritten) {
    hm_test::TempFolder content;
    // anchoredPosition comes before the anchors it is measured from, and the
    // label sits in the world under a plain object: its transform stays as written.
    Write(content.path() / "scenes/Hud.json", R"({"name": "Hud", "objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Money", "components": [{"type": "RectTransform", "fields": {
                "anchoredPosition": [-40, -40], "anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [200, 80]}}]},
            {"name": "Panel", "components": [{"type": "RectTransform", "fields": {
                "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}]}]},
        {"name": "Platform", "children": [
            {"name": "Label", "transform": {"position": [0, 3, 0]},
             "components": [{"type": "Canvas", "fields": {"renderMode": "WorldSpace"}},
                            {"type": "RectTransform", "fields": {"sizeDelta": [4, 1]}}],
             "children": [{"name": "Name", "components": [{"type": "RectTransform", "fields": {
                 "anchoredPosition": [0.8, 0.2], "sizeDelta": [2, 0.5]}}]}]}]}]})");
    Write(content.path() / "templates/Popup.json", R"({"name": "Popup", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [100, 50], "anchorMin": [0, 0], "anchorMax": [0, 0]}}]})");
    hm_test::TestWorld tw(nullptr, content.path());
    tw->input().SetScreenSize({1080, 1920});
    std::vector<rt::Problem> problems;
    // Stops the test on failure, because the lookups below dereference their results unchecked.
    ASSERT_TRUE(tw->LoadSceneNow("Hud", &problems)) << (problems.empty() ? "" : problems[0].Text());
    tw.Frames(1);

    auto* money = tw->FindObject("Canvas/Money")->GetComponent<rt::RectTransform>();
    // The offset must be measured from the top right anchors, although the file lists it before
    // them: (1080 - 40, 1920 - 40).
    EXPECT_TRUE(Near(ScreenPos(*money), {1040, 1880}));
    rt::GameObject& label = *tw->FindObject("Platform/Label");
    EXPECT_TRUE(Near(glm::vec2(label.transform().localPosition()), {0, 3}));
    auto* name = tw->FindObject("Platform/Label/Name")->GetComponent<rt::RectTransform>();
    name->SetAnchoredPosition({0, name->anchoredPosition().y});  // the player's label centres its name
    // No frame runs in between, so SetAnchoredPosition itself has to move the transform.
    EXPECT_TRUE(Near(glm::vec2(name->transform().localPosition()), {0, 0.2f}));

    {  // copies of a template
        rt::GameObject* master = tw->content().Template("Popup", problems);
        ASSERT_NE(master, nullptr);
        rt::Transform& panel = tw->FindObject("Canvas/Panel")->transform();
        // Panel is stretched over the whole canvas, so its lower left is the screen's origin and
        // the template's (100, 50) is also the expected screen position.
        rt::GameObject& kept = tw->Instantiate(*master, &panel);
        // The explicit position must win over the template's anchored position and survive the
        // layout of the next frame.
        rt::GameObject& placed =
            tw->Instantiate(*master, glm::vec3(300, 400, 0), glm::quat(1, 0, 0, 0), &panel);
        tw.Frames(1);
        EXPECT_TRUE(Near(kept.GetComponent<rt::RectTransform>()->anchoredPosition(), {100, 50}));
        EXPECT_TRUE(Near(ScreenPos(*kept.GetComponent<rt::RectTransform>()), {100, 50}))
            << "a copy keeps its anchored position in its new parent";
        EXPECT_TRUE(Near(ScreenPos(*placed.GetComponent<rt::RectTransform>()), {300, 400}))
            << "a copy made at a position stays there";
    }
}

}  // namespace
