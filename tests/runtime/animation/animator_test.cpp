/*
 * Plays animators in small worlds and checks states, triggers, events, hooks and the time each
 * layer reports. AnimWorld makes objects that carry an Animator and an EventProbe, steps the world
 * by a fixed time, and the tests then read the calls the probe wrote down. The first step of a
 * fresh animator enters its default states at time 0 and only later steps advance them, so n steps
 * give n - 1 step times. Animators with nothing due may skip work and catch up later; many tests
 * compare times exactly to show that this cannot be noticed from outside. Parameters have to be
 * set before a step for that step to see them.
 */
#include "runtime/animation/animator.hpp"
#include "runtime/platform/log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "runtime/animation/animation_system.hpp"
#include "runtime/animation/state_hook.hpp"
#include "runtime/core/world.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/schema/type_registry.hpp"
#include "tests/support/test_world.hpp"

namespace {

// An eighth is exact in binary, so sums of it hit event and exit times precisely: 0.25 s is two
// steps and 0.5 s is four. The tests that count steps rely on it.
constexpr float kDt = 0.125f;
// The float nearest to 1/60 lies a little above it, so 30 frames add up to about 0.50000003 s and
// do reach an event at 0.5 s. A value rounded down would move the expected frames by one.
constexpr float kFrame = 1.0f / 60.0f;  // not exact in binary: every sum rounds

// `start` plus `steps` frame times added one at a time, as a layer adds them.
double After(double start, float dt, int steps) {
    // Added one by one because a single product `steps * dt` may round differently, and the tests
    // compare the result with ==.
    for (int i = 0; i < steps; ++i) start += static_cast<double>(dt);
    return start;
}

// Receives animation events by operation name.
class EventProbe : public rt::Component {
  public:
    std::vector<std::string> calls;
    void Step(int n) { calls.push_back("Step(" + std::to_string(n) + ")"); }
    void Land() { calls.push_back("Land"); }
    void TakeOff(int n) { calls.push_back("TakeOff(" + std::to_string(n) + ")"); }
    void Flinched() { calls.push_back("Flinched"); }
    void Breathe() { calls.push_back("Breathe"); }
    void Count(int n) { calls.push_back("Count(" + std::to_string(n) + ")"); }
    // Writes the call down before hiding the object, so the record exists even though the animator
    // is stopped by it.
    void HideSelf(int) {
        calls.push_back("HideSelf");
        gameObject().SetActive(false);
    }
    // Events find their receiver by these strings and not by the method names, so each name must
    // match the one used in the controller.
    static void Declare(rt::Declaration<EventProbe>& d) {
        d.Operation("Step", &EventProbe::Step)
            .Operation("Land", &EventProbe::Land)
            .Operation("TakeOff", &EventProbe::TakeOff)
            .Operation("Flinched", &EventProbe::Flinched)
            .Operation("Breathe", &EventProbe::Breathe)
            .Operation("Count", &EventProbe::Count)
            .Operation("HideSelf", &EventProbe::HideSelf);
    }
};

// Declares only Step, with no argument.
class StepOnly : public rt::Component {
  public:
    int steps = 0;
    // Takes no argument although the event in "basic" carries one, which shows that the argument
    // is dropped for such an operation.
    void Step() { ++steps; }
    static void Declare(rt::Declaration<StepOnly>& d) { d.Operation("Step", &StepOnly::Step); }
};

class TestHook : public rt::StateHook {
  public:
    std::vector<std::string> calls;
    // The layer index is part of the entry, so "enter Relaxed 1" also tells which layer moved.
    void OnStateEnter(rt::Animator&, const std::string& state, int layer) override {
        calls.push_back("enter " + state + " " + std::to_string(layer));
    }
    void OnStateExit(rt::Animator&, const std::string& state, int layer) override {
        calls.push_back("exit " + state + " " + std::to_string(layer));
    }
};

// Records like its base but is registered under its own name, so a state that lists only TestHook
// must not reach it.
class OtherHook : public TestHook {};

// Hearing "Breathe", reads the time of other animators' second layer and sets their "Move".
class Nudger : public rt::Component {
  public:
    std::vector<rt::Animator*> targets;
    std::vector<float> seen;
    void Breathe() {
        for (rt::Animator* target : targets) {
            // The time is read before the flag is set, so `seen` holds what the target had reached
            // before this change. Entries follow the order of `targets`.
            seen.push_back(target->StateTime(1));
            target->SetBool("Move", true);
        }
    }
    static void Declare(rt::Declaration<Nudger>& d) { d.Operation("Breathe", &Nudger::Breathe); }
};

// The component types these tests add beside the runtime's own, such as Animator. The registry has
// to be complete before the world is built from it.
std::shared_ptr<const rt::TypeRegistry> Types() {
    auto types = std::make_shared<rt::TypeRegistry>();
    types->Register<EventProbe>("EventProbe");
    types->Register<StepOnly>("StepOnly");
    types->Register<TestHook>("TestHook");
    types->Register<OtherHook>("OtherHook");
    types->Register<Nudger>("Nudger");
    return types;
}

struct AnimWorld : hm_test::TestWorld {
    AnimWorld() : hm_test::TestWorld(Types()) {}
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world->Step(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kFrame);
    }
    // An object with an Animator playing `controller`, plus an EventProbe.
    rt::Animator& Make(const std::string& controller, rt::GameObject** objectOut = nullptr) {
        // Each call replaces `probe`, so with several animators a test must save the pointer after
        // each Make if it needs the earlier ones. The probe sits on the animator's own object,
        // where events without a way up are delivered.
        rt::GameObject& o = world->CreateObject("hero");
        probe = o.AddComponent<EventProbe>();
        auto* a = o.AddComponent<rt::Animator>();
        a->SetController(controller);
        if (objectOut) *objectOut = &o;
        return *a;
    }
    // The probe of the latest Make, owned by its object in the world.
    EventProbe* probe = nullptr;
};

