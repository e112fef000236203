/*
 * Checks that freed coroutine frames are kept by size class and handed out again. Two tests call
 * the allocator directly, and the third drives real routines through a world, so frames are
 * recycled by starting and stopping them. Sizes passed to a free match those of the allocation.
 */
#include "runtime/core/routine_frame_pool.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/core/routine.hpp"
#include "runtime/core/world.hpp"
#include "tests/support/test_world.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

using rt::detail::AllocateRoutineFrame;
using rt::detail::CachedRoutineFrames;
using rt::detail::FreeRoutineFrame;
using rt::detail::kRoutineFrameGranule;
using rt::detail::kRoutineFrameLargest;
using rt::detail::kRoutineFramesKeptPerClass;

TEST(RoutineFramePool, AFreedFrameComesBackForItsSizeClassOnly) {
    void* frame = AllocateRoutineFrame(100);
    // Read just before the free, so frames already cached in this class do not disturb the count.
    const size_t cached = CachedRoutineFrames(100);
    FreeRoutineFrame(frame, 100);
    EXPECT_EQ(CachedRoutineFrames(100), cached + 1);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(__asan_address_is_poisoned(frame))
        << "a routine resumed after its frame was freed must be caught";
#endif

    void* larger = AllocateRoutineFrame(100 + kRoutineFrameGranule);
    EXPECT_NE(larger, frame) << "another size class";
    void* same = AllocateRoutineFrame(128);  // 100 and 128 share a class
    EXPECT_EQ(same, frame);
    static_cast<char*>(same)[127] = 1;  // the whole class size is usable
    FreeRoutineFrame(same, 128);
    FreeRoutineFrame(larger, 100 + kRoutineFrameGranule);
}

TEST(RoutineFramePool, KeepsABoundedNumberPerClassAndNoneOfTheLargest) {
    constexpr size_t kSize = 3 * kRoutineFrameGranule;
    std::vector<void*> frames;
    // The frames must be live together: freeing inside this loop would pass one block round and
    // never exceed the limit.
    for (size_t i = 0; i < kRoutineFramesKeptPerClass + 8; ++i) frames.push_back(AllocateRoutineFrame(kSize));
    for (void* f : frames) FreeRoutineFrame(f, kSize);
    EXPECT_EQ(CachedRoutineFrames(kSize), kRoutineFramesKeptPerClass);

    // One byte past the largest size, so the free must leave nothing cached.
    void* big = AllocateRoutineFrame(kRoutineFrameLargest + 1);
    FreeRoutineFrame(big, kRoutineFrameLargest + 1);
    EXPECT_EQ(CachedRoutineFrames(kRoutineFrameLargest + 1), 0u);
}

class Counter : public rt::Component {
  public:
    std::vector<int> seen;
    rt::Routine Count(int from) {
        // n is the routine's own state, so leftovers in a recycled frame would show as wrong
        // numbers in seen.
        int n = from;
        while (true) {
            seen.push_back(n++);
            co_await rt::NextFrame{};
        }
    }
};

TEST(RoutineFramePool, ARoutineInARecycledFrameStartsAfresh) {
    hm_test::TestWorld tw;
    auto* c = tw->CreateObject("c").AddComponent<Counter>();
    const rt::RoutineId first = c->StartRoutine(c->Count(10));
    // Two frames give two values, 10 and 11, and leave the endless loop suspended.
    tw.Frames(2);
    c->StopRoutine(first);  // destroyed mid-wait: its frame goes back to the cache
    c->StartRoutine(c->Count(100));
    tw.Frames(2);
    EXPECT_EQ(c->seen, (std::vector<int>{10, 11, 100, 101}))
        << "the stopped one stays stopped, the new one counts from its own start";
}

}  // namespace
