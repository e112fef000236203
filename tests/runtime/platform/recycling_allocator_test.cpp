#include "runtime/platform/recycling_allocator.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/support/skip_on_web.hpp"

namespace rt {
namespace {

bool Aligned(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) % RecyclingAllocator::kAlignment == 0;
}

TEST(RecyclingAllocator, AFreedBlockServesTheNextRequestOfItsClassOnly) {
    RecyclingAllocator heap;
    void* a = heap.Allocate(100);  // the 128-byte class
    heap.Free(a);
    void* other = heap.Allocate(129);  // the 256-byte class: a fresh block
    EXPECT_NE(other, a);
    void* again = heap.Allocate(65);  // 128 again: the freed block
    EXPECT_EQ(again, a);
    EXPECT_EQ(heap.stats().requests, 3u);
    EXPECT_EQ(heap.stats().fresh, 2u);

    // Freed blocks come back last in, first out, and none is handed out twice.
    void* b = heap.Allocate(128);
    heap.Free(again);
    heap.Free(b);
    void* first = heap.Allocate(128);
    void* second = heap.Allocate(100);
    void* third = heap.Allocate(128);
    EXPECT_EQ(first, b);
    EXPECT_EQ(second, again);
    EXPECT_NE(third, b);
    EXPECT_NE(third, again);
    for (void* p : {other, first, second, third}) heap.Free(p);
}

// Each size fills its block to the end (the sanitiser build sees an overrun)
// and the block keeps malloc's alignment, which Detour's tile data and
// Bullet's own aligning rely on.
TEST(RecyclingAllocator, EverySizeGetsAWholeAlignedBlock) {
    RecyclingAllocator heap;
    const std::size_t sizes[] = {0,
                                 1,
                                 15,
                                 16,
                                 17,
                                 4096,
                                 4097,
                                 RecyclingAllocator::kLargestClass,
                                 RecyclingAllocator::kLargestClass + 1,
                                 3 * RecyclingAllocator::kLargestClass};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        for (int round = 0; round < 2; ++round) {  // fresh, then recycled
            auto* p = static_cast<unsigned char*>(heap.Allocate(size));
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(Aligned(p));
            std::memset(p, 0xAB, size);
            heap.Free(p);
        }
    }
    heap.Free(nullptr);
}

TEST(RecyclingAllocator, LargeBlocksGoBackToMallocAtOnce) {
    RecyclingAllocator heap;
    const std::size_t large = RecyclingAllocator::kLargestClass + 1;
    heap.Free(heap.Allocate(large));
    heap.Free(heap.Allocate(large));
    EXPECT_EQ(heap.stats().fresh, 2u);

    const std::size_t small = RecyclingAllocator::kLargestClass;
    heap.Free(heap.Allocate(small));
    heap.Free(heap.Allocate(small));
    EXPECT_EQ(heap.stats().fresh, 3u);
}

TEST(RecyclingAllocator, ThreadsShareItWithoutLosingBlocks) {
    HEXMARCH_SKIP_ON_WEB("built without threads: std::thread cannot start one");
    RecyclingAllocator heap;
    auto churn = [&heap] {
        std::vector<void*> held;
        for (int i = 0; i < 2000; ++i) {
            held.push_back(heap.Allocate(static_cast<std::size_t>(16 + i % 200)));
            std::memset(held.back(), i & 0xFF, 16);
            if (held.size() == 8) {
                for (void* p : held) heap.Free(p);
                held.clear();
            }
        }
        for (void* p : held) heap.Free(p);
    };
    std::thread a(churn), b(churn);
    a.join();
    b.join();
    EXPECT_EQ(heap.stats().requests, 4000u);
    // Each thread holds at most 8 blocks of one of the 5 classes at a time.
    EXPECT_LE(heap.stats().fresh, 2u * 8u * 5u);
}

}  // namespace
}  // namespace rt