TEST(Animator, IsRegisteredWithItsFieldsAndTheSpringBoneToo) {
    AnimWorld tw;
    const rt::ComponentType* animator = tw->types().Find("Animator");
    ASSERT_NE(animator, nullptr);
    EXPECT_NE(animator->fields.Find("controller"), nullptr);
    ASSERT_NE(tw->types().Find("SpringBone"), nullptr);
}

TEST(Animator, StartsInTheDefaultStatesWithTheAssetsWeights) {
    AnimWorld tw;
    rt::Animator& a = tw.Make("basic");
    EXPECT_EQ(a.layerCount(), 2);
    EXPECT_EQ(a.CurrentStateName(0), "Idle");
    EXPECT_TRUE(a.IsInState(1, "Relaxed")) << "a layer without \"default\" starts in its first state";
    EXPECT_EQ(a.GetLayerWeight(0), 1.0f);
    EXPECT_EQ(a.GetLayerWeight(1), 0.0f);
    EXPECT_TRUE(a.GetBool("Calm")) << "flag default from the asset";
    EXPECT_FALSE(a.GetBool("Move"));
    // One step to enter and two to advance: 2 × 0.125 = 0.25 s, which is also a quarter of the 1 s
    // clip.
    tw.Steps(3);
    EXPECT_EQ(a.CurrentStateName(0), "Idle");
    EXPECT_FLOAT_EQ(a.StateTime(0), 0.25f) << "entered in the first step, then advanced";
    EXPECT_FLOAT_EQ(a.NormalizedTime(0), 0.25f);
    ASSERT_NE(tw->FindSystem<rt::AnimationSystem>(), nullptr);
    EXPECT_EQ(tw->FindSystem<rt::AnimationSystem>()->animators().size(), 1u);
}

TEST(Animator, FlagsPersistAndDriveTransitions) {
    AnimWorld tw;
    rt::Animator& a = tw.Make("basic");
    tw.Steps(1);
    a.SetBool("Move", true);
    tw.Steps(1);
    EXPECT_EQ(a.CurrentStateName(0), "Run");
    // 1.25 s of Run, more than two of its 0.5 s passes, in which a flag that was used up would
    // have shown.
    tw.Steps(10);
    EXPECT_TRUE(a.GetBool("Move")) << "a flag keeps its value; no transition consumes it";
    EXPECT_EQ(a.CurrentStateName(0), "Run");
    a.SetBool("Move", false);
    tw.Steps(1);
    EXPECT_EQ(a.CurrentStateName(0), "Idle");
    EXPECT_FALSE(a.GetBool("Move"));
}

TEST(Animator, TriggersWaitUntilATransitionUsesThemAndAreThenConsumed) {
    AnimWorld tw;
    rt::Animator& a = tw.Make("basic");
    tw.Steps(1);
    a.SetTrigger("Wave");  // only Run leaves on "Wave"
    tw.Steps(3);
    EXPECT_TRUE(a.IsTriggerSet("Wave")) << "no transition could use it yet";
    EXPECT_EQ(a.CurrentStateName(0), "Idle");
    a.SetBool("Move", true);
    // Both Move and Wave are ready now, but Wave can only be left for from Run, so it takes a
    // second step to get there.
    tw.Steps(1);
    EXPECT_EQ(a.CurrentStateName(0), "Run") << "one transition per layer per step";
    EXPECT_TRUE(a.IsTriggerSet("Wave"));
    tw.Steps(1);
    EXPECT_EQ(a.CurrentStateName(0), "Wave");
    EXPECT_FALSE(a.IsTriggerSet("Wave")) << "consumed by the transition that used it";
    // Wave was entered at 0 s, so two steps bring it to its end at 0.25 s.
    tw.Steps(2);
    EXPECT_EQ(a.CurrentStateName(0), "Run") << "back at the end of the 0.25 s state";
    tw.Steps(4);
    EXPECT_EQ(a.CurrentStateName(0), "Run") << "the trigger does not fire twice";

    a.SetTrigger("Wave");
    a.ResetTrigger("Wave");
    tw.Steps(1);
    EXPECT_EQ(a.CurrentStateName(0), "Run") << "a reset trigger is gone";
}

