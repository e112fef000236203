// Navigation rebuild in the arena: a 40 by 40 m floor with a dozen box
// obstacles, built for agents of radius 0.5 at 0.3 m cells. Each iteration
// moves one obstacle a little, as the arena ground's animation does, then
// rebuilds: BM_NavMeshRebuildArena redoes only what the move touched,
// BM_NavMeshFullBuildArena (the baseline) builds the whole surface again.
// BM_NavMeshRebuildArenaUnchanged rebuilds with nothing moved, as the arena
// does every frame while its animation runs and its sources stand still.
//
// Counters:
//   allocs_per_build  heap allocations made by the build call, per iteration
//   tiles_rebuilt     tiles built again per iteration
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.hpp"
#include "runtime/core/world.hpp"
#include "runtime/core/world_options.hpp"
#include "runtime/navigation/nav_mesh_source.hpp"
#include "runtime/navigation/nav_mesh_surface.hpp"

namespace {

struct ObstaclePlacement {
    float x, z, sizeX, sizeZ;
};

constexpr ObstaclePlacement kObstacles[] = {
    {-12, -12, 2, 2},   {-4, -13, 3, 1.5f},   {5, -11, 1.5f, 3},   {13, -12, 2, 2},
    {-13, -3, 1.5f, 4}, {-5, -2, 2.5f, 2.5f}, {6, 2, 3, 1.5f},     {12, -3, 2, 3},
    {-11, 9, 3, 2},     {-2, 11, 2, 2},       {7, 10, 1.5f, 2.5f}, {14, 12, 2.5f, 2},
};
constexpr int kObstacleCount = static_cast<int>(std::size(kObstacles));
constexpr float kStep = 0.1f;  // metres per move

class Arena {
  public:
    Arena()
        : folder_(std::filesystem::temp_directory_path() /
                  ("hexmarch-bench-nav-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        rt::WorldOptions options;
        options.contentRoot = folder_;
        options.platform.dataFolder = folder_;
        world_ = std::make_unique<rt::World>(std::move(options));
        rt::GameObject& arena = world_->CreateObject("Arena");
        surface_ = arena.AddComponent<rt::NavMeshSurface>();
        surface_->cellSize = 0.3f;
        surface_->agentRadius = 0.5f;
        Add(arena, {0, -0.5f, 0}, {40, 1, 40}, rt::NavMeshSourceKind::Walkable);
        for (const ObstaclePlacement& o : kObstacles)
            obstacles_.push_back(
                &Add(arena, {o.x, 0.75f, o.z}, {o.sizeX, 1.5f, o.sizeZ}, rt::NavMeshSourceKind::Obstacle));
        surface_->BuildNavMesh();
    }
    ~Arena() {
        world_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // Obstacles take turns; each slides back and forth along x.
    void MoveOneObstacle() {
        const int index = moves_ % kObstacleCount;
        const float direction = (moves_ / kObstacleCount) % 2 == 0 ? 1.0f : -1.0f;
        rt::Transform& t = obstacles_[static_cast<size_t>(index)]->transform();
        t.SetPosition(t.position() + glm::vec3(direction * kStep, 0, 0));
        ++moves_;
    }
    rt::NavMeshSurface& surface() { return *surface_; }

  private:
    rt::NavMeshSource& Add(rt::GameObject& parent, const glm::vec3& centre, const glm::vec3& size,
                           rt::NavMeshSourceKind kind) {
        rt::GameObject& o = world_->CreateObject("Source", &parent.transform());
        o.transform().SetPosition(centre);
        auto& source = *o.AddComponent<rt::NavMeshSource>();
        source.size = size;
        source.kind = kind;
        return source;
    }

    std::filesystem::path folder_;
    std::unique_ptr<rt::World> world_;
    rt::NavMeshSurface* surface_ = nullptr;
    std::vector<rt::NavMeshSource*> obstacles_;
    int moves_ = 0;
};

// Per-iteration times, so the median reads what a typical frame pays.
class IterationTimes {
  public:
    void Start() { start_ = std::chrono::steady_clock::now(); }
    void Stop() {
        times_.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_).count());
    }
    void Report(benchmark::State& state) {
        if (times_.empty()) return;
        std::sort(times_.begin(), times_.end());
        state.counters["median_us"] = times_[times_.size() / 2];
        state.counters["p90_us"] = times_[times_.size() * 9 / 10];
        state.counters["max_us"] = times_.back();
    }

  private:
    std::chrono::steady_clock::time_point start_;
    std::vector<double> times_;
};

template <void (rt::NavMeshSurface::*Build)(), bool kMove = true>
void RunArena(benchmark::State& state) {
    Arena arena;
    IterationTimes times;
    double rebuilt = 0;
    double allocations = 0;
    for (auto _ : state) {
        times.Start();
        if (kMove) arena.MoveOneObstacle();
        // The build alone: the time records around it grow as they please.
        const std::uint64_t before = hm_bench::AllocationCount();
        (arena.surface().*Build)();
        allocations += static_cast<double>(hm_bench::AllocationCount() - before);
        times.Stop();
        rebuilt += arena.surface().lastBuild().tilesRebuilt;
    }
    const rt::NavMeshBuildReport& report = arena.surface().lastBuild();
    if (!report.succeeded) state.SkipWithError("the build failed");
    times.Report(state);
    state.counters["allocs_per_build"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    state.counters["tiles_rebuilt"] = benchmark::Counter(rebuilt, benchmark::Counter::kAvgIterations);
    state.counters["tiles"] = report.tileCount;
    state.counters["polygons"] = report.polygonCount;
}

void BM_NavMeshRebuildArena(benchmark::State& state) { RunArena<&rt::NavMeshSurface::BuildNavMesh>(state); }
BENCHMARK(BM_NavMeshRebuildArena)->Unit(benchmark::kMicrosecond);

void BM_NavMeshRebuildArenaUnchanged(benchmark::State& state) {
    RunArena<&rt::NavMeshSurface::BuildNavMesh, false>(state);
}
BENCHMARK(BM_NavMeshRebuildArenaUnchanged)->Unit(benchmark::kMicrosecond);

void BM_NavMeshFullBuildArena(benchmark::State& state) {
    RunArena<&rt::NavMeshSurface::BuildNavMeshFromScratch>(state);
}
BENCHMARK(BM_NavMeshFullBuildArena)->Unit(benchmark::kMicrosecond);

}  // namespace
