#include "runtime/physics/detail/bullet_heap.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <bit>
#include <cstddef>
#include <mutex>

namespace rt::detail {

namespace {

// Bullet's arrays (a compound pair's child algorithms, a pair's manifolds)
// reach a new high now and then deep into a battle. When a size class runs
// dry it is given as many blocks again as it has had, so each class grows by
// doubling, like a vector, and a new high rarely reaches malloc.
class GrowingHeap {
  public:
    void* Allocate(size_t size) {
        const uint64_t freshBefore = heap_.stats().fresh;
        void* p = heap_.Allocate(size);
        if (p != nullptr && size <= RecyclingAllocator::kLargestClass && heap_.stats().fresh != freshBefore)
            Grow(size);
        return p;
    }
    void Free(void* p) { heap_.Free(p); }
    RecyclingAllocator::Stats stats() const { return heap_.stats(); }

  private:
    struct Spare {
        Spare* next;
    };
    void Grow(size_t size) {
        std::lock_guard lock(mutex_);
        size_t& made = made_[std::countr_zero(std::bit_ceil(
            size < RecyclingAllocator::kSmallestClass ? RecyclingAllocator::kSmallestClass : size))];
        const size_t extra = ++made;
        // Held in a list through the blocks themselves (each has room for a pointer), then all given back.
        Spare* spares = nullptr;
        for (size_t i = 0; i < extra; ++i) {
            void* block = heap_.Allocate(size);
            if (block == nullptr) break;
            spares = ::new (block) Spare{spares};
            ++made;
        }
        while (spares != nullptr) {
            Spare* next = spares->next;
            heap_.Free(spares);
            spares = next;
        }
    }

    RecyclingAllocator heap_;
    std::mutex mutex_;
    size_t made_[64] = {};  // blocks made so far, by size class
};

// Bullet's allocation hook is process-wide by nature, so the heap behind it is
// too. It is never destroyed: a world in a static object may give its blocks
// back late at exit. Bullet aligns within the blocks itself (it asks for the
// size plus the alignment), so the heap's own alignment is enough.
GrowingHeap& Heap() {
    static GrowingHeap* heap = new GrowingHeap();
    return *heap;
}

void* HeapAllocate(size_t size) { return Heap().Allocate(size); }
void HeapFree(void* p) { Heap().Free(p); }

}  // namespace

void UseBulletHeap() {
    static const bool installed = [] {
        Heap();
        btAlignedAllocSetCustom(&HeapAllocate, &HeapFree);
        return true;
    }();
    (void)installed;
}

RecyclingAllocator::Stats BulletHeapStats() { return Heap().stats(); }

}  // namespace rt::detail
