// Tween step cost: 1,000 running tweens advanced one frame, beside a baseline
// that moves the same transforms with the same arithmetic written by hand, and
// the same thousand tweens as steps of 250 looping sequences. Each reports its
// heap allocations per frame, which must be 0 in steady state.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "alloc_counter.hpp"
#include "bench_world.hpp"
#include "runtime/core/world.hpp"
#include "runtime/core/world_options.hpp"
#include "runtime/tween/tween.hpp"
#include "runtime/tween/tween_system.hpp"

namespace {

constexpr int kTweens = 1000;
constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<rt::World> MakeWorld(const hm_bench::ScratchFolder& data) {
    rt::WorldOptions options;
    options.contentRoot = HEXMARCH_CONTENT_DIR;
    options.platform.dataFolder = data.path();
    return std::make_unique<rt::World>(std::move(options));
}

std::vector<rt::Transform*> MakeObjects(rt::World& world, int count) {
    std::vector<rt::Transform*> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(&world.CreateObject("o").transform());
    return out;
}

// The kinds the game uses most: local moves, one-axis world moves, scales, value counters.
void StartTween(rt::World& world, rt::Transform& t, int i, float& sink) {
    const float f = static_cast<float>(i % 17);
    switch (i % 4) {
        case 0: rt::tween::MoveLocal(t, {f, 1, -f}, 1.0f).SetLoops(-1); break;
        case 1: rt::tween::MoveX(t, f, 0.75f).SetEase(rt::Ease::Linear).SetLoops(-1); break;
        case 2: rt::tween::Scale(t, 1.3f, 0.5f).SetEase(rt::Ease::InOutQuad).SetLoops(-1); break;
        default: rt::tween::Value(world, 0.0f, f, 1.25f, [&sink](float v) { sink += v; }).SetLoops(-1); break;
    }
}

void BM_TweenUpdate(benchmark::State& state) {
    hm_bench::ScratchFolder data("tween");
    auto world = MakeWorld(data);
    std::vector<rt::Transform*> objects = MakeObjects(*world, kTweens);
    float sink = 0;
    for (int i = 0; i < kTweens; ++i) StartTween(*world, *objects[static_cast<size_t>(i)], i, sink);
    rt::TweenSystem& system = world->System<rt::TweenSystem>();
    system.TweenStep(kFrame);  // first step: every tween reads its start values
    system.TweenStep(kFrame);

    const std::uint64_t before = hm_bench::AllocationCount();
    for (auto _ : state) {
        system.TweenStep(kFrame);
        benchmark::ClobberMemory();
    }
    hm_bench::ReportAllocationsPerIteration(state, before, "allocs_per_frame");
    benchmark::DoNotOptimize(sink);
    state.counters["tweens"] = static_cast<double>(system.runningCount());
}
BENCHMARK(BM_TweenUpdate)->Unit(benchmark::kMicrosecond);

// The same motion without the tween system: what the arithmetic and the
// transform writes cost on their own.
void BM_TweenUpdateBaseline(benchmark::State& state) {
    hm_bench::ScratchFolder data("tween");
    auto world = MakeWorld(data);
    std::vector<rt::Transform*> objects = MakeObjects(*world, kTweens);
    struct Plain {
        rt::Transform* t;
        glm::vec3 from, to;
        float duration, elapsed;
    };
    std::vector<Plain> plain;
    for (int i = 0; i < kTweens; ++i) {
        const float f = static_cast<float>(i % 17);
        plain.push_back({objects[static_cast<size_t>(i)], glm::vec3(0), glm::vec3(f, 1, -f), 1.0f, 0.0f});
    }
    const std::uint64_t before = hm_bench::AllocationCount();
    for (auto _ : state) {
        for (Plain& p : plain) {
            p.elapsed += kFrame;
            if (p.elapsed >= p.duration) p.elapsed -= p.duration;
            const float u = p.elapsed / p.duration;
            const float e = u * (2.0f - u);
            p.t->SetLocalPosition(p.from * (1.0f - e) + p.to * e);
        }
        benchmark::ClobberMemory();
    }
    hm_bench::ReportAllocationsPerIteration(state, before, "allocs_per_frame");
}
BENCHMARK(BM_TweenUpdateBaseline)->Unit(benchmark::kMicrosecond);

// 1,000 tweens as the steps of 250 endlessly looping four-step sequences
// (a patrol's shape), with a callback per pass: passes wrap and restart.
void BM_TweenSequenceUpdate(benchmark::State& state) {
    hm_bench::ScratchFolder data("tween");
    auto world = MakeWorld(data);
    std::vector<rt::Transform*> objects = MakeObjects(*world, kTweens / 4);
    int passes = 0;
    for (rt::Transform* t : objects) {
        rt::tween::Sequence(*world)
            .Append(rt::tween::MoveX(*t, 5.0f, 0.25f).SetEase(rt::Ease::Linear))
            .Append(rt::tween::MoveX(*t, -5.0f, 0.25f).SetEase(rt::Ease::Linear))
            .Join(rt::tween::Scale(*t, 1.2f, 0.125f))
            .Append(rt::tween::MoveLocalY(*t, 1.0f, 0.25f))
            .AppendCallback([&passes] { ++passes; })
            .SetLoops(-1);
    }
    rt::TweenSystem& system = world->System<rt::TweenSystem>();
    system.TweenStep(kFrame);
    for (int i = 0; i < 120; ++i) system.TweenStep(kFrame);  // well into later passes

    const std::uint64_t before = hm_bench::AllocationCount();
    for (auto _ : state) {
        system.TweenStep(kFrame);
        benchmark::ClobberMemory();
    }
    hm_bench::ReportAllocationsPerIteration(state, before, "allocs_per_frame");
    benchmark::DoNotOptimize(passes);
}
BENCHMARK(BM_TweenSequenceUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
