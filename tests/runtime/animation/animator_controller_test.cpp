/*
 * Checks how the JSON text of an animator controller becomes layers, states, events and
 * transitions, and what is reported when the text is wrong. Parse feeds literal text to the parser
 * under a fixed file name, and FirstProblem builds on it to compare one message with its full
 * wording. Names in the text are resolved to indices while reading, so the checks on a good
 * controller compare numbers where the text has names. The last test goes through the loader
 * instead and reads the controllers in the game's content folder.
 */
#include "runtime/animation/animator_controller.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_world.hpp"

namespace {

// The fixed "test.json" is what the expected messages begin with. Problems and warnings are
// collected in the caller's lists, so a test can look at both after one call.
rt::AnimatorController Parse(const char* text, std::vector<rt::Problem>& problems,
                             std::vector<std::string>& warnings) {
    return rt::ParseAnimatorController(rt::Json::parse(text), "test", "test.json", problems, warnings);
}

// Also checks that a damaged text yields an invalid controller without layers, not a half-read
// one. Gives an empty string if nothing was reported, which then fails the caller's comparison
// instead of reading the front of an empty list.
std::string FirstProblem(const char* text) {
    std::vector<rt::Problem> problems;
    std::vector<std::string> warnings;
    rt::AnimatorController c = Parse(text, problems, warnings);
    EXPECT_FALSE(c.valid) << text;
    EXPECT_TRUE(c.layers.empty()) << "a damaged controller keeps nothing";
    return problems.empty() ? std::string() : problems.front().Text();
}

TEST(AnimatorController, ReadsParametersLayersStatesEventsAndTransitions) {
    std::vector<rt::Problem> problems;
    std::vector<std::string> warnings;
    rt::AnimatorController c = Parse(R"({
        "parameters": [ { "name": "Go", "type": "trigger" }, { "name": "On", "type": "flag", "default": true } ],
        "layers": [ { "name": "Base", "weight": 0.5, "default": "B",
            "states": [ { "name": "A", "duration": 2, "loop": true,
                          "events": [ { "time": 1.5, "operation": "Late" }, { "time": 0.5, "operation": "Early", "argument": 4 } ],
                          "transitions": [ { "to": "B", "exitTime": 0.5, "when": [ { "flag": "On", "is": false } ] } ] },
                        { "name": "B", "duration": 1, "hooks": [ "Hook" ] } ],
            "anyState": [ { "to": "A", "when": [ { "trigger": "Go" } ] } ] } ] })",
                                     problems, warnings);
    // The checks below index into the lists, so the test has to stop here if reading failed.
    ASSERT_TRUE(c.valid);
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(c.parameters.size(), 2u);
    EXPECT_EQ(c.parameters[1].type, rt::AnimatorParameterType::Flag);
    EXPECT_TRUE(c.parameters[1].defaultValue);
    ASSERT_EQ(c.layers.size(), 1u);
    const rt::AnimatorLayer& layer = c.layers[0];
    EXPECT_EQ(layer.weight, 0.5f);
    // "default" names B, the second state, and is kept as its index 1.
    EXPECT_EQ(layer.defaultState, 1);
    const rt::AnimatorState& a = layer.states[0];
    EXPECT_TRUE(a.loop);
    ASSERT_EQ(a.events.size(), 2u);
    // The text lists the event at 1.5 s before the one at 0.5 s, so this fails if the order of the
    // file is kept.
    EXPECT_EQ(a.events[0].operation, "Early") << "events sorted by time";
    EXPECT_EQ(a.events[0].argument, 4);
    // An event without "argument" stays distinct from one with the argument 0.
    EXPECT_FALSE(a.events[1].argument.has_value());
    ASSERT_EQ(a.transitions.size(), 1u);
    EXPECT_EQ(a.transitions[0].to, 1);
    EXPECT_EQ(a.transitions[0].exitTime, 0.5f);
    EXPECT_EQ(a.transitions[0].conditions[0].kind, rt::AnimatorCondition::Kind::FlagFalse);
    EXPECT_EQ(layer.states[1].hooks, std::vector<std::string>{"Hook"});
    EXPECT_FALSE(layer.states[1].loop) << "states do not loop unless they say so";
    ASSERT_EQ(layer.anyState.size(), 1u);
    // "Go" is the first declared parameter, hence index 0.
    EXPECT_EQ(layer.anyState[0].conditions[0].parameter, 0);
}

