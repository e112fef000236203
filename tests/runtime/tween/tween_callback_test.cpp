/*
 * Checks the callable wrapper that tweens use for their callbacks: where it stores a capture, how
 * it moves, and when it lets go. CheckRunsMovesAndReleases takes a factory and follows one
 * callback through three owners, using the use count of a captured shared pointer to see how many
 * copies exist. The remaining tests cover empty callables and several completions on one tween.
 */
#include "runtime/tween/tween_callback.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "runtime/core/ref.hpp"
#include "runtime/core/world.hpp"
#include "runtime/tween/tween.hpp"
#include "tests/support/test_world.hpp"

namespace {

// Runs the callback held by `make`'s result, moves it, runs it again, and
// checks the captured state is alive exactly as long as a callback holds it.
template <class Make>
void CheckRunsMovesAndReleases(Make make, bool expectInline) {
    auto calls = std::make_shared<int>(0);
    {
        rt::TweenCallback first = make(calls);
        // One owner is this function, the other is the capture; a stray copy would show as 3.
        EXPECT_EQ(calls.use_count(), 2);
        EXPECT_EQ(first.storedInline(), expectInline);
        first();
        rt::TweenCallback second = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_EQ(calls.use_count(), 2) << "a move neither copies nor drops the capture";
        second();
        EXPECT_EQ(*calls, 2);
        rt::TweenCallback third;
        // After this only third holds the capture, so clearing it must bring the count down to 1
        // before the block ends.
        third = std::move(second);
        third = nullptr;
        EXPECT_EQ(calls.use_count(), 1) << "cleared: the capture is released";
    }
    EXPECT_EQ(calls.use_count(), 1);
}

TEST(TweenCallback, SmallCapturesStayInsideLargeOnesGoToTheHeap) {
    // A weak reference and a pointer: what a tween's completion usually captures.
    CheckRunsMovesAndReleases(
        [](std::shared_ptr<int> calls) {
            // The shared pointer is there for counting; the weak reference and the pointer bring
            // the capture to a realistic size.
            return rt::TweenCallback(
                [calls, self = rt::Ref<int>(calls), extra = static_cast<void*>(nullptr)] {
                    ++*calls;
                    (void)self;
                    (void)extra;
                });
        },
        true);
    CheckRunsMovesAndReleases(
        [](std::shared_ptr<int> calls) {
            // Twice the inline size cannot fit whatever kInlineBytes is set to. The bytes are
            // zero, so each call still adds 1 and the shared check for 2 calls holds.
            std::array<char, 2 * rt::TweenCallback::kInlineBytes> padding{};
            return rt::TweenCallback([calls, padding] { *calls += 1 + padding[0]; });
        },
        false);
    CheckRunsMovesAndReleases(
        [](std::shared_ptr<int> calls) {
            // Inline refers to the std::function object itself; where that keeps its own capture
            // is not checked here.
            return rt::TweenCallback(std::function<void()>([calls] { ++*calls; }));
        },
        true);
}

TEST(TweenCallback, AnEmptyFunctionOrPointerMakesAnEmptyCallback) {
    // Calling an empty std::function throws, so it must turn into an empty callback that callers
    // can test for, not into a filled one that fails when run.
    EXPECT_FALSE(rt::TweenCallback(std::function<void()>()));
    void (*none)() = nullptr;
    EXPECT_FALSE(rt::TweenCallback(none));
    EXPECT_FALSE(rt::TweenCallback());
}

TEST(TweenCallback, CompletionsAddedTogetherRunInOrderOnce) {
    hm_test::TestWorld tw;
    rt::GameObject& o = tw->CreateObject("o");
    std::vector<int> order;
    std::array<char, 2 * rt::TweenCallback::kInlineBytes> big{};
    // Later completions are added to earlier ones and do not replace them. The middle one is too
    // large for inline storage, so the chain mixes both kinds.
    rt::tween::MoveX(o.transform(), 1.0f, 0.1f)
        .OnComplete([&order] { order.push_back(1); })
        .OnComplete([&order, big] { order.push_back(2 + big[0]); })
        .OnComplete([&order] { order.push_back(3); });
    // Runs well past the 0.1 s tween, so a completion that ran twice would show up in the list.
    tw.Frames(20);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
