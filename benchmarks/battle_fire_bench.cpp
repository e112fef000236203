// Two arena soldiers of level 100 firing pooled bullets at each other through
// the physics for 10 simulated seconds per iteration (600 frames at 60 fps).
//
// Every time below is wall-clock time of World::Step calls, divided by the
// shots fired in them.
//
// Counters:
//   shots            shots fired per iteration (both soldiers)
//   allocs_per_shot  heap allocations per shot, stock warmed up beforehand
//   ns_per_shot      the whole iteration's time divided by its shots (frame
//                    loop, physics and drawing-free runtime included)
//   fire_ns_per_shot the same minus an identical world whose soldiers hold
//                    fire: what a shot adds (soldier, pool, bullet, and the
//                    physics of its flight)
//   physics_ns_per_shot  what a shot adds inside the physics simulation: the
//                    time PhysicsWorld::simulationSeconds() measured (its
//                    clock runs around the structure and pose sync, the
//                    sweeps, Bullet's step and the write-back, and stops
//                    before the contact calls), firing world minus idle world
//   logic_ns_per_shot    fire_ns_per_shot minus physics_ns_per_shot: what a
//                    shot adds outside the simulation (firing routine, pool,
//                    activation, bullet set-up, contact calls and the
//                    hit, impact effect, the scheduled switch-off)
//   fire_allocs_per_shot  allocations per shot beyond those of the idle world's
//                    frames
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.hpp"
#include "bench_world.hpp"
#include "game/battle/battle_platform.hpp"
#include "game/flow/database.hpp"
#include "game/game_types.hpp"
#include "game/services/pooler.hpp"
#include "game/soldiers/soldier.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/physics_world.hpp"
#include "runtime/render/particle_effect.hpp"
#include "runtime/schema/content_library.hpp"

namespace {

constexpr int kLevel = 100;
constexpr int kFramesPerIteration = 600;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPoolStock = 256;

class FireWorld {
  public:
    explicit FireWorld(bool fire)
        : world_(std::make_unique<rt::World>(hm_bench::GameWorldOptions(folder_.path()))) {
        rt::World& w = *world_;

        std::vector<rt::Problem> problems;
        rt::GameObject& service = w.CreateObject("Pooler");
        service.SetActive(false);
        auto* pooler = service.AddComponent<Pooler>();
        ObjectPoolItem item;
        item.Tag = "Soldier Bullets";
        item.objectToPool = w.content().Template("bullet", problems)->ref();
        item.amountToPool = kPoolStock;
        item.Expandable = false;  // bullets switch themselves off: a pool that grew would grow for ever
        pooler->m_Pools.push_back(item);
        service.SetActive(true);

        a_ = AddSide(w, "A", {0, 0, 0}, true);
        b_ = AddSide(w, "B", {0, 0, 8}, false);
        if (fire) {
            a_->Attack(b_->RefAs<Soldier>());
            b_->Attack(a_->RefAs<Soldier>());
        }
    }
    FireWorld(const FireWorld&) = delete;
    FireWorld& operator=(const FireWorld&) = delete;

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world_->Step(kFrame);
    }
    double PhysicsSeconds() const {
        const auto* physics = world_->FindSystem<rt::PhysicsWorld>();
        return physics != nullptr ? physics->simulationSeconds() : 0.0;
    }
    uint64_t Shots() const { return a_->muzzleFlash->playCount() + b_->muzzleFlash->playCount(); }
    bool BothAlive() const { return a_->Health > 0 && b_->Health > 0; }

