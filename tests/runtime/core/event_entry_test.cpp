/*
 * Exercises entries that hold an ordered list of bound member functions and call them through
 * Raise, or through Ask when a value is wanted. Handlers append to a shared Trace, and tests take
 * its text to compare who ran, in what order and with which value. Much of the code changes an
 * entry from inside a running handler: a raise or ask works from the list as it stood when it
 * began, so changes show from the next one. Meddler, Relay, Purger and Switcher make those
 * changes, and the long-list tests go past the inline buffer.
 */
#include "runtime/core/event_entry.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/ref.hpp"

namespace {

// Every handler writes "<name>" (or "<name>:<value>") here, so a test reads
// which handlers ran and in which order.
struct Trace {
    std::vector<std::string> lines;
    // Joins the lines with single spaces and empties the trace, so the next call reports only what
    // was written since. With nothing written it returns an empty string.
    std::string Take() {
        std::string out;
        for (const std::string& line : lines) {
            if (!out.empty()) out += ' ';
            out += line;
        }
        lines.clear();
        return out;
    }
};

struct Listener {
    std::string name;
    Trace* trace;
    void Hear(int value) { trace->lines.push_back(name + ":" + std::to_string(value)); }
    void Ping() { trace->lines.push_back(name); }
    // Returns the length of the name, so the value of an Ask tells which listener gave it: "ab"
    // gives 2, "abcd" gives 4.
    int Answer() {
        trace->lines.push_back(name);
        return static_cast<int>(name.size());
    }
};

using IntAction = rt::Action<int>;

TEST(Action, RaiseWithoutHandlersDoesNothing) {
    IntAction action;
    EXPECT_TRUE(action.empty());
    action.Raise(1);
    EXPECT_EQ(action.size(), 0u);
}

TEST(Action, RunsHandlersInRegistrationOrderWithTheArguments) {
    Trace trace;
    Listener a{"a", &trace}, b{"b", &trace}, c{"c", &trace};
    IntAction action;
    // b goes in ahead of a, so a list sorted by name or kept in declaration order would fail the
    // check.
    action.Register<&Listener::Hear>(&b);
    action.Register<&Listener::Hear>(&a);
    action.Register<&Listener::Hear>(&c);
    action.Raise(5);
    EXPECT_EQ(trace.Take(), "b:5 a:5 c:5");

    rt::Action<int, float> pair;
    // Two parameters of different types show that both arguments arrive in their places: 3 * 0.5
    // gives 1.5, while swapped, 0.5 would turn into the int 0 and the total would stay 0.
    struct Sum {
        float total = 0;
        void Add(int i, float f) { total += static_cast<float>(i) * f; }
    } sum;
    pair.Register<&Sum::Add>(&sum);
    pair.Raise(3, 0.5f);
    EXPECT_FLOAT_EQ(sum.total, 1.5f);
    pair.Unregister<&Sum::Add>(&sum);
    action.Unregister<&Listener::Hear>(&a);
    action.Unregister<&Listener::Hear>(&b);
    action.Unregister<&Listener::Hear>(&c);
    EXPECT_TRUE(action.empty());
}

TEST(Action, DuplicatesRunOncePerRegistrationAndUnregisterRemovesTheMostRecent) {
    Trace trace;
    Listener x{"x", &trace}, y{"y", &trace};
    IntAction action;
    action.Register<&Listener::Hear>(&x);
    action.Register<&Listener::Hear>(&y);
    action.Register<&Listener::Hear>(&x);
    EXPECT_EQ(action.Count<&Listener::Hear>(&x), 2u);
    action.Raise(1);
    EXPECT_EQ(trace.Take(), "x:1 y:1 x:1");

    // Removing the first x would leave "y x"; removing the most recent leaves "x y".
    action.Unregister<&Listener::Hear>(&x);
    action.Raise(2);
    EXPECT_EQ(trace.Take(), "x:2 y:2");
    // The count falls from 2 to 1, not to 0: one Unregister undoes one Register.
    EXPECT_EQ(action.Count<&Listener::Hear>(&x), 1u);
}

TEST(Action, RemovingAnAbsentRegistrationDoesNothing) {
    Trace trace;
    Listener x{"x", &trace}, y{"y", &trace};
    IntAction action;
    action.Unregister<&Listener::Hear>(&x);  // empty list
    action.Register<&Listener::Hear>(&x);
    rt::Action<> other;
    other.Register<&Listener::Ping>(&y);
    action.Unregister<&Listener::Hear>(&y);  // other instance, same member function
    other.Unregister<&Listener::Ping>(&x);   // same member function, other instance
    EXPECT_TRUE(action.Contains<&Listener::Hear>(&x));
    EXPECT_EQ(action.size(), 1u);
    EXPECT_EQ(other.size(), 1u);
    action.Raise(3);
    other.Raise();
    EXPECT_EQ(trace.Take(), "x:3 y");
    action.Unregister<&Listener::Hear>(&x);
    other.Unregister<&Listener::Ping>(&y);
}

TEST(Action, RegistersAndUnregistersDelegatesDirectly) {
    Trace trace;
    Listener x{"x", &trace};
    IntAction action;
    const auto hear = IntAction::Handler::Bind<&Listener::Hear>(&x);
    action.Register(hear);
    EXPECT_TRUE(action.Contains(hear));
    EXPECT_TRUE(action.Contains<&Listener::Hear>(&x));  // the same pair, however it was made
    action.Raise(4);
    action.Unregister(hear);
    EXPECT_TRUE(action.empty());
    EXPECT_EQ(trace.Take(), "x:4");
}

// A handler that changes the entry it is registered on while a raise is running.
struct Meddler {
    std::string name;
    Trace* trace;
    IntAction* entry;
    Listener* victim = nullptr;  // removed or added during the raise
    void RemoveSelf(int) {
        trace->lines.push_back(name);
        entry->Unregister<&Meddler::RemoveSelf>(this);
    }
    void RemoveVictim(int) {
        trace->lines.push_back(name);
        entry->Unregister<&Listener::Hear>(victim);
    }
    void AddVictimOnce(int) {
        trace->lines.push_back(name);
        // Without the Contains check a second raise would register the victim again, and a third
        // would run it twice.
        if (!entry->Contains<&Listener::Hear>(victim)) entry->Register<&Listener::Hear>(victim);
    }
};

TEST(ActionSnapshot, AHandlerThatRemovesItselfStillLetsTheRaiseReachTheOthers) {
    Trace trace;
    IntAction action;
    Meddler m{"m", &trace, &action};
    Listener b{"b", &trace};
    action.Register<&Meddler::RemoveSelf>(&m);
    action.Register<&Listener::Hear>(&b);
    // The snapshot holds m and b. m drops its own registration, yet b is neither skipped nor run
    // twice, as could happen if the raise walked the live list.
    action.Raise(1);
    EXPECT_EQ(trace.Take(), "m b:1");
    action.Raise(2);
    EXPECT_EQ(trace.Take(), "b:2");
    action.Unregister<&Listener::Hear>(&b);
    EXPECT_TRUE(action.empty());
}

TEST(ActionSnapshot, AHandlerRemovedByAnEarlierOneStillRunsInThatRaiseOnly) {
    Trace trace;
    IntAction action;
    Listener b{"b", &trace}, c{"c", &trace};
    Meddler m{"m", &trace, &action, &c};
    action.Register<&Meddler::RemoveVictim>(&m);
    action.Register<&Listener::Hear>(&b);
    action.Register<&Listener::Hear>(&c);
    action.Raise(1);
    EXPECT_EQ(trace.Take(), "m b:1 c:1");
    // By now c is gone from the list. m runs again and asks to remove c a second time, which does
    // nothing.
    action.Raise(2);
    EXPECT_EQ(trace.Take(), "m b:2");
    action.Unregister<&Meddler::RemoveVictim>(&m);
    action.Unregister<&Listener::Hear>(&b);
    EXPECT_TRUE(action.empty());
}

TEST(ActionSnapshot, AHandlerRegisteredDuringARaiseRunsFromTheNextRaise) {
    Trace trace;
    IntAction action;
    Listener b{"b", &trace}, d{"d", &trace};
    Meddler m{"m", &trace, &action, &d};
    action.Register<&Meddler::AddVictimOnce>(&m);
    action.Register<&Listener::Hear>(&b);
    action.Raise(1);
    // d is missing here although it was in the list before b ran; the second raise takes a new
    // snapshot of m, b and d.
    EXPECT_EQ(trace.Take(), "m b:1");
    action.Raise(2);
    EXPECT_EQ(trace.Take(), "m b:2 d:2");
    action.Unregister<&Meddler::AddVictimOnce>(&m);
    action.Unregister<&Listener::Hear>(&b);
    action.Unregister<&Listener::Hear>(&d);
    EXPECT_TRUE(action.empty());
}

// Raises `inner` (another entry, or its own) from inside its handler, the first time only.
struct Relay {
    Trace* trace;
    IntAction* inner;
    Listener* removeFirst = nullptr;
    int depth = 0;
    void Forward(int value) {
        trace->lines.push_back(std::string("relay:").append(std::to_string(value)));
        if (removeFirst != nullptr) inner->Unregister<&Listener::Hear>(removeFirst);
        // depth goes up on each call and never down, so only the first call raises inner. Without
        // this, a relay registered on inner itself would recurse without end. The factor of ten
        // marks the lines of the nested raise.
        if (depth++ == 0) inner->Raise(value * 10);
    }
};

TEST(ActionNesting, ANestedRaiseOfAnotherEntryRunsToCompletionInsideTheHandler) {
    Trace trace;
    IntAction outer, inner;
    Listener a{"a", &trace}, b{"b", &trace}, c{"c", &trace};
    Relay relay{&trace, &inner};
    outer.Register<&Relay::Forward>(&relay);
    outer.Register<&Listener::Hear>(&c);
    inner.Register<&Listener::Hear>(&a);
    inner.Register<&Listener::Hear>(&b);
    // The relay does not return until inner has called a and b with 10, so c, next in outer, comes
    // last.
    outer.Raise(1);
    EXPECT_EQ(trace.Take(), "relay:1 a:10 b:10 c:1");
    outer.Unregister<&Relay::Forward>(&relay);
    outer.Unregister<&Listener::Hear>(&c);
    inner.Unregister<&Listener::Hear>(&a);
    inner.Unregister<&Listener::Hear>(&b);
}

TEST(ActionNesting, ANestedRaiseOfTheSameEntryTakesItsOwnSnapshot) {
    Trace trace;
    IntAction action;
    Listener b{"b", &trace}, c{"c", &trace};
    // The relay removes c before raising again: the nested raise no longer sees c,
    // the outer raise still reaches it.
    Relay relay{&trace, &action, &c};
    action.Register<&Relay::Forward>(&relay);
    action.Register<&Listener::Hear>(&b);
    action.Register<&Listener::Hear>(&c);
    // The outer snapshot is relay, b, c. The relay logs 1, removes c and raises 10 over a new
    // snapshot of relay and b. That second relay call stops at the depth check, b hears 10, and
    // then the outer raise goes on with b and c at 1.
    action.Raise(1);
    EXPECT_EQ(trace.Take(), "relay:1 relay:10 b:10 b:1 c:1");
    action.Unregister<&Relay::Forward>(&relay);
    action.Unregister<&Listener::Hear>(&b);
    EXPECT_TRUE(action.empty());
}

// Removes every listener, and itself, when first raised.
struct Purger {
    Trace* trace;
    IntAction* entry;
    std::vector<std::unique_ptr<Listener>>* listeners;
    // Only the registrations go. The listeners themselves must stay alive, because the running
    // raise still calls them from its snapshot.
    void Purge(int) {
        trace->lines.push_back("purge");
        for (auto& listener : *listeners) entry->Unregister<&Listener::Hear>(listener.get());
        entry->Unregister<&Purger::Purge>(this);
    }
};

TEST(ActionSnapshot, ListsLongerThanTheInlineBufferKeepOrderAndSnapshot) {
    // Twice the inline capacity plus three: with the purger registered too, the snapshot cannot
    // fit in the inline buffer.
    constexpr std::size_t kCount = rt::kSnapshotInlineCapacity * 2 + 3;
    Trace trace;
    IntAction action;
    std::vector<std::unique_ptr<Listener>> listeners;
    Purger purger{&trace, &action, &listeners};
    action.Register<&Purger::Purge>(&purger);
    std::string expected = "purge";
    for (std::size_t i = 0; i < kCount; ++i) {
        // Held by unique_ptr so that a Listener keeps its address while the vector grows; the
        // entry goes on using that address.
        listeners.push_back(std::make_unique<Listener>(Listener{std::to_string(i), &trace}));
        action.Register<&Listener::Hear>(listeners.back().get());
        expected.append(" ").append(std::to_string(i)).append(":1");
    }
    // The purger empties the list first thing; the raise still reaches all of them.
    action.Raise(1);
    EXPECT_EQ(trace.Take(), expected);
    EXPECT_TRUE(action.empty());
    action.Raise(2);
    EXPECT_EQ(trace.Take(), "");
}

TEST(Function, AskRunsEveryAnswererInOrderAndReturnsTheLastValue) {
    Trace trace;
    rt::Function<int> question;
    Listener shortName{"ab", &trace}, longName{"abcd", &trace};
    question.Register<&Listener::Answer>(&longName);
    question.Register<&Listener::Answer>(&shortName);
    EXPECT_EQ(question.Ask(), 2);
    EXPECT_EQ(trace.Take(), "abcd ab");
    question.Unregister<&Listener::Answer>(&shortName);
    EXPECT_EQ(question.Ask(), 4);
    question.Unregister<&Listener::Answer>(&longName);
    EXPECT_TRUE(question.empty());
}

TEST(Function, AskWithoutAnswererReturnsAValueInitialisedResult) {
    // With nobody to ask, the result is the zero of its type: 0, 0.0, false, a null pointer or an
    // empty Ref.
    EXPECT_EQ(rt::Function<int>{}.Ask(), 0);
    EXPECT_EQ(rt::Function<float>{}.Ask(), 0.0f);
    EXPECT_FALSE(rt::Function<bool>{}.Ask());
    EXPECT_EQ(rt::Function<std::vector<int>*>{}.Ask(), nullptr);
    EXPECT_FALSE(rt::Function<rt::Ref<Listener>>{}.Ask());
}

// An answerer that leaves after answering, and lets another join.
struct Switcher {
    rt::Function<int>* entry;
    Listener* successor;
    // Returns -1, which no name length can equal, so a result from the switcher cannot be mistaken
    // for one from a Listener.
    int Answer() {
        entry->Unregister<&Switcher::Answer>(this);
        entry->Register<&Listener::Answer>(successor);
        return -1;
    }
};

TEST(Function, AskFollowsTheSnapshotRule) {
    Trace trace;
    rt::Function<int> question;
    Listener next{"next", &trace};
    Switcher switcher{&question, &next};
    question.Register<&Switcher::Answer>(&switcher);
    EXPECT_EQ(question.Ask(), -1);  // the successor joined during this ask: not asked yet
    EXPECT_EQ(trace.Take(), "");
    EXPECT_EQ(question.Ask(), 4);
    EXPECT_EQ(trace.Take(), "next");
    question.Unregister<&Listener::Answer>(&next);
    EXPECT_TRUE(question.empty());
}

TEST(Function, AskBeyondTheInlineBufferReturnsTheLastValue) {
    Trace trace;
    rt::Function<int> question;
    std::vector<std::unique_ptr<Listener>> listeners;
    // The <= makes one answerer more than the inline buffer holds. Name lengths run from 1 up to
    // capacity + 1, so the expected result belongs to the last one only.
    for (std::size_t i = 0; i <= rt::kSnapshotInlineCapacity; ++i) {
        listeners.push_back(std::make_unique<Listener>(Listener{std::string(i + 1, 'x'), &trace}));
        question.Register<&Listener::Answer>(listeners.back().get());
    }
    EXPECT_EQ(question.Ask(), static_cast<int>(rt::kSnapshotInlineCapacity) + 1);
    EXPECT_EQ(trace.lines.size(), rt::kSnapshotInlineCapacity + 1);
    for (auto& listener : listeners) question.Unregister<&Listener::Answer>(listener.get());
}

}  // namespace