TEST(Animator, EveryLayerSeesATriggerSetBeforeTheStep) {
    AnimWorld tw;
    rt::Animator& a = tw.Make("basic");
    tw.Steps(1);
    // Both layers have a transition on "Jump". Using the trigger in layer 0 must not clear it
    // before layer 1 has had its turn.
    a.SetTrigger("Jump");
    tw.Steps(1);
    EXPECT_EQ(a.CurrentStateName(0), "Jump");
    EXPECT_EQ(a.CurrentStateName(1), "Brace") << "the second layer uses the same trigger";
    EXPECT_FALSE(a.IsTriggerSet("Jump"));
    // Four steps bring Jump to 0.5 s. Brace, 0.25 s long, has ended two steps earlier.
    tw.Steps(4);
    EXPECT_EQ(a.CurrentStateName(0), "Idle") << "the non-looping 0.5 s jump ends by exit time";
    EXPECT_EQ(a.CurrentStateName(1), "Relaxed");
    // Idle was entered in the last of these steps, so it stands at 0.
    EXPECT_FLOAT_EQ(a.NormalizedTime(0), 0.0f);

    a.SetBool("Calm", false);
    a.SetTrigger("Jump");
    // Brace is entered in the first step and is then played for 0.375 s, past its 0.25 s end,
    // while Calm holds it.
    tw.Steps(4);
    EXPECT_EQ(a.CurrentStateName(1), "Brace") << "exit time alone is not enough: the flag condition holds it";
    EXPECT_FLOAT_EQ(a.NormalizedTime(1), 1.0f) << "a played-out clip stays at its end";
    a.SetBool("Calm", true);
    tw.Steps(1);
    EXPECT_EQ(a.CurrentStateName(1), "Relaxed");
}

TEST(Animator, ChangesMadeWhileNothingCouldFireAreSeenAtTheNextStep) {
    AnimWorld tw;
    rt::Animator& a = tw.Make("basic");
    a.SetBool("Move", true);
    // The first step enters Idle and leaves it for Run at once; the other 20 last 2.5 s, five
    // passes of Run.
    tw.Steps(21);  // many quiet steps through several passes of Run
    ASSERT_EQ(a.CurrentStateName(0), "Run");
    a.SetTrigger("Wave");
    // Enters Wave at 0 s; the next two steps play its 0.25 s.
    tw.Steps(1);
    EXPECT_EQ(a.CurrentStateName(0), "Wave") << "a trigger set after quiet steps";
    tw.Steps(1);
    EXPECT_EQ(a.CurrentStateName(0), "Wave");
    tw.Steps(1);
    EXPECT_EQ(a.CurrentStateName(0), "Run") << "the exit time reached after a quiet step";

    // Set while disabled, seen once it runs again.
    a.SetEnabled(false);
    // A disabled animator still takes parameters, and the trigger must outlast the steps it sits
    // out.
    a.SetTrigger("Jump");
    tw.Steps(3);
    EXPECT_EQ(a.CurrentStateName(0), "Run");
    a.SetEnabled(true);
    tw.Steps(1);
    EXPECT_EQ(a.CurrentStateName(0), "Jump");

    // A flag flipped and flipped back between two steps changes nothing.
    tw.Steps(4);
    ASSERT_EQ(a.CurrentStateName(0), "Idle");
    // Move is still true from the start of the test. Without this the next step would leave Idle
    // for Run.
    a.SetBool("Move", false);
    tw.Steps(2);
    // Two changes that cancel out: the step looks at the value it finds, not at the fact that
    // something was set.
    a.SetBool("Move", true);
    a.SetBool("Move", false);
    tw.Steps(1);
    EXPECT_EQ(a.CurrentStateName(0), "Idle");
    a.SetBool("Move", true);
    tw.Steps(1);
    EXPECT_EQ(a.CurrentStateName(0), "Run");
}

TEST(Animator, QuietStepsDoNotHideAnEventFromWhatChangedMeanwhile) {
    AnimWorld tw;
    rt::Animator& a = tw.Make("basic");
    // Relaxed is entered in the first step and then played to 0.625 s.
    tw.Steps(6);  // quiet steps through the first pass of Upper, its 0.5 s event passing unheard
    ASSERT_TRUE(tw.probe->calls.empty());
    a.SetLayerWeight(1, 1.0f);
    // Six more steps reach 1.375 s, still short of the event in the second pass. The event missed
    // at 0.5 s must not be made up for now that the layer has weight.
    tw.Steps(6);
    EXPECT_TRUE(tw.probe->calls.empty()) << "the next pass's event is at 1.5 s";
    tw.Steps(1);
    EXPECT_EQ(tw.probe->calls, (std::vector<std::string>{"Breathe"})) << "heard once its layer shows";

    // A switch of controller in the middle of a pass: the new state's event keeps its own time.
    tw.probe->calls.clear();
    // Relaxed stands at 1.5 s here. The new controller's state has to start from 0 and not inherit
    // that time or a wait reckoned for it.
    a.SetController("deactivating");
    tw.Steps(2);  // entered, then 0.125 s in
    EXPECT_TRUE(tw.probe->calls.empty());
    tw.Steps(1);
    EXPECT_EQ(tw.probe->calls, (std::vector<std::string>{"HideSelf"}));
}

