#include "runtime/navigation/detail/navigation_heap.hpp"

#include <DetourAlloc.h>
#include <RecastAlloc.h>

#include "runtime/platform/recycling_allocator.hpp"

namespace rt::detail {

namespace {

// The libraries' allocation hooks are process-wide by nature, so the heap
// behind them is too. It is never destroyed: a mesh in a static object may
// give its blocks back late at exit.
RecyclingAllocator& Heap() {
    static RecyclingAllocator* heap = new RecyclingAllocator();
    return *heap;
}

void* RecastAllocate(size_t size, rcAllocHint) { return Heap().Allocate(size); }
void* DetourAllocate(size_t size, dtAllocHint) { return Heap().Allocate(size); }
void HeapFree(void* p) { Heap().Free(p); }

}  // namespace

void UseNavigationHeap() {
    static const bool installed = [] {
        Heap();
        rcAllocSetCustom(&RecastAllocate, &HeapFree);
        dtAllocSetCustom(&DetourAllocate, &HeapFree);
        return true;
    }();
    (void)installed;
}

RecyclingAllocator::Stats NavigationHeapStats() { return Heap().stats(); }

}  // namespace rt::detail
