/*
 * Feeds raw pointer events to a touch tracker and checks the touches it reports at each frame. The
 * first test replays scripted events into one line of text per case, so a whole sequence of phases
 * is compared at once. The second drives a tracker by hand to check positions, motion and the idle
 * state. What matters in both is which events fall between two NextFrame calls, since those are
 * reported together.
 */
#include "runtime/input/touch_tracker.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Raw events, and "|" for the end of a frame.
struct Event {
    // Frame uses neither the pointer nor the position, so F leaves both at their defaults.
    enum Kind { Down, Move, Up, Cancel, Frame } kind;
    int64_t pointer = 0;
    glm::vec2 at{0.0f};
};
Event Down(int64_t p, glm::vec2 at = {}) { return {Event::Down, p, at}; }
Event Move(int64_t p, glm::vec2 at) { return {Event::Move, p, at}; }
Event Up(int64_t p, glm::vec2 at = {}) { return {Event::Up, p, at}; }
Event Cancel(int64_t p) { return {Event::Cancel, p, {}}; }
const Event F{Event::Frame};

// Each frame's touches as "finger:phase", frames separated by " | ".
std::string Replay(const std::vector<Event>& events) {
    // A new tracker for each replay keeps finger ids and held touches from leaking into the next
    // case.
    rt::TouchTracker tracker;
    std::string out;
    for (const Event& e : events) {
        switch (e.kind) {
            case Event::Down: tracker.PointerDown(e.pointer, e.at); break;
            case Event::Move: tracker.PointerMove(e.pointer, e.at); break;
            case Event::Up: tracker.PointerUp(e.pointer, e.at); break;
            case Event::Cancel: tracker.PointerCancel(e.pointer); break;
            case Event::Frame: {
                if (!out.empty()) out += " | ";
                std::string frame;
                for (const rt::Touch& t : tracker.NextFrame())
                    frame += (frame.empty() ? "" : " ") + std::to_string(t.fingerId) + ":" +
                             rt::TouchPhaseName(t.phase);
                // An empty frame still writes "-", so it shows in the text and the next frame
                // finds out non-empty and adds its separator.
                out += frame.empty() ? "-" : frame;
                break;
            }
        }
    }
    return out;
}

TEST(TouchTracker, PointerEventsBecomeTouchPhases) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        const char* frames;
    };
    // An end waits for the frame after its began: the tap has Down and Up before the first F, yet
    // ended is expected at the second. A new press likewise waits for a pending end, so Up, Down,
    // F, F gives ended and then began. In the last case the reused id 0 is listed after 1, so
    // touches are not sorted by id.
    const Case cases[] = {
        {"press, drag, hold, release",
         {Down(7, {10, 10}), F, Move(7, {12, 10}), F, F, Up(7, {12, 10}), F, F},
         "0:began | 0:moved | 0:stationary | 0:ended | -"},
        {"a move back to the same spot is no move",
         {Down(1, {5, 5}), F, Move(1, {9, 9}), Move(1, {5, 5}), F},
         "0:began | 0:stationary"},
        {"tap inside one frame", {Down(1), Up(1), F, F, F}, "0:began | 0:ended | -"},
        {"pressed again before the end went out",
         {Down(1), F, Up(1), Down(1), F, F, Up(1), F},
         "0:began | 0:ended | 0:began | 0:ended"},
        {"cancelled", {Down(1), F, Cancel(1), F, F}, "0:began | 0:cancelled | -"},
        {"cancelled before anyone saw it", {Down(1), Cancel(1), F}, "-"},
        {"moves and ups of unknown pointers are ignored", {Move(3, {1, 1}), Up(3), F}, "-"},
        {"fingers take the lowest free id",
         {Down(100), F, Down(200), F, Up(100), F, Down(300), F},
         "0:began | 0:stationary 1:began | 0:ended 1:stationary | 1:stationary 0:began"},
    };
    for (const Case& c : cases) EXPECT_EQ(Replay(c.events), c.frames) << c.name;
}

TEST(TouchTracker, TouchesCarryTheirMotionSinceTheLastFrame) {
    rt::TouchTracker tracker;
    tracker.PointerDown(1, {100, 200});
    EXPECT_EQ(tracker.NextFrame().at(0).deltaPosition, glm::vec2(0, 0));
    tracker.PointerMove(1, {110, 195});
    tracker.PointerMove(1, {130, 190});
    // The delta runs from the position last reported, not from the previous event: 130 - 100 = 30
    // and 190 - 200 = -10.
    rt::Touch moved = tracker.NextFrame().at(0);
    EXPECT_EQ(moved.position, glm::vec2(130, 190));
    EXPECT_EQ(moved.deltaPosition, glm::vec2(30, -10));
    tracker.PointerUp(1, {131, 190});
    rt::Touch ended = tracker.NextFrame().at(0);
    EXPECT_EQ(ended.phase, rt::TouchPhase::Ended);
    EXPECT_EQ(ended.deltaPosition, glm::vec2(1, 0));
    EXPECT_TRUE(tracker.idle());

    tracker.PointerDown(1, {0, 0});
    tracker.PointerDown(2, {5, 5});
    // Both presses have to be reported first; the table above expects a press cancelled before its
    // first frame to yield no touch.
    tracker.NextFrame();
    tracker.CancelAll();  // focus lost
    const std::vector<rt::Touch> last = tracker.NextFrame();
    // Stops the test here on a wrong count, before the indexing below.
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].phase, rt::TouchPhase::Canceled);
    EXPECT_EQ(last[1].phase, rt::TouchPhase::Canceled);
    EXPECT_TRUE(tracker.idle());
}

}  // namespace