// Quiet steps are taken in bulk; what they add up to must not depend on it.
TEST(Animator, QuietTimeIsTheStepByStepSumWhenEverItIsRead) {
    AnimWorld tw;
    // The two animators get the same changes, but one is read every seven frames and the other
    // only at the end. Reading settles the time taken in bulk so far, so any difference between
    // them would come from the bulk steps.
    rt::Animator& watched = tw.Make("basic");
    rt::Animator& unwatched = tw.Make("basic");
    rt::Animator& runner = tw.Make("basic");  // its layers' passes end at different times
    runner.SetBool("Move", true);
    // Kept in double and added frame by frame, as a layer does it, and turned to float only for
    // the comparison.
    double idle = 0;  // layer 0 stays in Idle from the first step on
    for (int frame = 1; frame <= 110; ++frame) {
        if (frame == 40) {
            // One layer leaves its state for a while; the other plays on.
            watched.SetTrigger("Hit");
            unwatched.SetTrigger("Hit");
        }
        tw.Frames(1);
        // Frame 1 only enters Idle, so counting starts with frame 2.
        if (frame > 1) idle += static_cast<double>(kFrame);
        if (frame % 7 == 0) {
            ASSERT_EQ(watched.StateTime(0), static_cast<float>(idle)) << "frame " << frame;
            // The result is dropped on purpose: the act of reading is what sets this animator
            // apart.
            watched.NormalizedTime(1);
        }
    }
    ASSERT_EQ(unwatched.CurrentStateName(1), "Relaxed");
    // Layer 0 stayed in Idle from frame 1 on, while layer 1 started Relaxed anew after its flinch
    // and is behind.
    EXPECT_NE(unwatched.StateTime(1), unwatched.StateTime(0)) << "the layers keep their own times";
    for (int layer = 0; layer < 2; ++layer) {
        EXPECT_EQ(unwatched.StateTime(layer), watched.StateTime(layer)) << "reading changed nothing";
        EXPECT_EQ(unwatched.NormalizedTime(layer), watched.NormalizedTime(layer));
    }
    // Run passes every 0.5 s, Relaxed every 1 s: 1.8 s in, each is at its own share of a pass.
    ASSERT_EQ(runner.CurrentStateName(0), "Run");
    // StateTime runs on across passes and both states were entered in frame 1, so the two agree at
    // 109 frames, about 1.817 s. The share of a pass differs: 0.317 / 0.5 is about 0.63 for Run,
    // and about 0.82 for Relaxed.
    EXPECT_FLOAT_EQ(runner.StateTime(0), runner.StateTime(1));
    EXPECT_NEAR(runner.NormalizedTime(0), std::fmod(runner.StateTime(0), 0.5f) / 0.5f, 1e-4);
    EXPECT_NEAR(runner.NormalizedTime(1), std::fmod(runner.StateTime(1), 1.0f), 1e-4);
}

TEST(Animator, AStepOfAnotherLengthIsTakenInFull) {
    // Run's event is at 0.25 s: after quiet 0.05 s steps that could have gone
    // on for a while, one step of another length reaches it or does not.
    struct Case {
        float last;
        bool fires;
    };
    // After 0.1 s of Run the last steps lead to 0.3, 0.25 and 0.225 s. The middle one lands on the
    // event's time, which counts as reached.
    for (const Case c : {Case{0.2f, true}, Case{0.15f, true}, Case{0.125f, false}}) {
        AnimWorld tw;
        rt::Animator& a = tw.Make("basic");
        a.SetBool("Move", true);
        tw.Steps(1);  // Idle entered and left for Run at once
        ASSERT_EQ(a.CurrentStateName(0), "Run");
        // Two equal steps give the animator a steady step time to plan ahead with, so the
        // different last step has to upset that plan.
        tw->Step(0.05f);
        tw->Step(0.05f);
        ASSERT_TRUE(tw.probe->calls.empty());
        tw->Step(c.last);
        EXPECT_EQ(!tw.probe->calls.empty(), c.fires) << "last step " << c.last;
        EXPECT_FLOAT_EQ(a.StateTime(0), 0.1f + c.last);
    }
}

// With a steady frame time an animator with nothing pending sleeps until its
// next event, end of pass or exit time; one whose parameters move every frame
// is stepped every frame. Both hear the same events on the same frames.
TEST(AnimatorSleep, EventsFireOnTheirFrameAfterASleep) {
    AnimWorld tw;
    rt::Animator& sleeper = tw.Make("basic");
    EventProbe* sleeperProbe = tw.probe;
    rt::Animator& wakeful = tw.Make("basic");
    EventProbe* wakefulProbe = tw.probe;
    sleeper.SetLayerWeight(1, 1.0f);  // "Breathe" at 0.5 s of each 1 s pass of Relaxed
    wakeful.SetLayerWeight(1, 1.0f);
    std::vector<int> heard[2];
    for (int frame = 1; frame <= 160; ++frame) {
        // Both writes are changes, so this animator has to look at its transitions in each frame.
        // It serves as the yardstick for the sleeping one.
        wakeful.SetBool("Calm", false);  // and back: a change all the same
        wakeful.SetBool("Calm", true);
        // The frame in which an event was heard is found by comparing the number of calls before
        // and after the step.
        const size_t before[2] = {sleeperProbe->calls.size(), wakefulProbe->calls.size()};
        tw.Frames(1);
        if (sleeperProbe->calls.size() > before[0]) heard[0].push_back(frame);
        if (wakefulProbe->calls.size() > before[1]) heard[1].push_back(frame);
    }
    // Entered on frame 1; the pass is 0.5 s in 30 frames later and lasts 60 frames.
    EXPECT_EQ(heard[0], (std::vector<int>{31, 91, 151}));
    EXPECT_EQ(heard[1], heard[0]);
    // 160 frames, the first of which only entered the state, leave 159 additions. The exact
    // comparison fails if the sleep took them as one product.
    EXPECT_EQ(sleeper.StateTime(1), static_cast<float>(After(0, kFrame, 159)));
    EXPECT_EQ(sleeper.StateTime(1), wakeful.StateTime(1));
    EXPECT_EQ(sleeper.NormalizedTime(1), wakeful.NormalizedTime(1));
}

