#pragma once
#include "runtime/platform/recycling_allocator.hpp"

namespace rt::detail {

// Puts Bullet's allocations on a recycling heap, so bodies, shapes and
// collision algorithms that come and go with pooled objects reuse the blocks
// of those before them. Idempotent and thread-safe; it must run before the
// first Bullet allocation (a block from Bullet's default allocator cannot be
// freed by it), which is why every scene calls it first.
void UseBulletHeap();

// What Bullet asked of the heap so far, and how much of it reached malloc.
RecyclingAllocator::Stats BulletHeapStats();

}  // namespace rt::detail