TEST(AnimatorController, StructuralProblemsNameTheFileAndTheField) {
    EXPECT_EQ(FirstProblem(R"([1, 2])"), "test.json: expected an object, found an array");
    EXPECT_EQ(FirstProblem(R"({ "layers": [] })"),
              "test.json: field 'layers': expected a non-empty array of layers");
    EXPECT_EQ(FirstProblem(R"({ "layers": [ { "name": "L", "states": [ { "name": "S" } ] } ] })"),
              "test.json: field 'layers[0].states[0].duration': missing");
    EXPECT_EQ(
        FirstProblem(R"({ "layers": [ { "name": "L", "states": [ { "name": "S", "duration": 0 } ] } ] })"),
        "test.json: field 'layers[0].states[0].duration': must be above 0");
    // The path points at the second declaration, index 1, and not at the first, which was fine
    // when it was read.
    EXPECT_EQ(FirstProblem(R"({ "layers": [ { "name": "L", "states": [
                  { "name": "S", "duration": 1 }, { "name": "S", "duration": 1 } ] } ] })"),
              "test.json: field 'layers[0].states[1].name': state \"S\" declared twice");
    EXPECT_EQ(FirstProblem(R"({ "layers": [ { "name": "L", "states": [ { "name": "S", "duration": 1,
                  "events": [ { "time": 2, "operation": "X" } ] } ] } ] })"),
              "test.json: field 'layers[0].states[0].events[0].time': must lie within the state's clip [0, "
              "1.000000]");
    // Without a condition or an exit time nothing would say when the state is to be left.
    EXPECT_EQ(FirstProblem(R"({ "layers": [ { "name": "L", "states": [ { "name": "S", "duration": 1,
                  "transitions": [ { "to": "S" } ] } ] } ] })"),
              "test.json: field 'layers[0].states[0].transitions[0]': a transition needs a condition or an "
              "exit time");
    EXPECT_EQ(FirstProblem(R"({ "parameters": [ { "name": "P", "type": "flag" } ],
                  "layers": [ { "name": "L", "states": [ { "name": "S", "duration": 1,
                  "transitions": [ { "to": "S", "when": [ { "trigger": "P" } ] } ] } ] } ] })"),
              "test.json: field 'layers[0].states[0].transitions[0].when[0]': parameter \"P\" is a flag, not "
              "a trigger");
    EXPECT_EQ(
        FirstProblem(R"({ "parameters": [ { "name": "P", "type": "number" } ], "layers": [ { "name": "L",
                  "states": [ { "name": "S", "duration": 1 } ] } ] })"),
        "test.json: field 'parameters[0].type': expected \"trigger\" or \"flag\"");
    EXPECT_EQ(FirstProblem(R"({ "layers": [ { "name": "L", "states": [ { "name": "S", "duration": 1,
                  "events": [ { "time": 0, "operation": "X", "up": -1 } ] } ] } ] })"),
              "test.json: field 'layers[0].states[0].events[0].up': must be 0 or more");
    // This text has two faults: the key "extra", and a default "T" that names no state. The key
    // must be the one reported first.
    EXPECT_EQ(
        FirstProblem(
            R"({ "layers": [ { "name": "L", "default": "T", "states": [ { "name": "S", "duration": 1 } ] } ], "extra": 1 })"),
        "test.json: field 'extra': unknown key (expected \"parameters\" and \"layers\")");
}

TEST(AnimatorController, TheGamesControllersLoadCleanly) {
    // The content folder lies two levels above the fixtures folder, beside the folder that holds
    // the tests.
    const std::filesystem::path content = hm_test::FixturesFolder().parent_path().parent_path() / "content";
    hm_test::TestWorld tw(nullptr, content);
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(content / "animation")) {
        if (entry.path().extension() != ".json") continue;
        // Controllers are asked for by file name without the extension, the way an Animator names
        // them.
        auto c = rt::LoadAnimatorController(*tw, entry.path().stem().string());
        EXPECT_TRUE(c->valid) << entry.path();
        ++checked;
    }
    // Any line in the log counts as a failure, so a controller that loads with a mere warning
    // fails too.
    for (const rt::LogLine& line : tw->log().Lines()) ADD_FAILURE() << line.text;
    // Guards against passing with nothing checked, should the folder be nearly empty.
    EXPECT_GE(checked, 2);
}

}  // namespace
