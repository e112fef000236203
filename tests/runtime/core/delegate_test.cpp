/*
 * Checks that a delegate made by binding an object to a member function calls that function on
 * that object and compares by the two together. The small structs serve as targets whose totals
 * and tags show where a call landed. Both adds a case with two bases, where the address that must
 * be stored is not the one passed in.
 */
#include "runtime/core/delegate.hpp"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

struct Counter {
    int total = 0;
    void Add(int amount) { total += amount; }
    void Subtract(int amount) { total -= amount; }
    int Get() const { return total; }
    int Doubled() const noexcept { return total * 2; }
};

struct Named {
    virtual ~Named() = default;
    int tag = 7;
    int Tag() const { return tag; }
};
// Counter is the second base, so a Counter* into Both differs from the Both*.
struct Both : Named, Counter {};

using IntSink = rt::Delegate<void(int)>;
using IntSource = rt::Delegate<int()>;

TEST(Delegate, IsTwoTriviallyCopyablePointers) {
    static_assert(std::is_trivially_copyable_v<IntSink>);
    static_assert(std::is_trivially_destructible_v<IntSink>);
    static_assert(sizeof(IntSink) == 2 * sizeof(void*));
    // A delegate made without Bind tests false, and two of them compare equal.
    EXPECT_FALSE(IntSink{});
    EXPECT_EQ(IntSink{}, IntSink{});
}

TEST(Delegate, CallsTheBoundMemberFunctionOnItsInstance) {
    Counter a, b;
    const auto addToA = IntSink::Bind<&Counter::Add>(&a);
    ASSERT_TRUE(addToA);
    addToA(3);
    addToA(4);
    EXPECT_EQ(a.total, 7);
    EXPECT_EQ(b.total, 0);
    EXPECT_EQ(IntSource::Bind<&Counter::Get>(&a)(), 7);
}

TEST(Delegate, ComparesByInstanceAndMemberFunction) {
    Counter a, b;
    EXPECT_EQ(IntSink::Bind<&Counter::Add>(&a), IntSink::Bind<&Counter::Add>(&a));
    EXPECT_NE(IntSink::Bind<&Counter::Add>(&a), IntSink::Bind<&Counter::Add>(&b));
    EXPECT_NE(IntSink::Bind<&Counter::Add>(&a), IntSink::Bind<&Counter::Subtract>(&a));
    EXPECT_NE(IntSink::Bind<&Counter::Add>(&a), IntSink{});
}

TEST(Delegate, BindsConstAndNoexceptMemberFunctions) {
    Counter a;
    a.total = 5;
    const Counter& view = a;
    const auto get = IntSource::Bind<&Counter::Get>(&view);
    EXPECT_EQ(get(), 5);
    EXPECT_EQ(IntSource::Bind<&Counter::Doubled>(&view)(), 10);
    // Same object and member function through a const or non-const pointer: the same delegate.
    EXPECT_EQ(get, IntSource::Bind<&Counter::Get>(&a));
}

TEST(Delegate, BindsBaseMembersThroughDerivedPointersWithTheSameIdentity) {
    Both both;
    both.tag = 9;
    const auto add = IntSink::Bind<&Counter::Add>(&both);
    // Add must land on the Counter part: were the unadjusted Both address used, the write could
    // hit Named's fields, so tag is checked as well.
    add(2);
    EXPECT_EQ(both.total, 2);
    EXPECT_EQ(both.tag, 9);
    EXPECT_EQ(IntSource::Bind<&Named::Tag>(&both)(), 9);
    EXPECT_EQ(add, IntSink::Bind<&Counter::Add>(static_cast<Counter*>(&both)));
    // The cast to Counter* comes before the one to void*, because a void pointer no longer adjusts
    // for the base.
    EXPECT_EQ(add.instance(), static_cast<const void*>(static_cast<Counter*>(&both)));
}

}  // namespace