TEST(AnimatorSleep, AParameterSetDuringASleepTakesEffectOnTheNextStep) {
    AnimWorld tw;
    rt::Animator& a = tw.Make("basic");
    // Relaxed is 19 frames in at this point; the next frame makes it the 20 expected below.
    tw.Frames(20);  // asleep in Idle since frame 2
    a.SetBool("Move", true);
    tw.Frames(1);
    EXPECT_TRUE(a.IsInState(0, "Run"));
    EXPECT_EQ(a.StateTime(1), static_cast<float>(After(0, kFrame, 20))) << "the other layer played on";
    // Run was entered at 0 s, so 14 frames are about 0.233 s and the 15th reaches 0.25 s.
    tw.Frames(14);
    EXPECT_TRUE(tw.probe->calls.empty());
    tw.Frames(1);
    // Relaxed has passed its own event at 0.5 s by now, but that layer has weight 0, so "Breathe"
    // does not show up in the list.
    EXPECT_EQ(tw.probe->calls, (std::vector<std::string>{"Step(3)"})) << "0.25 s into Run";
}

// An event of one animator sets a parameter of two sleeping ones and reads
// their time: the one stepped before it has had this frame's turn, the one
// after it has not, and changes at once on its turn.
TEST(AnimatorSleep, AChangeDuringTheStepIsSeenOnTheSleepersNextTurn) {
    AnimWorld tw;
    // Animators are stepped in the order they were made here, so `before`, `speaker` and `after`
    // must be created in this order for the test to mean anything.
    rt::Animator& before = tw.Make("basic");
    rt::GameObject* speakerObject = nullptr;
    rt::Animator& speaker = tw.Make("basic", &speakerObject);
    rt::Animator& after = tw.Make("basic");
    auto* nudger = speakerObject->AddComponent<Nudger>();
    nudger->targets = {&before, &after};
    speaker.SetLayerWeight(1, 1.0f);
    // A 0.25 s flinch first: the speaker's Relaxed starts on frame 16 and
    // breathes on frame 46, while the other two sleep from frame 31 to 61.
    speaker.SetTrigger("Hit");
    tw.Frames(45);
    ASSERT_TRUE(nudger->seen.empty());
    ASSERT_TRUE(speaker.IsInState(1, "Relaxed"));
    tw.Frames(1);  // frame 46
    ASSERT_EQ(nudger->seen.size(), 2u);
    // Frame 46 has already been added for this one: 45 additions after the entering frame. The
    // next target has 44, since its turn is still to come, and reading it in its sleep must not
    // add the frame early.
    EXPECT_EQ(nudger->seen[0], static_cast<float>(After(0, kFrame, 45))) << "stepped before the speaker";
    EXPECT_EQ(nudger->seen[1], static_cast<float>(After(0, kFrame, 44))) << "stepped after it";
    EXPECT_TRUE(after.IsInState(0, "Run")) << "its turn came after the change";
    EXPECT_EQ(after.StateTime(0), 0.0f);
    EXPECT_TRUE(before.IsInState(0, "Idle"));
    // Idle keeps its time from this frame, as the flag came after its turn; the flag must wake it
    // for the next frame even though it had planned to sleep until frame 61.
    EXPECT_EQ(before.StateTime(0), static_cast<float>(After(0, kFrame, 45)));
    tw.Frames(1);
    EXPECT_TRUE(before.IsInState(0, "Run")) << "on its next turn";
    EXPECT_EQ(before.StateTime(1), static_cast<float>(After(0, kFrame, 46))) << "the other layer played on";
    EXPECT_EQ(after.StateTime(1), before.StateTime(1));
    // Idle of the speaker was entered in frame 1 and left alone since, so it serves as the count
    // of frames that the others are held against.
    EXPECT_EQ(speaker.StateTime(0), before.StateTime(1)) << "each stepped once a frame";
}

TEST(AnimatorSleep, ANewFrameTimeWakesASleeperWithTheTimeItReached) {
    AnimWorld tw;
    rt::Animator& a = tw.Make("basic");
    a.SetLayerWeight(1, 1.0f);
    tw.Frames(20);  // asleep until frame 31
    // The sleep was planned in frames of 1/60 s. The 19 frames already played, about 0.317 s, must
    // be kept at their old length and only the new step taken at 0.1 s.
    tw->Step(0.1f);
    EXPECT_TRUE(tw.probe->calls.empty()) << "0.417 s into Relaxed";
    tw->Step(0.1f);
    EXPECT_EQ(tw.probe->calls, (std::vector<std::string>{"Breathe"})) << "0.517 s";
    EXPECT_EQ(a.StateTime(1), static_cast<float>(After(After(0, kFrame, 19), 0.1f, 2)));
}

