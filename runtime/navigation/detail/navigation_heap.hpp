#pragma once
#include "runtime/platform/recycling_allocator.hpp"

namespace rt::detail {

// Puts Recast's and Detour's allocations on a recycling heap, so a tile built
// again every frame reuses the blocks of the build before. Idempotent and
// thread-safe; it must run before the first Recast or Detour allocation (a
// block from the libraries' default allocator cannot be freed by it), which
// is why every builder calls it.
void UseNavigationHeap();

// What Recast and Detour asked of the heap so far, and how much reached malloc.
RecyclingAllocator::Stats NavigationHeapStats();

}  // namespace rt::detail
