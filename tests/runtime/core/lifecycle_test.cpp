/*
 * Drives small worlds frame by frame and checks which component hooks, routines and scheduled
 * calls run, and in what order. Components append short strings to a vector, and the test compares
 * that vector with an exact list after stepping, clearing it between phases so that a list covers
 * one phase. Step runs a single frame of the given length, while Frames runs a number of frames of
 * 1/60 s. Calls made by operation name need the component's type registered first and the registry
 * handed to the world. Journals are declared ahead of the world, because teardown still writes to
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/core/world.hpp"
#include "runtime/schema/type_registry.hpp"
#include "tests/support/test_world.hpp"

namespace {

// Writes every hook it receives into a shared journal.
class Probe : public rt::Component {
  public:
    // Not owned. While it is null Note records nothing, so a probe can exist before a journal is
    // attached.
    std::vector<std::string>* journal = nullptr;
    std::string label = "probe";

  protected:
    // Label "p" in Update gives the entry "p.Update"; the expected lists are spelled in this form.
    void Note(const char* what) {
        if (journal) journal->push_back(label + "." + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// A probe that also notes when it is freed.
class MortalProbe : public Probe {
  public:
    // A derived destructor's body runs before the base members go, so label and journal can still
    // be read here. The journal itself must outlive the probe.
    ~MortalProbe() override { Note("freed"); }
};

// Journal and label are set before AddComponent, because on an active object Awake and OnEnable
// run inside that call. Set afterwards, those two entries would be lost.
Probe& AddProbe(rt::GameObject& o, std::vector<std::string>& journal, std::string label) {
    auto p = std::make_shared<Probe>();
    p->journal = &journal;
    p->label = std::move(label);
    return static_cast<Probe&>(*o.AddComponent(p));
}

// Takes one probe through its whole life, with the journal cleared after each phase.
TEST(Lifecycle, HooksRunInOrderAcrossAFrameAndDestruction) {
    std::vector<std::string> journal;  // outlives the world, which writes to it as it goes
    hm_test::TestWorld tw;
    rt::GameObject& o = tw->CreateObject("o");
    // Added on an active object: creation and activation happen at once.
    AddProbe(o, journal, "p");
    EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    journal.clear();

    tw->Step(0.02f);  // exactly one physics step
    EXPECT_EQ(journal, (std::vector<std::string>{"p.Start", "p.Update", "p.LateUpdate"}))
        << "a component gets no physics step before its first frame";
    journal.clear();
    // This frame again spans one physics step. The component has started by now, so FixedUpdate
    // appears, ahead of Update.
    tw->Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.FixedUpdate", "p.Update", "p.LateUpdate"}));
    journal.clear();

    tw->Destroy(o);
    EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
    // Taken while the object still exists, since Destroy has only marked it. After the next step
    // `o` itself dangles and only `ref` may be asked.
    rt::Ref<rt::GameObject> ref = o.ref();
    // One millisecond adds no physics step, hence no FixedUpdate in the list. The object still
    // gets its full last frame before OnDisable and OnDestroy.
    tw->Step(0.001f);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_FALSE(ref) << "a reference reads as empty once its target is gone";
}

// No frame is ever stepped here, so every entry comes from inside SetActive, SetEnabled or
// AddComponent. That is also why no Start or Update shows up.
TEST(Lifecycle, ActivationIsHierarchical) {
    std::vector<std::string> journal;  // outlives the world, which writes to it as it goes
    hm_test::TestWorld tw;
    rt::GameObject& parent = tw->CreateObject("parent");
    rt::GameObject& child = tw->CreateObject("child", &parent.transform());
    // Done before the probe is added, so that its Awake is put off until the parent is switched
    // on.
    parent.SetActive(false);
    AddProbe(child, journal, "c");
    EXPECT_TRUE(journal.empty()) << "a component under an inactive parent sleeps";
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());

    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    journal.clear();

    // The child goes inactive here, which gives the one OnDisable. Switching the parent off and on
    // then changes nothing for it, as its own flag is still false.
    child.SetActive(false);
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable"})) << "the child's own flag keeps it inactive";

    journal.clear();
    auto* probe = child.GetComponent<Probe>();
    // Awake ran on the first activation and is not repeated: switching back on gives OnEnable
    // alone.
    child.SetActive(true);
    probe->SetEnabled(false);
    probe->SetEnabled(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

// In its Update switches one later component on and another off.
class Switcher : public rt::Component {
  public:
    // Neither pointer is owned, and a null one is skipped. Both stay null during the first frame,
    // so the probes can start undisturbed.
    rt::Component* on = nullptr;
    rt::Component* off = nullptr;

  protected:
    void Update() override {
        if (on) on->SetEnabled(true);
        if (off) off->SetEnabled(false);
    }
};

// Components on one object update in the order they were added, so the switcher has to be added
// first for its changes to fall ahead of both probes' turns.
TEST(Lifecycle, TheFrameLoopSeesSwitchesMadeAheadOfItInTheSameFrame) {
    std::vector<std::string> journal;  // outlives the world, which writes to it as it goes
    hm_test::TestWorld tw;
    rt::GameObject& o = tw->CreateObject("o");
    auto* switcher = o.AddComponent<Switcher>();
    o.AddComponent<rt::Component>();  // no hooks of its own: passed over
    Probe& woken = AddProbe(o, journal, "woken");
    Probe& stopped = AddProbe(o, journal, "stopped");
    tw->Step(0.001f);  // both started
    // `woken` has already had its Start in the frame above, so being switched on again later gives
    // OnEnable and Update without another Start.
    woken.SetEnabled(false);
    switcher->on = &woken;
    switcher->off = &stopped;
    // Drops the start-up entries and the OnDisable that `woken` has just written.
    journal.clear();

    tw->Step(0.001f);
    // The first two entries are written from within the switcher's own Update, since SetEnabled
    // calls the hooks at once. Only then does the loop come to `woken`, and it passes over
    // `stopped`.
    EXPECT_EQ(journal, (std::vector<std::string>{"woken.OnEnable", "stopped.OnDisable", "woken.Update",
                                                 "woken.LateUpdate"}))
        << "a component switched on before its turn gets the frame; one switched off does not";
}

// Uses only the late hook; the subclass adds its own Update.
class LateOnly : public rt::Component {
  public:
    std::vector<std::string>* journal = nullptr;
    std::string label;

  protected:
    // There is no null check as in Probe: the journal must be set before the component's first
    // frame.
    void LateUpdate() override { journal->push_back(label + ".LateUpdate"); }
};
class LateAndUpdate : public LateOnly {
  protected:
    void Update() override { journal->push_back(label + ".Update"); }
};

// Guards what the frame loop remembers about a type's unused hooks. It must not spread to a
// subclass that does use the hook, nor cost other instances of the type the hooks they have.
TEST(Lifecycle, HooksOneTypeLeavesAloneStillReachEveryOtherTypeAndInstance) {
    std::vector<std::string> journal;  // outlives the world, which writes to it as it goes
    hm_test::TestWorld tw;
    auto add = [&](rt::GameObject& o, std::shared_ptr<LateOnly> c, std::string label) {
        c->journal = &journal;
        c->label = std::move(label);
        o.AddComponent(c);
    };
    rt::GameObject& first = tw->CreateObject("first");
    add(first, std::make_shared<LateOnly>(), "a");
    tw->Step(0.001f);
    tw->Step(0.001f);  // by now the frame loop knows a's type has no Update or FixedUpdate
    rt::GameObject& later = tw->CreateObject("later");
    // Inactive while b and c are added, so that both come to life together in the SetActive(true)
    // below.
    later.SetActive(false);
    add(later, std::make_shared<LateOnly>(), "b");
    add(later, std::make_shared<LateAndUpdate>(), "c");
    later.SetActive(true);
    // Takes a, whose type the loop already knows, out of the frame and back in. It keeps its
    // place: a.LateUpdate still comes before those of b and c.
    first.SetActive(false);
    first.SetActive(true);
    journal.clear();

    tw->Step(0.02f);
    tw->Step(0.001f);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate",
                                                 "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}))
        << "the subclass keeps its Update; instances of the quiet type, new or switched back on, keep their "
           "late hook";
}

// Keeps its events in a vector of its own, so one instance's history can be read without labels. A
// routine runs up to its first co_await inside StartRoutine, which is why the "begin" entries are
// there before any frame.
class Sequencer : public rt::Component {
  public:
    std::vector<std::string> events;
    // Waits in scaled time: at a timeScale of 0.5 the half second takes a full real second, about
    // 60 frames.
    rt::Routine Scaled() {
        events.push_back("scaled-begin");
        co_await rt::Wait{0.5f};
        events.push_back("scaled-end");
    }
    rt::Routine Real() {
        co_await rt::WaitRealtime{0.5f};
        events.push_back("real-end");
    }
    // Goes on only when the child routine has finished, so "parent-end" cannot come before
    // "child-end".
    rt::Routine Parent() {
        events.push_back("parent-begin");
        co_await Child();
        events.push_back("parent-end");
    }
    rt::Routine Child() {
        co_await rt::NextFrame{};
        events.push_back("child-end");
    }
    void Ping() { events.push_back("ping"); }
    // Binds the name "Ping" to the method. Invoke and CancelInvoke take that string, so the two
    // must match.
    static void Declare(rt::Declaration<Sequencer>& d) { d.Operation("Ping", &Sequencer::Ping); }
};

TEST(Routines, WaitInScaledOrRealTime) {
    hm_test::TestWorld tw;
    auto* s = tw->CreateObject("s").AddComponent<Sequencer>();
    s->StartRoutine(s->Scaled());
    s->StartRoutine(s->Real());
    EXPECT_EQ(s->events, (std::vector<std::string>{"scaled-begin"}));
    // Set after both routines have begun but before any frame, so all of their waiting happens at
    // half speed.
    tw->mutableTime().timeScale = 0.5f;
    tw.Frames(30);  // 0.5 s real, 0.25 s scaled
    EXPECT_EQ(s->events, (std::vector<std::string>{"scaled-begin", "real-end"}));
    // 61 frames in all: about 1.017 s real and 0.508 s scaled, just past the scaled wait.
    tw.Frames(31);
    EXPECT_EQ(s->events, (std::vector<std::string>{"scaled-begin", "real-end", "scaled-end"}));
}

TEST(Routines, AwaitingAChildRoutineRunsItInside) {
    hm_test::TestWorld tw;
    auto* s = tw->CreateObject("s").AddComponent<Sequencer>();
    s->StartRoutine(s->Parent());
    EXPECT_EQ(s->events, (std::vector<std::string>{"parent-begin"}));
    // Two frames cover the child's NextFrame and the parent's return from it.
    tw.Frames(2);
    EXPECT_EQ(s->events, (std::vector<std::string>{"parent-begin", "child-end", "parent-end"}));
}

TEST(Routines, DeactivationEndsThemButDisablingDoesNot) {
    hm_test::TestWorld tw;
    rt::GameObject& o = tw->CreateObject("o");
    auto* s = o.AddComponent<Sequencer>();
    s->StartRoutine(s->Scaled());
    s->SetEnabled(false);
    // 40 frames are about 0.67 s, more than the 0.5 s wait.
    tw.Frames(40);
    EXPECT_EQ(s->events.back(), "scaled-end") << "a disabled component's routine goes on";

    s->SetEnabled(true);
    s->StartRoutine(s->Scaled());
    // Going inactive ends the routine for good. Switching back on does not resume it, so the
    // second "scaled-begin" never gets its end.
    o.SetActive(false);
    o.SetActive(true);
    tw.Frames(40);
    EXPECT_EQ(s->events, (std::vector<std::string>{"scaled-begin", "scaled-end", "scaled-begin"}));
}

TEST(Scheduling, OperationsByNameRunOnceAfterTheirDelayAndCanBeCancelled) {
    auto types = std::make_shared<rt::TypeRegistry>();
    types->Register<Sequencer>("Sequencer");
    hm_test::TestWorld tw(types);
    rt::GameObject& o = tw->CreateObject("o");
    auto* s = o.AddComponent<Sequencer>();
    s->Invoke("Ping", 0.1f);
    // Five frames are 0.083 s, short of the 0.1 s delay. The two after them bring it to 0.117 s.
    tw.Frames(5);
    EXPECT_TRUE(s->events.empty());
    tw.Frames(2);
    EXPECT_EQ(s->events, (std::vector<std::string>{"ping"}));
    // Long enough for a repeat to show, if the call were not spent after one run.
    tw.Frames(20);
    EXPECT_EQ(s->events.size(), 1u);

    // Three calls are made void in turn: this one by its cancel, the 0.2 s one by deactivation.
    // The 30 frames below are 0.5 s, past both delays, and the count stays at one.
    s->Invoke("Ping", 0.1f);
    s->CancelInvoke("Ping");
    s->Invoke("Ping", 0.2f);
    o.SetActive(false);  // deactivation ends what was scheduled
    o.SetActive(true);
    tw.Frames(30);
    EXPECT_EQ(s->events.size(), 1u);
}

// Scheduled calls that write who ran into a shared journal.
class Caller : public rt::Component {
  public:
    // Must be set before the first scheduled call runs, as the methods use it unchecked.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    void A() { journal->push_back(label + ".A"); }
    void B() { journal->push_back(label + ".B"); }
    // Schedules at no delay from inside a scheduled call.
    void Chain() {
        // Writes first and schedules second. The zero-delay A is due at once, yet runs in a later
        // frame and not within the one under way.
        journal->push_back(label + ".Chain");
        Invoke("A", 0.0f);
    }
    static void Declare(rt::Declaration<Caller>& d) {
        d.Operation("A", &Caller::A).Operation("B", &Caller::B).Operation("Chain", &Caller::Chain);
    }
};

// Callers "c0" and "c1", both writing into `journal`.
std::vector<Caller*> TwoCallers(hm_test::TestWorld& tw, std::vector<std::string>& journal) {
    // The pointers belong to the world's objects and are good only while `tw` lives. A caller's
    // place in the vector equals the number in its label.
    std::vector<Caller*> callers;
    for (int i = 0; i < 2; ++i) {
        auto* caller = tw->CreateObject("c").AddComponent<Caller>();
        caller->journal = &journal;
        caller->label = "c" + std::to_string(i);
        callers.push_back(caller);
    }
    return callers;
}

TEST(Scheduling, DueCallsRunEarliestFirstThenInTheOrderScheduled) {
    struct Call {
        // Index into the callers, 0 or 1.
        int who;
        const char* operation;
        float delay;
    };
    struct Case {
        const char* name;
        std::vector<Call> calls;
        // One cancel takes every pending call of that name from that caller, and leaves the other
        // caller's calls of the same name alone.
        std::vector<std::pair<int, const char*>> cancels;  // after scheduling
        std::vector<std::string> expected;                 // once all are due
    };
    // In the second case the delays 0.3, 0.1, 0.2 and 0.1 sort to c1.A, c1.B, c0.B, c0.A: earliest
    // due first, and the two at 0.1 in the order they were scheduled.
    const std::vector<Case> cases = {
        {"same time, scheduled order across objects",
         {{1, "A", 0.1f}, {0, "A", 0.1f}, {1, "B", 0.1f}, {0, "B", 0.1f}},
         {},
         {"c1.A", "c0.A", "c1.B", "c0.B"}},
        {"an earlier due scheduled later runs first",
         {{0, "A", 0.3f}, {1, "A", 0.1f}, {0, "B", 0.2f}, {1, "B", 0.1f}},
         {},
         {"c1.A", "c1.B", "c0.B", "c0.A"}},
        {"a cancelled call among same-time ones does not run",
         {{0, "A", 0.1f}, {1, "A", 0.1f}, {0, "B", 0.1f}, {1, "B", 0.2f}},
         {{1, "A"}},
         {"c0.A", "c0.B", "c1.B"}},
        {"a call scheduled from a due one runs in a later frame, after what was due",
         {{0, "Chain", 0.1f}, {1, "A", 0.1f}},
         {},
         {"c0.Chain", "c1.A", "c0.A"}},
        {"cancelling by name reaches the owner's older calls past its newer ones",
         {{0, "A", 0.1f}, {1, "A", 0.1f}, {0, "B", 0.2f}, {1, "B", 0.1f}, {0, "A", 0.3f}},
         {{0, "A"}},
         {"c1.A", "c1.B", "c0.B"}},
        {"cancelling every call leaves none",
         {{0, "A", 0.1f}, {0, "B", 0.0f}, {1, "A", 0.1f}},
         {{0, "A"}, {0, "B"}, {1, "A"}},
         {}},
    };
    auto types = std::make_shared<rt::TypeRegistry>();
    types->Register<Caller>("Caller");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> journal;
        hm_test::TestWorld tw(types);
        const std::vector<Caller*> callers = TwoCallers(tw, journal);
        tw.Frames(1);
        // All calls are made between the same two frames, so equal delays fall due at the same
        // moment and only scheduling order can part them.
        for (const Call& call : c.calls) callers[call.who]->Invoke(call.operation, call.delay);
        for (const auto& [who, operation] : c.cancels) {
            callers[who]->CancelInvoke(operation);
            // A cancel counts at once, with no frame in between.
            EXPECT_FALSE(callers[who]->IsInvoking(operation));
        }
        // 0.5 s, past the longest delay of 0.3 s and the extra frame that a chained call needs.
        tw.Frames(30);
        EXPECT_EQ(journal, c.expected);
        for (Caller* caller : callers) EXPECT_FALSE(caller->IsInvoking("A") || caller->IsInvoking("B"));
    }
}

// A long battle: some call is always pending while thousands are made,
// spent and cancelled; none may be lost, run twice or run after its cancel.
TEST(Scheduling, AStreamThatNeverRunsDryRunsEveryCallOnce) {
    auto types = std::make_shared<rt::TypeRegistry>();
    types->Register<Caller>("Caller");
    std::vector<std::string> journal;
    hm_test::TestWorld tw(types);
    const std::vector<Caller*> callers = TwoCallers(tw, journal);
    tw.Frames(1);
    constexpr int kFrames = 3000;
    for (int i = 0; i < kFrames; ++i) {
        // With a delay of six frames and one new call per frame, several A calls are pending at
        // any time, so the queue never empties during the loop.
        callers[0]->Invoke("A", 0.1f);
        callers[1]->Invoke("B", 0.5f);
        // The B made at i = 3 stays for a frame. At i = 4 the cancel takes it along with the new
        // one, far short of the 30 frames it needs. The last round, i = 2999, leaves remainder 2
        // and so cancels too.
        if (i % 3 != 0) callers[1]->CancelInvoke("B");  // leaves one B in three
        tw.Frames(1);
    }
    // One second without new calls, for the last A calls to fall due.
    tw.Frames(60);
    const auto count = [&](const char* entry) { return std::count(journal.begin(), journal.end(), entry); };
    EXPECT_EQ(count("c0.A"), kFrames);
    EXPECT_EQ(count("c1.B"), 0) << "each B is cancelled by a later frame's cancel before it falls due";
    EXPECT_FALSE(callers[0]->IsInvoking("A") || callers[1]->IsInvoking("B"));
}

TEST(Scheduling, ACallAlreadyDueWaitsOutTheFrameItWasMadeFor) {
    auto types = std::make_shared<rt::TypeRegistry>();
    types->Register<Caller>("Caller");
    std::vector<std::string> journal;
    hm_test::TestWorld tw(types);
    auto* late = tw->CreateObject("late").AddComponent<Caller>();
    late->journal = &journal;
    late->label = "late";
    tw.Frames(1);
    late->Invoke("A", 0.1f);
    tw.Frames(3);
    late->Invoke("B", -1.0f);  // already due, but made between frames: for the coming one
    // A call counts as pending until it has run, even when its time has already passed.
    EXPECT_TRUE(late->IsInvoking("B"));
    tw.Frames(1);
    EXPECT_TRUE(journal.empty());
    // Five frames, 0.083 s, have passed since A was scheduled for 0.1 s, so only B can run here.
    tw.Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"late.B"})) << "ahead of an earlier call not yet due";
    tw.Frames(10);
    EXPECT_EQ(journal, (std::vector<std::string>{"late.B", "late.A"}));
}

TEST(Scheduling, DeactivationEndsWhatWasScheduledAndStartedStraightThroughTheScheduler) {
    auto types = std::make_shared<rt::TypeRegistry>();
    types->Register<Sequencer>("Sequencer");
    hm_test::TestWorld tw(types);
    rt::GameObject& o = tw->CreateObject("o");
    auto* s = o.AddComponent<Sequencer>();
    // Goes to the scheduler directly instead of through the component's Invoke and StartRoutine.
    // Deactivation has to end calls made this way as well.
    ASSERT_TRUE(tw->routines().Schedule(*s, "Ping", 0.1f));
    tw->routines().Start(*s, s->Scaled());
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_FALSE(s->IsInvoking("Ping"));
    // One second, past both the 0.1 s call and the 0.5 s wait, so anything left over would have
    // shown.
    tw.Frames(60);
    EXPECT_EQ(s->events, (std::vector<std::string>{"scaled-begin"}));
}

TEST(Lifecycle, TearingDownAWorldSwitchesOffThenDestroysThenFreesInOrder) {
    std::vector<std::string> journal;  // outlives the world, which writes to it as it goes
    auto types = std::make_shared<rt::TypeRegistry>();
    types->Register<MortalProbe>("MortalProbe");
    auto add = [&](rt::GameObject& o, const char* label) {
        // The local pointer is gone when the lambda returns. A copy kept by the test would hold
        // the probe alive and move its "freed" entry.
        auto p = std::make_shared<MortalProbe>();
        p->journal = &journal;
        p->label = label;
        o.AddComponent(p);
    };
    {
        hm_test::TestWorld tw(types);
        rt::GameObject& a = tw->CreateObject("a");
        add(a, "a");
        add(tw->CreateObject("a1", &a.transform()), "a1");
        rt::GameObject& b = tw->CreateObject("b");
        b.SetActive(false);
        add(b, "b");  // never awake: freed without OnDestroy
        // The copies are built apart from AddComponent, in the world's own storage.
        rt::GameObject& c = tw->Instantiate(a);
        // Gives the copied root and its child their own labels, since the list below tells c from
        // a and c1 from a1.
        for (rt::GameObject* o : {&c, &c.transform().GetChild(0).gameObject()}) {
            auto* p = o->GetComponent<MortalProbe>();
            ASSERT_NE(p, nullptr);
            p->journal = &journal;
            p->label = o == &c ? "c" : "c1";
        }
        // One that used the scheduler still has its calls ended on the way out.
        c.GetComponent<MortalProbe>()->StartRoutine([]() -> rt::Routine { co_await rt::Wait{10.0f}; }());
        // The routine waits 10 s and so is still pending when the world goes.
        tw->Step(0.01f);
        // Drops all entries from waking and running. The world ends at the closing brace, so what
        // follows is teardown alone.
        journal.clear();
    }
    // Each active tree is switched off whole, then destroyed whole, before the next one begins.
    // Freeing starts only after the last OnDestroy and follows the order of creation, with the
    // sleeping b in its place.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnDisable", "a1.OnDisable", "a.OnDestroy", "a1.OnDestroy",
                                                 "c.OnDisable", "c1.OnDisable", "c.OnDestroy", "c1.OnDestroy",
                                                 "a.freed", "a1.freed", "b.freed", "c.freed", "c1.freed"}));
}

TEST(Scenes, ObjectsMarkedToSurviveOutliveASceneLoad) {
    std::vector<std::string> journal;  // outlives the world, which writes to it as it goes
    hm_test::TestWorld tw;
    rt::GameObject& keep = tw->CreateObject("keep");
    rt::GameObject& lose = tw->CreateObject("lose");
    AddProbe(keep, journal, "k");
    AddProbe(lose, journal, "l");
    tw->DontDestroyOnLoad(keep);
    // References are taken before the load, because `lose` dangles afterwards and must not be
    // touched.
    rt::Ref<rt::GameObject> keepRef = keep.ref(), loseRef = lose.ref();
    tw->LoadScene("empty");
    // The load is checked after a full frame, not straight after the request.
    tw->Step(0.01f);
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(loseRef);
    EXPECT_EQ(tw->activeSceneName(), "empty");
}

}  // namespace
