/*
 * Checks tween sequences: the order and timing of steps and callbacks, overlapping steps, easing
 * of the whole timeline, loops, nesting, and what stopping does. A test builds a sequence through
 * chained calls, runs FirstFrame, in which a new sequence stands at time 0, and then uses Advance
 * to move game time in fixed steps. Positions, journals of callbacks and handles are compared at
 * chosen times. The steps mostly use linear easing, so the expected values follow from plain
 * proportions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/core/world.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/tween/tween.hpp"
#include "runtime/tween/tween_system.hpp"
#include "tests/support/test_world.hpp"

namespace {

namespace tween = rt::tween;

constexpr float kDt = 0.125f;

// Drives the world in steps of kDt. Call FirstFrame once after creating sequences, before Advance,
// because that frame only shows their start.
struct TweenWorld : hm_test::TestWorld {
    void FirstFrame() { world->Step(kDt); }
    void Advance(float seconds) {
        // Rounds to the nearest whole number of steps: 0.75 s gives 6. A time that is not a
        // multiple of kDt would be moved to one that is.
        int n = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < n; ++i) world->Step(kDt);
    }
};

TEST(Sequence, RunsCallbacksAndIntervalsInOrderOnTime) {
    TweenWorld tw;
    std::vector<std::string> journal;
    // The returned callback keeps its own copy of the text but refers to the journal, which must
    // stay alive while the sequence runs.
    auto note = [&](std::string what) { return [&journal, what] { journal.push_back(what); }; };
    // The timeline built here: a and b at 0, inserted at 0.25, c at 0.5, and the end at 0.75.
    // InsertCallback takes an absolute time and does not move what is appended after it.
    tween::Sequence(*tw)
        .AppendCallback(note("a"))
        .AppendCallback(note("b"))
        .AppendInterval(0.5f)
        .AppendCallback(note("c"))
        .InsertCallback(0.25f, note("inserted"))
        .AppendInterval(0.25f)
        .OnComplete(note("complete"));
    tw.FirstFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"})) << "callbacks at 0 run in the frame it was made";
    tw.Advance(0.125f);
    EXPECT_EQ(journal.size(), 2u);
    tw.Advance(0.125f);
    EXPECT_EQ(journal.back(), "inserted");
    tw.Advance(0.125f);
    EXPECT_EQ(journal.size(), 3u);
    tw.Advance(0.125f);
    EXPECT_EQ(journal.back(), "c") << "after the 0.5 s interval";
    tw.Advance(0.125f);
    EXPECT_EQ(journal.size(), 4u) << "the trailing interval holds the completion back";
    tw.Advance(0.125f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "inserted", "c", "complete"}));
    // Runs well past the end to show that nothing is called a second time.
    tw.Advance(1.0f);
    EXPECT_EQ(journal.size(), 5u);
}

TEST(Sequence, AppendedStepsFollowEachOtherAndReadTheirStartWhenReached) {
    // The "+" pop-up: local x over 0.3 s, then local y over 0.3 s, then deactivate.
    TweenWorld tw;
    rt::GameObject& popup = tw->CreateObject("popup");
    rt::Transform& t = popup.transform();
    std::vector<std::string> journal;
    // Two steps of 0.25 s follow each other, so x moves until 0.25 and y from there to 0.5, where
    // the callback deactivates the object.
    tween::Sequence(*tw)
        .Append(tween::MoveLocalX(t, 3.5f, 0.25f).SetEase(rt::Ease::Linear).OnComplete([&] {
            journal.push_back("x done");
        }))
        .Append(tween::MoveLocalY(t, 7.0f, 0.25f).SetEase(rt::Ease::Linear))
        .AppendCallback([&] {
            journal.push_back("deactivate");
            popup.SetActive(false);
        });
    tw.FirstFrame();
    tw.Advance(0.125f);
    EXPECT_FLOAT_EQ(t.localPosition().x, 1.75f);
    // The second step must not touch y before its turn.
    EXPECT_EQ(t.localPosition().y, 0.0f);
    tw.Advance(0.125f);
    EXPECT_EQ(t.localPosition().x, 3.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"x done"}))
        << "a step's own completion runs inside the sequence";
    tw.Advance(0.125f);
    // Half of the second step has passed, so y is half of 7. The object is still active because
    // the callback waits for the step's end.
    EXPECT_FLOAT_EQ(t.localPosition().y, 3.5f);
    EXPECT_TRUE(popup.activeSelf());
    tw.Advance(0.125f);
    EXPECT_EQ(t.localPosition(), glm::vec3(3.5f, 7.0f, 0.0f));
    EXPECT_EQ(journal, (std::vector<std::string>{"x done", "deactivate"}))
        << "the last step ends before the callback";
    EXPECT_FALSE(popup.activeSelf());
}

TEST(Sequence, InsertAndJoinOverlapSteps) {
    TweenWorld tw;
    rt::Transform& a = tw->CreateObject("a").transform();
    rt::Transform& b = tw->CreateObject("b").transform();
    rt::Transform& c = tw->CreateObject("c").transform();
    // Join starts b together with the step before it, so b runs from 0 to 0.25. Insert puts c at
    // 0.25 to 0.75, which outlasts a and sets the duration.
    rt::SequenceHandle s = tween::Sequence(*tw)
                               .Append(tween::MoveX(a, 1.0f, 0.5f).SetEase(rt::Ease::Linear))
                               .Join(tween::MoveX(b, 1.0f, 0.25f).SetEase(rt::Ease::Linear))
                               .Insert(0.25f, tween::MoveX(c, 1.0f, 0.5f).SetEase(rt::Ease::Linear));
    EXPECT_FLOAT_EQ(s.Duration(), 0.75f);
    tw.FirstFrame();
    tw.Advance(0.25f);
    EXPECT_FLOAT_EQ(a.position().x, 0.5f);
    EXPECT_EQ(b.position().x, 1.0f);
    // The time is exactly the start of c, which has not moved yet.
    EXPECT_EQ(c.position().x, 0.0f);
    tw.Advance(0.25f);
    EXPECT_EQ(a.position().x, 1.0f);
    EXPECT_FLOAT_EQ(c.position().x, 0.5f);
    tw.Advance(0.25f);
    EXPECT_EQ(c.position().x, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, AnEaseForTheWholeSequenceRemapsItsTimeline) {
    // The winner's pulse in an encounter: to 1.3 in 0.15 s, back to 1 in 0.15 s, in-quad as a whole.
    TweenWorld tw;
    rt::Transform& t = tw->CreateObject("winner").transform();
    // The inner steps are linear, so the only curve at work is the ease of the whole sequence,
    // which lasts 1 s: scale 1 to 2, then back to 1.
    tween::Sequence(*tw)
        .Append(tween::Scale(t, 2.0f, 0.5f).SetEase(rt::Ease::Linear))
        .Append(tween::Scale(t, 1.0f, 0.5f).SetEase(rt::Ease::Linear))
        .SetEase(rt::Ease::InQuad);
    tw.FirstFrame();
    tw.Advance(0.5f);
    // Half the time is a quarter of the timeline with in-quad: a quarter second in, the first step half done.
    EXPECT_FLOAT_EQ(t.localScale().x, 1.5f);
    tw.Advance(0.25f);
    // 0.75 of the time -> 0.5625 of the 1 s timeline: the second step is 0.0625 / 0.5 along, from 2.
    EXPECT_NEAR(t.localScale().x, 2.0f - 0.125f, 1e-5f);
    tw.Advance(0.25f);
    // Compared exactly: at the end the last step lands on its target, not merely near it.
    EXPECT_EQ(t.localScale(), glm::vec3(1.0f));
}

TEST(Sequence, LoopsForeverReadingEachPassFromWhereTheObjectStands) {
    // A crossing patrol with limit (-20, 20): starts at -20, goes to 13.5, then -13.5, and keeps
    // crossing.
    TweenWorld tw;
    rt::Transform& t = tw->CreateObject("patrol").transform();
    t.SetPosition({-20, 0, 5});
    int passes = 0;
    rt::SequenceHandle patrol = tween::Sequence(*tw)
                                    .Append(tween::MoveX(t, 13.5f, 1.0f).SetEase(rt::Ease::Linear))
                                    .Append(tween::MoveX(t, -13.5f, 1.0f).SetEase(rt::Ease::Linear))
                                    .AppendCallback([&] { ++passes; })
                                    .SetLoops(-1);
    // An endless sequence has no length and reports -1.
    EXPECT_EQ(patrol.Duration(), -1.0f);
    tw.FirstFrame();
    EXPECT_EQ(t.position().x, -20.0f);
    tw.Advance(1.0f);
    EXPECT_EQ(t.position().x, 13.5f);
    tw.Advance(1.0f);
    EXPECT_EQ(t.position().x, -13.5f);
    // The callback stands at the end of the timeline, so it runs once for each finished pass.
    EXPECT_EQ(passes, 1);
    tw.Advance(0.5f);
    // Half-way from -13.5 to 13.5 is 0. Had the first start value of -20 been kept, this would
    // read -3.25.
    EXPECT_FLOAT_EQ(t.position().x, 0.0f) << "the second pass crosses from -13.5, not from -20";
    tw.Advance(0.5f);
    EXPECT_EQ(t.position().x, 13.5f);
    // Another 2.5 s in small steps, so that turning points and the change of pass are seen too: x
    // must never overshoot either end.
    for (int i = 0; i < 10; ++i) {
        tw.Advance(0.25f);
        EXPECT_GE(t.position().x, -13.5f);
        EXPECT_LE(t.position().x, 13.5f);
    }
    EXPECT_EQ(t.position().z, 5.0f);
    EXPECT_TRUE(patrol.IsActive());
    // An endless sequence does not finish by itself; killing it through the handle ends it.
    patrol.Kill();
    EXPECT_FALSE(patrol.IsActive());
}

TEST(Sequence, CountedLoopsCompleteOnceAfterTheLastPass) {
    TweenWorld tw;
    int steps = 0;
    int completed = 0;
    // The passes start at 0, 0.25 and 0.5, and the third ends at 0.75. The callback stands at the
    // start of a pass, so the third call comes a full interval before the completion.
    tween::Sequence(*tw).AppendCallback([&] { ++steps; }).AppendInterval(0.25f).SetLoops(3).OnComplete([&] {
        ++completed;
    });
    tw.FirstFrame();
    EXPECT_EQ(steps, 1);
    tw.Advance(0.25f);
    EXPECT_EQ(steps, 2) << "the next pass starts where the last one ended";
    tw.Advance(0.25f);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completed, 0);
    tw.Advance(0.25f);
    EXPECT_EQ(completed, 1);
    tw.Advance(1.0f);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completed, 1);
}

TEST(Sequence, KillingAStepsTargetStopsThatStepOnly) {
    TweenWorld tw;
    rt::Transform& root = tw->CreateObject("root").transform();
    rt::Transform& other = tw->CreateObject("other").transform();
    std::vector<std::string> journal;
    // Both moves end at 0.5, but the callback inserted at 0.75 lengthens the sequence, so the
    // completion comes after it.
    tween::Sequence(*tw)
        .Append(tween::MoveZ(root, -10.0f, 0.5f).SetEase(rt::Ease::Linear))
        .Join(tween::MoveZ(other, 10.0f, 0.5f).SetEase(rt::Ease::Linear))
        .InsertCallback(0.75f, [&] { journal.push_back("settled"); })
        .OnComplete([&] { journal.push_back("complete"); });
    tw.FirstFrame();
    tw.Advance(0.25f);
    EXPECT_TRUE(tween::IsTweening(root)) << "a running step counts as a tween of its target";
    // The count is of tweens stopped: the one step that targets root. The sequence around it and
    // the joined step carry on.
    EXPECT_EQ(tween::Kill(root), 1u);
    EXPECT_FALSE(tween::IsTweening(root));
    tw.Advance(0.75f);
    // Stopped half-way from 0 to -10, and left there.
    EXPECT_FLOAT_EQ(root.position().z, -5.0f);
    EXPECT_EQ(other.position().z, 10.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"settled", "complete"}));
}

TEST(Sequence, StoppedSequencesRunNoMoreCallbacks) {
    TweenWorld tw;
    int calls = 0;
    rt::SequenceHandle s =
        tween::Sequence(*tw).AppendInterval(0.25f).AppendCallback([&] { ++calls; }).OnComplete([&] {
            ++calls;
        });
    tw.FirstFrame();
    rt::TweenSystem& system = tw->System<rt::TweenSystem>();
    // Stops the sequence before its interval has passed, so neither the appended callback nor the
    // completion may run.
    tween::KillAll(*tw);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(system.runningCount(), 0u);
    tw.Advance(1.0f);
    EXPECT_EQ(calls, 0);

    // A callback stopping everything, its own sequence included, mid-step.
    std::vector<int> order;
    tween::Sequence(*tw)
        .AppendCallback([&] { order.push_back(1); })
        .AppendCallback([&] {
            order.push_back(2);
            // Called while the system is in the middle of running this very sequence. The
            // remaining callback at the same time and the completion must both be skipped.
            system.StopAll();
        })
        .AppendCallback([&] { order.push_back(3); })
        .OnComplete([&] { order.push_back(4); });
    tw.FirstFrame();
    tw.Advance(1.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Sequence, CannotBeChangedOnceStartedNorAdoptARunningTween) {
    TweenWorld tw;
    rt::Transform& t = tw->CreateObject("o").transform();
    rt::TweenHandle running = tween::MoveX(t, 1.0f, 1.0f);
    // The interval keeps the sequence alive after the first frame, so the change below meets one
    // that has started and not one that has ended.
    rt::SequenceHandle s = tween::Sequence(*tw).AppendInterval(1.0f);
    tw.FirstFrame();
    s.AppendCallback([] { FAIL() << "added after the start"; });
    EXPECT_EQ(tw->log().CountContaining(rt::LogLevel::Warning, "once the sequence has started"), 1u);
    // The tween already ran in the first frame, so it is refused and this sequence stays empty.
    rt::SequenceHandle late = tween::Sequence(*tw).Append(running);
    EXPECT_EQ(tw->log().CountContaining(rt::LogLevel::Warning, "already runs on its own"), 1u);
    tw.Advance(1.0f);
    EXPECT_EQ(t.position().x, 1.0f) << "the refused tween kept running on its own";
    // With nothing in it, the sequence is over after its first frames.
    EXPECT_FALSE(late.IsActive());
}

TEST(Sequence, NestsSequences) {
    TweenWorld tw;
    rt::Transform& t = tw->CreateObject("o").transform();
    std::vector<std::string> journal;
    // Appended to the outer sequence before any frame has run, so it has not started by itself and
    // can still be taken in.
    rt::SequenceHandle inner = tween::Sequence(*tw)
                                   .Append(tween::MoveX(t, 1.0f, 0.25f).SetEase(rt::Ease::Linear))
                                   .AppendCallback([&] { journal.push_back("inner"); });
    // A pass takes 0.5 s, the inner sequence and then the way back, and two passes fill the four
    // steps of 0.25 s below.
    tween::Sequence(*tw)
        .Append(inner)
        .Append(tween::MoveX(t, 0.0f, 0.25f).SetEase(rt::Ease::Linear))
        .AppendCallback([&] { journal.push_back("outer"); })
        .SetLoops(2);
    tw.FirstFrame();
    tw.Advance(0.25f);
    EXPECT_EQ(t.position().x, 1.0f);
    tw.Advance(0.25f);
    EXPECT_EQ(t.position().x, 0.0f);
    tw.Advance(0.25f);
    EXPECT_EQ(t.position().x, 1.0f) << "second pass replays the inner sequence";
    tw.Advance(0.25f);
    // The inner callback runs again in the second pass, so a nested sequence is started afresh by
    // its parent's loop.
    EXPECT_EQ(journal, (std::vector<std::string>{"inner", "outer", "inner", "outer"}));
}

}  // namespace