TEST(AnimatorSleep, DisabledInASleepItKeepsTheTimeItReached) {
    AnimWorld tw;
    rt::Animator& a = tw.Make("basic");
    a.SetLayerWeight(1, 1.0f);
    tw.Frames(12);  // unread since frame 2
    // Eleven frames of Relaxed have been played but not read. Disabling has to settle them, for
    // the ten frames that follow must not count.
    a.SetEnabled(false);
    tw.Frames(10);
    EXPECT_EQ(a.StateTime(1), static_cast<float>(After(0, kFrame, 11)));
    a.SetEnabled(true);
    // 11 + 18 = 29 frames of Relaxed, one short of the event; the next frame makes it 30.
    tw.Frames(18);
    EXPECT_TRUE(tw.probe->calls.empty());
    tw.Frames(1);
    EXPECT_EQ(tw.probe->calls, (std::vector<std::string>{"Breathe"})) << "30 frames of Relaxed played";
}

TEST(Animator, LayerWeightsAreReadAndSetByIndex) {
    AnimWorld tw;
    rt::Animator& a = tw.Make("basic");
    a.SetLayerWeight(1, 1.0f);
    EXPECT_EQ(a.GetLayerWeight(1), 1.0f);
    // The base layer has no fixed weight and can be silenced like the other.
    a.SetLayerWeight(0, 0.0f);
    EXPECT_EQ(a.GetLayerWeight(0), 0.0f);
    a.SetLayerWeight(1, 3.0f);
    EXPECT_EQ(a.GetLayerWeight(1), 1.0f) << "clamped to [0, 1]";
    // "basic" has two layers, so index 6 is ignored with a warning and reads back as 0. The read
    // on the next line is out of range too but adds no second warning.
    a.SetLayerWeight(6, 1.0f);
    EXPECT_EQ(a.GetLayerWeight(6), 0.0f);
    EXPECT_EQ(tw->log().CountContaining(rt::LogLevel::Warning, "no layer 6"), 1u) << "warned once";
    EXPECT_EQ(tw->log().CountContaining(rt::LogLevel::Warning, "\"basic\""), 1u) << "naming the controller";
}

TEST(Animator, EventsFireOncePerPassAtTheirTimeCallingTheOperationWithItsArgument) {
    AnimWorld tw;
    rt::GameObject* object = nullptr;
    rt::Animator& a = tw.Make("basic", &object);
    // Two more receivers on the same object: one more of the probe's kind, and one that declares
    // the operation without an argument.
    auto* second = object->AddComponent<EventProbe>();
    auto* noArgument = object->AddComponent<StepOnly>();
    a.SetBool("Move", true);
    tw.Steps(1);  // Idle entered, then Run entered at time 0
    ASSERT_EQ(a.CurrentStateName(0), "Run");
    tw.Steps(1);
    EXPECT_TRUE(tw.probe->calls.empty());
    tw.Steps(1);  // 0.25 s into the run: the event's time
    EXPECT_EQ(tw.probe->calls, (std::vector<std::string>{"Step(3)"}));
    EXPECT_EQ(second->calls, (std::vector<std::string>{"Step(3)"})) << "every component that declares it";
    EXPECT_EQ(noArgument->steps, 1) << "an operation without an argument is called without it";
    // Run goes from 0.25 to 0.5 s and starts its second pass, whose event is due at 0.75 s.
    tw.Steps(2);  // the pass wraps at 0.5 s
    EXPECT_EQ(tw.probe->calls.size(), 1u);
    tw.Steps(2);
    EXPECT_EQ(tw.probe->calls.size(), 2u) << "once in the second pass";
    // From 0.75 to 1.75 s, which contains the events at 1.25 and 1.75 s. The one at 0.75 s was
    // heard in the step before and must not come again.
    tw->Step(1.0f);  // two whole passes in one long frame
    EXPECT_EQ(tw.probe->calls.size(), 4u) << "once per pass, even within one frame";
}

TEST(Animator, EventsAtTimeZeroFireOnEntryAndEventsWithoutArgumentGiveZero) {
    AnimWorld tw;
    rt::Animator& a = tw.Make("basic");
    tw.Steps(1);
    a.SetTrigger("Jump");
    // The step that enters Jump does not advance it, so an event at 0 s has to be raised by
    // entering. Otherwise it would be passed over, as the next step starts beyond it.
    tw.Steps(1);
    EXPECT_EQ(tw.probe->calls, (std::vector<std::string>{"TakeOff(-1)"}))
        << "at 0 s, in the step that entered";
    tw.Steps(3);
    EXPECT_EQ(tw.probe->calls, (std::vector<std::string>{"TakeOff(-1)", "Land"}));
    // Leads 0.875 s past the entry, so Jump has ended and another pass of it would have been
    // heard.
    tw.Steps(4);
    EXPECT_EQ(tw.probe->calls.size(), 2u) << "a clip that does not loop speaks once";
}

TEST(Animator, EventsOfALayerWithoutWeightCallNothing) {
    AnimWorld tw;
    rt::Animator& a = tw.Make("basic");
    tw.Steps(1);
    a.SetTrigger("Hit");
    // The 0.25 s flinch is over after three steps and the remaining five play 0.625 s of Relaxed,
    // so the times of both events have gone by in silence.
    tw.Steps(8);
    EXPECT_EQ(a.CurrentStateName(1), "Relaxed") << "the layer still plays";
    EXPECT_TRUE(tw.probe->calls.empty()) << "weight 0: \"Flinched\" and \"Breathe\" stay silent";
    a.SetLayerWeight(1, 1.0f);
    a.SetTrigger("Hit");
    tw.Steps(1);
    EXPECT_EQ(tw.probe->calls, (std::vector<std::string>{"Flinched"}));
}

