// One frame of a running arena battle: the shipped runner root, arena and
// battle platforms, five platforms choosing targets and driving their agents,
// exchanges of fire with pooled bullets in flight, and the physics. The
// soldiers are made too tough to die so that the battle never ends and the
// frames measured are all mid-battle.
//
// BM_BattleFrame/rebuild:0  the battle alone
// BM_BattleFrame/rebuild:1  the same with the arena's per-frame navigation rebuild on
//
// Counters:
//   allocs_per_frame   heap allocations per frame, after a warm-up of 20 s
//   fighting           share of frames with an exchange running (over 10 s after the timing)
//   bullets            bullets in flight per frame, on average (same span)
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "alloc_counter.hpp"
#include "bench_world.hpp"
#include "game/battle/battle_platform.hpp"
#include "game/battle/ending_manager.hpp"
#include "game/flow/event_manager.hpp"
#include "game/game_types.hpp"
#include "game/runner/player_platforms_controller.hpp"
#include "game/soldiers/bullet.hpp"
#include "game/soldiers/soldier.hpp"
#include "runtime/core/world.hpp"
#include "runtime/schema/json.hpp"
#include "runtime/schema/scene_builder.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 60 * 20;
constexpr int kSampleFrames = 60 * 10;

// The level: a finish line 6 units ahead of the squad, the arena beyond it,
// bullet pools that do not grow (bullets switch themselves off), a joystick.
constexpr const char* kLevel = R"json({
  "name": "Battle Bench",
  "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 20, 10], "rotation": [50, 0, 0]},
     "components": [{"type": "Camera"}]},
    {"name": "Pools", "components": [{"type": "Pooler", "fields": {"m_Pools": [
      {"Tag": "Soldier Bullets", "objectToPool": {"template": "bullet"}, "amountToPool": 256, "Expandable": false},
      {"Tag": "SpecialAttackBullets", "objectToPool": {"template": "bullet"}, "amountToPool": 8, "Expandable": false}]}}]},
    {"name": "Joystick", "components": [{"type": "Joystick", "fields": {"radius": 100}},
                                         {"type": "JoystickManager", "fields": {"joystickControl": "Joystick"}}]},
    {"template": "runner_root", "name": "Runner Root",
     "overrides": [
       {"component": "PlayerPlatformsController", "fields": {
          "BattleCamera": "Arena/Battle Camera",
          "PlayerBattlePlatform": "Runner Root/Battle/Player Battle Platform",
          "JoystickMovementController": "Runner Root/Battle/Player Battle Platform"}},
       {"object": "Player Platform", "component": "Platform", "fields": {"levelValue": 60}}],
     "children": [{"name": "Battle", "transform": {"position": [0, 0, 9]},
                   "children": [{"template": "player_battle_platform"}]}]},
    {"name": "Finish", "tag": "Finish", "transform": {"position": [0, 1, 6]},
     "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [20, 4, 1]}}]},
    {"template": "arena", "name": "Arena", "transform": {"position": [0, 0, 40]}}
  ]
})json";

class BattleWorld {
  public:
    explicit BattleWorld(bool rebuild)
        : world_(std::make_unique<rt::World>(hm_bench::GameWorldOptions(folder_.path()))) {
        rt::World& w = *world_;
        if (!rt::LoadSceneJson(w, "Battle Bench", rt::Json::parse(kLevel)))
            throw std::runtime_error("level not loaded");
        arena_ = w.FindObjectOfType<EndingManager>(true);
        player_ = w.FindObjectOfType<PlayerPlatformsController>(true)->PlayerBattlePlatform.get();
        w.Step(kFrame);
        EventManager::startMovement.Raise();
        // Over the finish line: the enemies are placed, then the squad boards
        // (its soldier is prepared then). Each is made tough as soon as it is set up.
        RunUntil([this] { return arena_->battlePlatforms.size() == 4; });
        for (BattlePlatform* p : Platforms()) Toughen(*p);
        RunUntil([this] { return player_->gameObject().activeSelf(); });
        Toughen(*player_);
        Run(60 * 3);  // the enemies have started
        if (!StillFive()) throw std::runtime_error("the battle did not start with five platforms");
        if (rebuild) EventManager::UpdateNavMesh.Raise(true);
        Run(kWarmUpFrames);
    }
    BattleWorld(const BattleWorld&) = delete;
    BattleWorld& operator=(const BattleWorld&) = delete;

    void Step() { world_->Step(kFrame); }
    template <class F>
    void RunUntil(F done) {
        for (int i = 0; i < 60 * 10 && !done(); ++i) Step();
        if (!done()) throw std::runtime_error("the level did not reach the battle");
    }
    static void Toughen(BattlePlatform& p) {
        Soldier& s = *p.Soldiers.front();
        s.MaxHealth = s.Health = 1 << 30;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }
    std::vector<BattlePlatform*> Platforms() const {
        std::vector<BattlePlatform*> out;
        if (player_->gameObject().activeSelf()) out.push_back(player_);
        for (const auto& e : arena_->battlePlatforms) out.push_back(e.get());
        return out;
    }
    bool AnyFighting() const {
        for (BattlePlatform* p : Platforms())
            if (p->isFighting) return true;
        return false;
    }
    int BulletsInFlight() const {
        int n = 0;
        for (const auto& o : world_->FindObjectsOfType<Bullet>()) n += o->Target ? 1 : 0;
        return n;
    }
    bool StillFive() const { return arena_->battlePlatforms.size() == 4 && !arena_->gameEnded; }

  private:
    hm_bench::ScratchFolder folder_{"battle"};  // outlives the world
    std::unique_ptr<rt::World> world_;
    EndingManager* arena_ = nullptr;
    BattlePlatform* player_ = nullptr;
};

void BM_BattleFrame(benchmark::State& state) {
    BattleWorld world(state.range(0) != 0);
    const std::uint64_t before = hm_bench::AllocationCount();
    for (auto _ : state) world.Step();
    hm_bench::ReportAllocationsPerIteration(state, before, "allocs_per_frame");

    int fighting = 0;
    int bullets = 0;
    for (int i = 0; i < kSampleFrames; ++i) {
        world.Step();
        fighting += world.AnyFighting() ? 1 : 0;
        bullets += world.BulletsInFlight();
    }
    state.counters["fighting"] = static_cast<double>(fighting) / kSampleFrames;
    state.counters["bullets"] = static_cast<double>(bullets) / kSampleFrames;
    if (!world.StillFive())
        state.SkipWithError("a platform left the battle: the frames measured were not all mid-battle");
}
BENCHMARK(BM_BattleFrame)->ArgName("rebuild")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
