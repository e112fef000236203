#pragma once
// Heap-allocation counting for the benchmarks.
//
// alloc_counter.cpp replaces the C allocator of the whole process (malloc,
// calloc, realloc, reallocarray, free, memalign, aligned_alloc,
// posix_memalign, valloc, pvalloc, forwarding to glibc's own) and every form of
// the global operator new and delete, which go through it. Each successful
// allocation adds one to a process-wide count, whoever makes it: the game,
// the C++ library, Bullet, Recast and Detour, C code. A realloc counts once
// whenever it returns a block (moved or grown in place). A benchmark reads the
// count before and after its timed loop:
//
//   const auto before = hm_bench::AllocationCount();
//   for (auto _ : state) { ... }
//   hm_bench::ReportAllocationsPerIteration(state, before, "allocs_per_raise");
//
// Allocations the optimiser removes (paired new-expressions may be elided
// since C++14) are not counted: they do not happen.
//
// The count is a relaxed atomic, so it also sees allocations made by other
// threads; the cost (one uncontended atomic add per allocation) is paid only
// by code that allocates.
#include <cstdint>

namespace benchmark {
class State;
}

namespace hm_bench {

// Successful heap allocations (any of the above) since the program started.
std::uint64_t AllocationCount();

// Sets state.counters[name] to the allocations per iteration since `before`.
// Call it right after the timed loop; it reads the count before it allocates.
void ReportAllocationsPerIteration(benchmark::State& state, std::uint64_t before, const char* name);

}  // namespace hm_bench
