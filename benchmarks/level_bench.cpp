// Whole shipped levels.
//
// BM_HeadlessLevel/N   level scene N played by the careful built-in player,
//                      from its load to the end of its battle, on the virtual
//                      clock at 60 frames per second. Counter:
//                        game_s_per_wall_s  seconds of game time per second of
//                                           wall time (goal: at least 1000)
// BM_LevelLoad/N/cold  loading level scene N: its objects built from their
//                      templates, then the first frame, which wakes the
//                      physics bodies and starts the build of the arena's
//                      navigation surface on a worker; the timing waits for
//                      that build to be in place. cold:0 reuses the
//                      templates read before (the next level or a retry);
//                      cold:1 starts from a fresh world, so every template
//                      file is read and built too.
//                      Goal: 20 ms at most.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/headless/autoplay_player.hpp"
#include "app/headless/headless_app.hpp"
#include "bench_world.hpp"
#include "game/flow/event_manager.hpp"
#include "game/game_types.hpp"
#include "runtime/core/world.hpp"
#include "runtime/core/world_options.hpp"
#include "runtime/navigation/nav_mesh_surface.hpp"
#include "runtime/navigation/navigation_system.hpp"

namespace {

using hm_bench::ScratchFolder;

std::unique_ptr<rt::World> MakeWorld(const std::filesystem::path& data, uint64_t seed) {
    rt::WorldOptions options = hm_bench::GameWorldOptions(data);
    options.platform.seed = seed;
    options.platform.echoLog = false;
    return std::make_unique<rt::World>(std::move(options));
}

std::string SceneName(int64_t n) { return "Level " + std::to_string(n); }

// Notices the end of the battle on the event bus.
struct EndWatch {
    bool ended = false;
    void OnGameEnded(bool) { ended = true; }
    EndWatch() { EventManager::GameEnded.Register<&EndWatch::OnGameEnded>(this); }
    ~EndWatch() { EventManager::GameEnded.Unregister<&EndWatch::OnGameEnded>(this); }
    EndWatch(const EndWatch&) = delete;
    EndWatch& operator=(const EndWatch&) = delete;
};

void BM_HeadlessLevel(benchmark::State& state) {
    ScratchFolder data("level");
    const std::string scene = SceneName(state.range(0));
    constexpr int64_t kFrameLimit = 60 * 60 * 5;
    int64_t frames = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        std::unique_ptr<rt::World> world = MakeWorld(data.path(), seed);
        AutoPlayer player(*world, AutoPlayer::Style::Careful, seed++);
        EndWatch watch;
        if (!world->LoadSceneNow(scene)) throw std::runtime_error(scene + " did not load");
        int64_t frame = 0;
        for (; frame < kFrameLimit && !watch.ended; ++frame) {
            world->input().SetFrame(player.NextFrame());
            world->Step(kHeadlessFrameSeconds);
        }
        if (!watch.ended) throw std::runtime_error(scene + " did not end within five minutes of game time");
        frames += frame;
    }
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(frames) * kHeadlessFrameSeconds, benchmark::Counter::kIsRate);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeadlessLevel)->Arg(1)->Arg(7)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LevelLoad(benchmark::State& state) {
    ScratchFolder data("level");
    const std::string scene = SceneName(state.range(0));
    const bool cold = state.range(1) != 0;
    // The surfaces build in the background: a load is done once they are in place.
    auto load = [&](rt::World& w) {
        if (!w.LoadSceneNow(scene)) throw std::runtime_error(scene + " did not load");
        w.Step(kHeadlessFrameSeconds);
        for (rt::NavMeshSurface* surface : w.System<rt::NavigationSystem>().surfaces()) surface->AwaitBuild();
    };
    std::unique_ptr<rt::World> world = MakeWorld(data.path(), 1);
    load(*world);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            world.reset();
            state.ResumeTiming();
            world = MakeWorld(data.path(), 1);
        }
        load(*world);
    }
}
BENCHMARK(BM_LevelLoad)
    ->ArgNames({"level", "cold"})
    ->Args({1, 0})
    ->Args({12, 0})
    ->Args({12, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