  private:
    static Soldier* AddSide(rt::World& w, const std::string& name, glm::vec3 position, bool isPlayer) {
        std::vector<rt::Problem> problems;
        rt::GameObject& object = w.CreateObject(name);
        object.SetActive(false);
        object.SetTag("BattlePlatform");
        object.transform().SetPosition(position);
        auto* platform = object.AddComponent<BattlePlatform>();
        platform->SetEnabled(false);  // no target choice: the two only shoot at each other
        platform->isPlayer = isPlayer;
        platform->levelValue = kLevel;
        rt::GameObject& copy = w.Instantiate(*w.content().Template("soldier", problems), &object.transform());
        auto* soldier = copy.GetComponent<Soldier>();
        platform->Soldiers = {soldier->RefAs<Soldier>()};
        object.SetActive(true);
        soldier->Unlock(kLevel,
                        SoldierTypeForLevel(kLevel, Database::Instance(w).GetTransformationLevelsData()));
        soldier->PrepareForBattle(platform);
        // Ten seconds of fire would kill a level-100 soldier many times over.
        soldier->MaxHealth = soldier->Health = 1 << 30;
        return soldier;
    }

    hm_bench::ScratchFolder folder_{"fire"};  // outlives the world
    std::unique_ptr<rt::World> world_;
    Soldier* a_ = nullptr;
    Soldier* b_ = nullptr;
};

struct RunTime {
    double seconds = 0;
    double physicsSeconds = 0;  // the part inside the physics simulation
    RunTime& operator+=(const RunTime& other) {
        seconds += other.seconds;
        physicsSeconds += other.physicsSeconds;
        return *this;
    }
};

RunTime TimedRun(FireWorld& world) {
    const double physicsBefore = world.PhysicsSeconds();
    const auto start = std::chrono::steady_clock::now();
    world.Run(kFramesPerIteration);
    RunTime t;
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.physicsSeconds = world.PhysicsSeconds() - physicsBefore;
    return t;
}

// The pool is one per process, so the idle world is measured and gone before
// the firing world is made.
struct IdleCost {
    RunTime time;
    double allocations = 0;
};

IdleCost IdleCostPerRun() {
    constexpr int kRuns = 5;
    FireWorld idle(false);
    idle.Run(kFramesPerIteration);
    IdleCost cost;
    const std::uint64_t before = hm_bench::AllocationCount();
    for (int i = 0; i < kRuns; ++i) cost.time += TimedRun(idle);
    cost.allocations = static_cast<double>(hm_bench::AllocationCount() - before) / kRuns;
    cost.time.seconds /= kRuns;
    cost.time.physicsSeconds /= kRuns;
    return cost;
}

void BM_BattleFirePool(benchmark::State& state) {
    const IdleCost idle = IdleCostPerRun();
    FireWorld fire(true);
    fire.Run(kFramesPerIteration);  // warm-up: the stock is handed out once and recycled from then on

    const uint64_t shotsBefore = fire.Shots();
    RunTime fired;
    const std::uint64_t before = hm_bench::AllocationCount();
    for (auto _ : state) fired += TimedRun(fire);
    const std::uint64_t allocations = hm_bench::AllocationCount() - before;
    const double shots = static_cast<double>(fire.Shots() - shotsBefore);
    const double iterations = static_cast<double>(state.iterations());
    if (shots > 0) {
        state.counters["allocs_per_shot"] = static_cast<double>(allocations) / shots;
        state.counters["ns_per_shot"] = fired.seconds * 1e9 / shots;
        state.counters["fire_allocs_per_shot"] =
            (static_cast<double>(allocations) - idle.allocations * iterations) / shots;
        const double fireSeconds = fired.seconds - idle.time.seconds * iterations;
        const double physicsSeconds = fired.physicsSeconds - idle.time.physicsSeconds * iterations;
        state.counters["fire_ns_per_shot"] = fireSeconds * 1e9 / shots;
        state.counters["physics_ns_per_shot"] = physicsSeconds * 1e9 / shots;
        state.counters["logic_ns_per_shot"] = (fireSeconds - physicsSeconds) * 1e9 / shots;
    }
    state.counters["shots"] = shots / iterations;
    if (!fire.BothAlive()) state.SkipWithError("a soldier died: the figures are not those of steady fire");
}
BENCHMARK(BM_BattleFirePool)->Unit(benchmark::kMillisecond);

}  // namespace
