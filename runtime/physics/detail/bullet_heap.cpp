#include "runtime/physics/detail/bullet_heap.hpp"

#include <LinearMath/btAlignedAllocator.h>

namespace rt::detail {

namespace {

// Bullet's allocation hook is process-wide by nature, so the heap behind it is
// too. It is never destroyed: a world in a static object may give its blocks
// back late at exit. Bullet aligns within the blocks itself (it asks for the
// size plus the alignment), so the heap's own alignment is enough.
RecyclingAllocator& Heap() {
    static RecyclingAllocator* heap = new RecyclingAllocator();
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
