// Event-bus raise: rt::Action<int> with four handlers on four objects, beside
// the usual alternative, a std::vector<std::function<void(int)>> copied per
// raise to get the same snapshot rule.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "alloc_counter.hpp"
#include "runtime/core/event_entry.hpp"

namespace {

// Both benchmarks send the repeating values 0 to 7 to four accumulators, so their times and
// allocs_per_raise compare dispatch alone. Handlers are set up before the allocation count is
// first read, which keeps setup out of the figure.
struct Accumulator {
    std::int64_t total = 0;
    void Add(int value) {
        total += value;
        // Forces the running total to be materialised on each call, so the compiler can't merge or
        // drop additions.
        benchmark::DoNotOptimize(total);
    }
};

constexpr int kHandlers = 4;

void BM_EventBusRaise(benchmark::State& state) {
    std::array<Accumulator, kHandlers> sinks{};
    rt::Action<int> entry;
    // Registration takes the address of each sink, so the loop must bind by reference; a copy
    // would dangle.
    for (Accumulator& sink : sinks) entry.Register<&Accumulator::Add>(&sink);

    int value = 0;
    const std::uint64_t before = hm_bench::AllocationCount();
    for (auto _ : state) {
        entry.Raise(value++ & 7);
    }
    hm_bench::ReportAllocationsPerIteration(state, before, "allocs_per_raise");
    benchmark::DoNotOptimize(sinks);
    for (Accumulator& sink : sinks) entry.Unregister<&Accumulator::Add>(&sink);
}
BENCHMARK(BM_EventBusRaise);

void BM_EventBusRaiseBaseline(benchmark::State& state) {
    std::array<Accumulator, kHandlers> sinks{};
    std::vector<std::function<void(int)>> handlers;
    for (Accumulator& sink : sinks) handlers.emplace_back([&sink](int v) { sink.Add(v); });

    int value = 0;
    const std::uint64_t before = hm_bench::AllocationCount();
    for (auto _ : state) {
        // Copied inside the timed loop on purpose: the vector's new buffer is part of each raise's
        // cost, and changes to handlers during a raise wouldn't disturb the iteration.
        const std::vector<std::function<void(int)>> snapshot = handlers;
        const int argument = value++ & 7;
        for (const auto& handler : snapshot) handler(argument);
    }
    hm_bench::ReportAllocationsPerIteration(state, before, "allocs_per_raise");
    benchmark::DoNotOptimize(sinks);
}
BENCHMARK(BM_EventBusRaiseBaseline);

}  // namespace
