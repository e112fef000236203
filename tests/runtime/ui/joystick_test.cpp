/*
 * Drives an on-screen stick with scripted touches and checks the two axis readings it reports. The
 * first test plays each gesture in its own world and also compares the knob's offset with the
 * reading. The second reads the stick from another component's update, to pin down that a touch
 * counts in the very frame that delivers it.
 */
#include "runtime/ui/joystick.hpp"
#include "runtime/input/input.hpp"

#include <gtest/gtest.h>

#include "runtime/ui/image.hpp"
#include "tests/runtime/ui/ui_test_world.hpp"

namespace {

using rt::TouchPhase;

struct Move {
    TouchPhase phase;
    glm::vec2 at;
};

// The stick is centred at (540, 400) with a radius of 100 pixels.
constexpr glm::vec2 kCentre{540, 400};

// A reading is the finger's offset from the centre divided by 100, shortened to length 1 if
// longer. From (490, 450) the offset (-50, 50) gives (-0.5, 0.5); from (740, 600) it gives (2, 2),
// which is cut to (0.7071, 0.7071).
TEST(Joystick, ReadingsFollowTheFingerWithinItsRadius) {
    struct Case {
        const char* name;
        std::vector<Move> moves;
        float horizontal, vertical;
        bool disableAfter = false;
    };
    const Case cases[] = {
        {"held at the centre", {{TouchPhase::Began, kCentre}}, 0, 0},
        {"right edge", {{TouchPhase::Began, kCentre}, {TouchPhase::Moved, {640, 400}}}, 1, 0},
        {"half way down", {{TouchPhase::Began, kCentre}, {TouchPhase::Moved, {540, 350}}}, 0, -0.5f},
        {"left and up", {{TouchPhase::Began, {490, 450}}}, -0.5f, 0.5f},
        {"beyond the radius, clamped", {{TouchPhase::Began, kCentre}, {TouchPhase::Moved, {940, 400}}}, 1, 0},
        {"diagonal beyond, clamped to length 1",
         {{TouchPhase::Began, kCentre}, {TouchPhase::Moved, {740, 600}}},
         0.70710678f,
         0.70710678f},
        {"dragged off the stick keeps driving it",
         {{TouchPhase::Began, kCentre},
          {TouchPhase::Moved, {540, 1500}},
          {TouchPhase::Stationary, {540, 1500}}},
         0,
         1},
        {"released",
         {{TouchPhase::Began, kCentre}, {TouchPhase::Moved, {640, 400}}, {TouchPhase::Ended, {640, 400}}},
         0,
         0},
        {"cancelled",
         {{TouchPhase::Began, kCentre}, {TouchPhase::Moved, {640, 400}}, {TouchPhase::Canceled, {640, 400}}},
         0,
         0},
        {"began elsewhere", {{TouchPhase::Began, {100, 1000}}, {TouchPhase::Moved, {640, 400}}}, 0, 0},
        {"disabled", {{TouchPhase::Began, kCentre}, {TouchPhase::Moved, {640, 400}}}, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hm_test::UiWorld ui;
        rt::RectTransform& area = ui.Element("Joystick", kCentre, {200, 200});
        auto* stick = area.gameObject().AddComponent<rt::Joystick>();
        rt::RectTransform& knob = ui.Element("Knob", {100, 100}, {80, 80}, &area.gameObject());
        // Anchoring the knob to the middle of the stick makes its anchored position the offset
        // from the stick's centre, which the last check relies on.
        knob.anchorMin = knob.anchorMax = glm::vec2(0.5f);
        knob.SetAnchoredPosition({0, 0});
        stick->handle = knob.RefAs<rt::RectTransform>();
        for (const Move& m : c.moves) ui.Touch(m.phase, m.at);
        // The finger is still down here, so the readings must fall to zero without an Ended or
        // Canceled phase and without another frame.
        if (c.disableAfter) stick->SetEnabled(false);
        EXPECT_NEAR(stick->Horizontal(), c.horizontal, 1e-4);
        EXPECT_NEAR(stick->Vertical(), c.vertical, 1e-4);
        // A full reading moves the knob 100 pixels, so the tolerance is a hundred times that of
        // the readings.
        EXPECT_NEAR(knob.anchoredPosition().x, c.horizontal * 100, 1e-2) << "the knob shows the reading";
    }
}

TEST(Joystick, ReadingIsCurrentInsideTheFrameThatCarriesTheTouch) {
    hm_test::UiWorld ui;
    rt::RectTransform& area = ui.Element("Joystick", kCentre, {200, 200});
    auto* stick = area.gameObject().AddComponent<rt::Joystick>();
    // A reader in a per-frame call, as the battle steering is.
    struct Reader : rt::Component {
        rt::Joystick* stick = nullptr;
        float seen = 0;
        void Update() override { seen = stick->Horizontal(); }
    };
    auto* reader = ui.tw->CreateObject("reader").AddComponent<Reader>();
    // Reader's Update uses this pointer unchecked, so it has to be set before the first frame
    // runs.
    reader->stick = stick;
    ui.Touch(TouchPhase::Began, kCentre);
    // The touch at the centre reads 0, so the 0.5 seen by the reader can come from this frame
    // alone: (590 - 540) / 100.
    ui.Touch(TouchPhase::Moved, {590, 400});
    EXPECT_FLOAT_EQ(reader->seen, 0.5f) << "no frame of lag";
    ui.tw.Frames(1);  // a frame with no touches reported: the finger still holds the stick
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.5f);
}

}  // namespace
