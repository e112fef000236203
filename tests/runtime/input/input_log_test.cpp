/*
 * Checks that input written by the recorder comes back unchanged from the replayer, and that text
 * which cannot be read is refused with a reason. The first test takes frames and screen sizes from
 * the recorder through a saved file into the replayer, then compares what an rt::Input holds after
 * each feed. The other two work on text: hand-damaged logs, whose first problem must name file,
 * line and field, and a recorded log cut at each possible length. Recorded frame numbers have to
 * rise, whereas the replayer can be fed an earlier frame again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runtime/input/input_recorder.hpp"
#include "runtime/input/input_replayer.hpp"
#include "tests/support/test_world.hpp"

namespace {

// Leaves the motion at its default, since the replayer derives it from the positions.
rt::Touch T(int id, rt::TouchPhase phase, glm::vec2 at) {
    rt::Touch t;
    t.fingerId = id;
    t.phase = phase;
    t.position = at;
    return t;
}

TEST(InputLog, RecordedRunReplaysFrameForFrame) {
    hm_test::TempFolder folder;
    const glm::vec2 portrait(720, 1280), landscape(1280, 720);
    std::vector<rt::FrameInput> frames(11);
    std::vector<glm::vec2> screens(11, portrait);
    frames[3].touches = {T(0, rt::TouchPhase::Began, {10.5f, 20})};
    frames[4].touches = {T(0, rt::TouchPhase::Moved, {11.25f, 20}), T(1, rt::TouchPhase::Began, {600, 900})};
    frames[4].keysDown = {rt::Key::Space, rt::Key::Z};
    frames[5].touches = {T(0, rt::TouchPhase::Stationary, {11.25f, 20}),
                         T(1, rt::TouchPhase::Canceled, {600, 900})};
    // Neither 0.1f nor 1919.9f is exact in binary, so a log that printed too few digits would fail
    // the exact comparison below.
    frames[7].touches = {T(0, rt::TouchPhase::Ended, {0.1f, 1919.9f})};
    for (int f = 9; f < 11; ++f) screens[f] = landscape;  // a resize with no input on that frame

    // The recorder starts out knowing the portrait size, so frame 0 with that same size is no
    // news.
    rt::InputRecorder recorder({portrait, 99});
    for (int f = 0; f < 11; ++f) ASSERT_TRUE(recorder.Record(f, frames[f], screens[f]));
    EXPECT_FALSE(recorder.Record(10, {}, landscape)) << "frames only go forward";
    // Input on frames 3, 4, 5 and 7 and the resize on frame 9 make five lines, six with the
    // header; quiet frames leave none.
    EXPECT_EQ(std::count(recorder.text().begin(), recorder.text().end(), '\n'), 6)
        << "header + 5 frames with news";
    const auto path = folder.path() / "run.jsonl";
    ASSERT_TRUE(recorder.Save(path));

    std::vector<rt::InputLogProblem> problems;
    auto replayer = rt::InputReplayer::Load(path, problems);
    ASSERT_TRUE(replayer) << (problems.empty() ? "" : problems[0].Text());
    EXPECT_EQ(replayer->header().seed, 99u);
    // Frame 10 has no input and keeps the size of frame 9, so the log ends at 9.
    EXPECT_EQ(replayer->lastFrame(), 9);
    rt::Input input;
    for (int f = 0; f < 11; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        replayer->Feed(f, input);
        EXPECT_EQ(input.screenSize(), screens[f]);
        ASSERT_EQ(input.touchCount(), static_cast<int>(frames[f].touches.size()));
        for (int i = 0; i < input.touchCount(); ++i) {
            EXPECT_EQ(input.GetTouch(i).fingerId, frames[f].touches[i].fingerId);
            EXPECT_EQ(input.GetTouch(i).phase, frames[f].touches[i].phase);
            EXPECT_EQ(input.GetTouch(i).position, frames[f].touches[i].position)
                << "positions come back exactly";
        }
        EXPECT_EQ(input.frame().keysDown, frames[f].keysDown);
    }
    // Frame 4 is fed right after frame 10, which had no touches, so the motion has to come from
    // the log itself: 11.25 - 10.5 = 0.75 since frame 3.
    replayer->Feed(4, input);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0.75f, 0))
        << "motion is worked out from the positions";
    EXPECT_TRUE(replayer->finished(10));
}

TEST(InputLog, DamagedLinesAreReportedWithFileLineAndField) {
    const std::string header = R"({"hexmarchInputLog":1,"screen":[1080,1920],"seed":5})";
    const std::string good = R"({"frame":1,"touches":[{"id":0,"phase":"began","x":1,"y":2}]})";
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* field;
    };
    const Case cases[] = {
        {"cut short", header + "\n" + good + "\n" + R"({"frame":2,"touc)", 3, ""},
        {"unknown phase", header + "\n" + R"({"frame":1,"touches":[{"id":0,"phase":"tapped","x":1,"y":2}]})",
         2, "touches[0].phase"},
        {"coordinate not a number",
         header + "\n\n" + R"({"frame":1,"touches":[{"id":0,"phase":"began","x":"left","y":2}]})", 3,
         "touches[0].x"},
        {"missing coordinate", header + "\n" + R"({"frame":1,"touches":[{"id":0,"phase":"began","x":1}]})", 2,
         "touches[0].y"},
        {"frame goes back", header + "\n" + good + "\n" + R"({"frame":1})", 3, "frame"},
        {"unknown key name", header + "\n" + R"({"frame":1,"keys":["Hyper"]})", 2, "keys[0]"},
        {"unknown field", header + "\n" + R"({"frame":1,"mouse":true})", 2, "mouse"},
        {"same finger twice",
         header + "\n" + R"({"frame":1,"touches":[{"id":3,"phase":"began","x":1,"y":2},)" +
             R"({"id":3,"phase":"moved","x":1,"y":2}]})",
         2, "touches[1].id"},
        {"nested too deep", header + "\n" + R"({"frame":1,"touches":[[[[[[[[]]]]]]]]})", 2, ""},
        {"line too long", header + "\n" + R"({"frame":1,"keys":[")" + std::string(70000, 'x') + R"("]})", 2,
         ""},
        {"header missing", good + "\n", 1, "hexmarchInputLog"},
        {"header from the future", R"({"hexmarchInputLog":2,"screen":[1080,1920],"seed":5})", 1,
         "hexmarchInputLog"},
        {"screen of zero size", R"({"hexmarchInputLog":1,"screen":[0,1920],"seed":5})", 1, "screen[0]"},
        {"empty file", "", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<rt::InputLogProblem> problems;
        EXPECT_FALSE(rt::InputReplayer::FromText(c.text, "run.jsonl", problems));
        // Has to be fatal, since the checks below read problems[0].
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems[0].line, c.line);
        EXPECT_EQ(problems[0].field, c.field);
        EXPECT_EQ(problems[0].Text().rfind("run.jsonl:" + std::to_string(c.line) + ": ", 0), 0u)
            << problems[0].Text();
    }
    std::vector<rt::InputLogProblem> problems;
    EXPECT_FALSE(rt::InputReplayer::Load("/nonexistent/run.jsonl", problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].Text().find("/nonexistent/run.jsonl"), std::string::npos);
}

TEST(InputLog, EveryCutOfALogEitherReadsOrSaysWhy) {
    rt::InputRecorder recorder({{1080, 1920}, 3});
    recorder.Record(1, {{T(0, rt::TouchPhase::Began, {1, 2})}, {rt::Key::A}}, {1080, 1920});
    recorder.Record(2, {{T(0, rt::TouchPhase::Ended, {3, 4})}, {}}, {1080, 1920});
    const std::string& text = recorder.text();
    // The bound is inclusive, so the empty text and the whole log are both tried. A cut just after
    // a complete line may still read, so success is allowed and only a failure without a reason
    // counts as an error.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        std::vector<rt::InputLogProblem> problems;
        rt::InputLog log;
        if (!rt::ParseInputLog(std::string_view(text).substr(0, cut), "cut.jsonl", log, problems)) {
            EXPECT_FALSE(problems.empty()) << "cut at " << cut;
        }
    }
}

}  // namespace