TEST(Animator, AnEventSentUpReachesTheCarrierAndOneSentPastTheTopWarnsOnce) {
    AnimWorld tw;
    rt::GameObject& carrier = tw->CreateObject("carrier");
    auto* carried = carrier.AddComponent<EventProbe>();
    // The animator sits on the child, and the parent carries its own probe. Two probes tell
    // whether an event went up or stayed.
    rt::GameObject& model = tw->CreateObject("model", &carrier.transform());
    auto* own = model.AddComponent<EventProbe>();
    auto* a = model.AddComponent<rt::Animator>();
    a->SetController("carried");
    tw.Steps(1);
    // Two passes, so that a warning given on each entry would be counted twice.
    for (int pass = 0; pass < 2; ++pass) {
        a->SetTrigger("Go");
        // One step to enter, eight for the 1 s clip, and one to spare.
        tw.Steps(10);  // through the 1 s clip and out of it
    }
    EXPECT_EQ(carried->calls, (std::vector<std::string>{"Land", "Land"})) << "once per entry, on the parent";
    EXPECT_TRUE(own->calls.empty()) << "not on the animator's own object";
    EXPECT_EQ(tw->log().CountContaining(rt::LogLevel::Warning, "goes 9 parents up"), 1u);
}

TEST(Animator, StateHooksHearEnterAndExitOfTheirStates) {
    AnimWorld tw;
    rt::GameObject* object = nullptr;
    rt::Animator& a = tw.Make("basic", &object);
    auto* hook = object->AddComponent<TestHook>();
    auto* other = object->AddComponent<OtherHook>();  // listed on no state
    // The same type as `hook`, so only its being disabled can keep it silent.
    auto* disabled = object->AddComponent<TestHook>();
    disabled->SetEnabled(false);
    tw.Steps(1);
    EXPECT_EQ(hook->calls, (std::vector<std::string>{"enter Relaxed 1"}))
        << "the default state is entered first";
    a.SetTrigger("Jump");
    tw.Steps(1);
    // Layer 0 is handled before layer 1, so entering Jump comes before leaving Relaxed. Idle and
    // Brace do not appear because they do not name this hook.
    EXPECT_EQ(hook->calls, (std::vector<std::string>{"enter Relaxed 1", "enter Jump 0", "exit Relaxed 1"}));
    tw.Steps(4);
    // The 0.25 s brace of layer 1 ends before the 0.5 s jump of layer 0.
    EXPECT_EQ(hook->calls, (std::vector<std::string>{"enter Relaxed 1", "enter Jump 0", "exit Relaxed 1",
                                                     "enter Relaxed 1", "exit Jump 0"}));
    EXPECT_TRUE(other->calls.empty()) << "only the hook types a state names";
    EXPECT_TRUE(disabled->calls.empty()) << "a disabled hook hears nothing";
}

TEST(Animator, ADisabledAnimatorDoesNotAdvanceButKeepsItsParameters) {
    AnimWorld tw;
    rt::Animator& a = tw.Make("basic");
    tw.Steps(2);
    // Compared exactly after five steps in which the animator must not move.
    const float before = a.StateTime(0);
    a.SetEnabled(false);
    a.SetBool("Move", true);
    a.SetTrigger("Wave");
    tw.Steps(5);
    EXPECT_EQ(a.CurrentStateName(0), "Idle");
    EXPECT_EQ(a.StateTime(0), before);
    EXPECT_TRUE(a.GetBool("Move"));
    a.SetEnabled(true);
    tw.Steps(1);
    EXPECT_EQ(a.CurrentStateName(0), "Run") << "goes on from where it stood";
    // Move was used for the way to Run; Wave needs one more step because a layer makes one
    // transition per step.
    EXPECT_TRUE(a.IsTriggerSet("Wave"));
}

TEST(Animator, ADeactivatedObjectStartsItsAnimatorOver) {
    AnimWorld tw;
    rt::GameObject* object = nullptr;
    rt::Animator& a = tw.Make("basic", &object);
    auto* hook = object->AddComponent<TestHook>();
    a.SetBool("Move", true);
    // State, flag and weight are all moved away from the asset's values, so that each reset can be
    // seen.
    a.SetLayerWeight(1, 1.0f);
    tw.Steps(2);
    ASSERT_EQ(a.CurrentStateName(0), "Run");
    object->SetActive(false);
    tw.Steps(2);
    object->SetActive(true);
    // Read right after activation, before any step: the reset does not wait for the next one. This
    // differs from disabling the component, which keeps state and parameters.
    EXPECT_EQ(a.CurrentStateName(0), "Idle");
    EXPECT_FALSE(a.GetBool("Move"));
    EXPECT_EQ(a.GetLayerWeight(1), 0.0f);
    // Drops the entries of the first run, so the list shows only what follows the restart.
    hook->calls.clear();
    tw.Steps(1);
    EXPECT_EQ(hook->calls, (std::vector<std::string>{"enter Relaxed 1"}))
        << "default states are entered again";
}

TEST(Animator, AnEventMayDeactivateItsOwnObject) {
    // A demotion clip's event swaps the model, hiding the animator's own object.
    AnimWorld tw;
    rt::GameObject* object = nullptr;
    // Entering takes the first step and two more reach 0.25 s, where the clip has two events at
    // the same time.
    tw.Make("deactivating", &object);
    tw.Steps(3);  // 0.25 s into "Swap"
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(tw.probe->calls, (std::vector<std::string>{"HideSelf"}))
        << "the animator stops at once: the next event of the same moment does not run";
    tw.Steps(8);
    EXPECT_EQ(tw.probe->calls.size(), 1u);
    // The system lists only animators that take part in the step, and the one in this world has
    // left with its object.
    EXPECT_TRUE(tw->FindSystem<rt::AnimationSystem>()->animators().empty());
}

TEST(Animator, UnknownNamesInCallsWarnOnceNamingTheControllerAndTheParameter) {
    AnimWorld tw;
    rt::Animator& a = tw.Make("basic");
    a.SetTrigger("Ghost");
    a.SetTrigger("Ghost");
    // The third call with the same unknown name; setting and reading share one warning for it.
    a.GetBool("Ghost");
    EXPECT_EQ(tw->log().CountContaining(rt::LogLevel::Warning, "no parameter \"Ghost\""), 1u);
    EXPECT_EQ(tw->log().CountContaining(rt::LogLevel::Warning, "controller \"basic\""), 1u);
    // Jump is declared, but as a trigger. The call is refused and not taken as SetTrigger, as the
    // check below shows.
    a.SetBool("Jump", true);
    EXPECT_EQ(tw->log().CountContaining(rt::LogLevel::Warning, "\"Jump\" is a trigger, not a flag"), 1u);
    EXPECT_FALSE(a.IsTriggerSet("Jump")) << "the wrong-kind call changed nothing";
    EXPECT_FALSE(a.HasParameter("Ghost"));
    EXPECT_TRUE(a.HasParameter("Move"));
    tw.Steps(2);
}

TEST(Animator, AnUndeclaredParameterInTheAssetIsWarnedAndItsConditionNeverHolds) {
    AnimWorld tw;
    rt::Animator& a = tw.Make("unknown_parameter");
    EXPECT_EQ(tw->log().CountContaining(rt::LogLevel::Warning, "parameter \"Ghost\" is not declared"), 1u);
    EXPECT_EQ(tw->log().CountContaining(rt::LogLevel::Warning, "\"unknown_parameter\""), 1u);
    // Rest could only leave through the condition on "Ghost" or through "Go", which is not set
    // yet, so a condition taken as true would show here.
    tw.Steps(3);
    EXPECT_EQ(a.CurrentStateName(0), "Rest");
    a.SetTrigger("Go");
    tw.Steps(1);
    EXPECT_EQ(a.CurrentStateName(0), "Busy") << "the rest of the controller works";
    // A second animator with the same controller in the same world gets the asset already read, so
    // its warning is not repeated.
    tw.Make("unknown_parameter");
    EXPECT_EQ(tw->log().CountContaining(rt::LogLevel::Warning, "\"Ghost\""), 1u) << "the asset is read once";
}

TEST(Animator, DamagedOrMissingControllerFilesLeaveItInNoState) {
    for (const char* name : {"bad_syntax", "bad_structure", "missing"}) {
        // A new world for each name, so the log holds warnings about this file alone.
        AnimWorld tw;
        rt::Animator& a = tw.Make(name);
        // Two animators ask for the same file, which has to be reported once and not per user.
        rt::Animator& b = tw.Make(name);
        EXPECT_EQ(tw->log().CountContaining(rt::LogLevel::Warning, std::string(name) + ".json"), 1u)
            << name << ": one warning naming the file";
        EXPECT_EQ(a.CurrentStateName(0), "") << name;
        EXPECT_FALSE(a.IsInState(0, "Rest"));
        EXPECT_EQ(a.layerCount(), 0);
        // A file that fails to load leaves no asset at all, so code using asset() has to expect
        // null.
        EXPECT_EQ(a.asset(), nullptr);
        a.SetTrigger("Go");
        a.SetBool("Go", true);
        // Layer 0 would exist in a good controller; with no layers this call has to be ignored
        // without adding a warning about the index.
        a.SetLayerWeight(0, 1.0f);
        b.SetTrigger("Go");
        tw.Steps(3);
        EXPECT_EQ(tw->log().CountContaining(rt::LogLevel::Warning, ""), 1u)
            << name << ": calls add no warnings";
    }
    AnimWorld tw;
    tw.Make("bad_structure");
    // The structural case is looked at once more for the wording: the bad target by name, and the
    // place by its path in the file.
    EXPECT_EQ(tw->log().CountContaining(rt::LogLevel::Warning, "no state \"Nowhere\""), 1u)
        << "says what is wrong";
    EXPECT_EQ(tw->log().CountContaining(rt::LogLevel::Warning, "layers[0].states[0].transitions[0].to"), 1u)
        << "and where";
}

TEST(Animator, WithoutAControllerItIsQuietlyInNoState) {
    AnimWorld tw;
    rt::GameObject& o = tw->CreateObject("o");
    // The controller name is left unset. That counts as a valid set-up, unlike a name whose file
    // is missing, so not even an unknown trigger is logged.
    auto* a = o.AddComponent<rt::Animator>();
    a->SetTrigger("Anything");
    tw.Steps(2);
    EXPECT_EQ(a->CurrentStateName(0), "");
    EXPECT_EQ(tw->log().Lines().size(), 0u);
}

}  // namespace
