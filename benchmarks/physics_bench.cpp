// One physics step of an arena battle: five dynamic platforms (a cylinder of
// radius 1.5 with a soldier's capsule on it, as in the battle-platform
// template) steered into each other, 100 small fast bullets in flight and 20
// static colliders (walls, pillars, barrels); one 0.02 s step with its contact
// calls. Beside it, the same bodies as ordinary rigid bodies in a plain Bullet
// world, read for contacts the way a plain Bullet user would: /1 with Bullet's
// continuous collision for the bullets, /0 without (bullets then go through
// walls: escaped_per_step).
//
// A bullet that hits anything is fired again at once from the ring around the
// arena, so the scene stays in a steady state; each measurement starts after
// 300 warm-up steps.
//
// Counters:
//   allocs_per_step         heap allocations per step (malloc and operator new, Bullet's included)
//   bullet_allocs_per_step  blocks Bullet asked for per step, whether its recycling heap had them
//                           or not (the hook is process-wide: the plain world shares that heap)
//   contact_calls_per_step  contact calls received by the platforms' and bullets' components
//   hits_per_step           bullets that hit something (and were fired again)
//   escaped_per_step        plain Bullet only: bullets found outside the walls (gone through), fired again
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.hpp"
#include "runtime/core/world.hpp"
#include "runtime/core/world_options.hpp"
#include "runtime/physics/box_collider.hpp"
#include "runtime/physics/capsule_collider.hpp"
#include "runtime/physics/collision.hpp"
#include "runtime/physics/cylinder_collider.hpp"
#include "runtime/physics/detail/bullet_heap.hpp"
#include "runtime/physics/detail/bullet_reference_scene.hpp"
#include "runtime/physics/physics_world.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "runtime/physics/sphere_collider.hpp"

namespace {

// Bullet's requests to its heap so far (hooked by the runtime, process-wide).
std::uint64_t BulletRequests() { return rt::detail::BulletHeapStats().requests; }

constexpr float kStep = 0.02f;
constexpr int kPlatforms = 5;
constexpr int kBullets = 100;
constexpr int kWarmUpSteps = 300;
constexpr float kPi = 3.14159265f;
constexpr float kBulletRadius = 0.08f;
constexpr float kBulletMass = 0.05f;
constexpr float kPlatformSpeed = 3.0f;
const glm::vec3 kSoldierCenter(0.0f, 1.95f, 0.0f);  // above the platform's origin

// Where things stand: shared by both worlds.
struct StaticBox {
    glm::vec3 position, size;
};
struct StaticCylinder {
    glm::vec3 position;
    float radius, height;
};

std::vector<StaticBox> Boxes() {
    std::vector<StaticBox> out = {{{0, 1.5f, 12.5f}, {26, 3, 1}},
                                  {{0, 1.5f, -12.5f}, {26, 3, 1}},
                                  {{12.5f, 1.5f, 0}, {1, 3, 26}},
                                  {{-12.5f, 1.5f, 0}, {1, 3, 26}}};
    for (int k = 0; k < 8; ++k) {
        const float a = k * kPi / 4;
        out.push_back({{9.5f * std::cos(a), 1.5f, 9.5f * std::sin(a)}, {1, 3, 1}});  // pillars
    }
    return out;
}

std::vector<StaticCylinder> Barrels() {
    std::vector<StaticCylinder> out;
    for (int k = 0; k < 8; ++k) {
        const float a = (k + 0.5f) * kPi / 4;
        out.push_back({{6.0f * std::cos(a), 0.5f, 6.0f * std::sin(a)}, 0.4f, 1.0f});
    }
    return out;
}

glm::vec3 PlatformStart(int i) {
    const float a = i * 2 * kPi / kPlatforms;
    return {3.2f * std::cos(a), 0.0f, 3.2f * std::sin(a)};
}

// The n-th shot: from the ring around the arena at a platform's soldier.
struct Shot {
    glm::vec3 from;
    int target;
    float speed;
};
Shot NthShot(std::uint64_t n) {
    const float a = static_cast<float>(n) * 2.39996f;  // golden angle: spread round the ring
    return {{11.0f * std::cos(a), 1.6f, 11.0f * std::sin(a)},
            static_cast<int>(n % kPlatforms),
            40.0f + 5.0f * static_cast<float>(n % 5)};
}

glm::vec3 Toward(const glm::vec3& from, const glm::vec3& to, float speed) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    return length > 1e-6f ? d / length * speed : glm::vec3(0.0f);
}

// Steering as the game does it: a velocity set every physics step.
glm::vec3 SteerToCentre(const glm::vec3& at) {
    return Toward({at.x, 0, at.z}, glm::vec3(0.0f), kPlatformSpeed);
}

// The battle through the physics bridge ----------------------------------------

class BridgeBattle;

// What a battle platform's contact handler does: look at the other object's tag and platform.
class PlatformProbe final : public rt::Component {
  public:
    std::uint64_t* calls = nullptr;
    void OnCollisionStay(const rt::Collision& collision) override {
        ++*calls;
        if (collision.gameObject != nullptr && collision.gameObject->CompareTag("BattlePlatform"))
            benchmark::DoNotOptimize(collision.gameObject->GetComponent<PlatformProbe>());
    }
    void OnCollisionEnter(const rt::Collision&) override { ++*calls; }
};

class ShotProbe final : public rt::Component {
  public:
    BridgeBattle* battle = nullptr;
    std::uint64_t* calls = nullptr;
    void OnCollisionEnter(const rt::Collision& collision) override;
};

class BridgeBattle {
  public:
    BridgeBattle()
        : folder_(std::filesystem::temp_directory_path() /
                  ("hexmarch-bench-physics-" + std::to_string(::getpid()))) {
        rt::WorldOptions options;
        options.contentRoot = HEXMARCH_CONTENT_DIR;
        options.platform.dataFolder = folder_;
        world_ = std::make_unique<rt::World>(std::move(options));
        rt::World& w = *world_;
        for (const StaticBox& b : Boxes()) {
            rt::GameObject& o = w.CreateObject("Wall");
            o.transform().SetPosition(b.position);
            o.AddComponent<rt::BoxCollider>()->SetSize(b.size);
        }
        for (const StaticCylinder& c : Barrels()) {
            rt::GameObject& o = w.CreateObject("Barrel");
            o.transform().SetPosition(c.position);
            auto* collider = o.AddComponent<rt::CylinderCollider>();
            collider->SetRadius(c.radius);
            collider->SetHeight(c.height);
        }
        for (int i = 0; i < kPlatforms; ++i) {
            rt::GameObject& o = w.CreateObject("Platform");
            o.SetTag("BattlePlatform");
            o.transform().SetPosition(PlatformStart(i));
            auto* body = o.AddComponent<rt::Rigidbody>();
            body->SetMass(2);
            body->drag = 5;
            body->angularDrag = 5;
            body->SetUseGravity(false);
            body->SetConstraints({false, true, false, true, true, true});
            auto* hull = o.AddComponent<rt::CylinderCollider>();
            hull->SetCenter({0, 0.55f, 0});
            hull->SetRadius(1.5f);
            hull->SetHeight(1.0f);
            o.AddComponent<PlatformProbe>()->calls = &calls_;
            rt::GameObject& soldier = w.CreateObject("Soldier", &o.transform());
            soldier.SetTag("Soldier");
            soldier.transform().SetLocalPosition(kSoldierCenter - glm::vec3(0, 0.9f, 0));
            auto* capsule = soldier.AddComponent<rt::CapsuleCollider>();
            capsule->SetCenter({0, 0.9f, 0});
            capsule->SetRadius(0.35f);
            capsule->SetHeight(1.8f);
            platforms_.push_back(body);
        }
        for (int i = 0; i < kBullets; ++i) {
            rt::GameObject& o = w.CreateObject("Bullet");
            o.SetTag("Bullet");
            auto* body = o.AddComponent<rt::Rigidbody>();
            body->SetMass(kBulletMass);
            body->SetUseGravity(false);
            body->SetCollisionDetectionMode(rt::CollisionDetectionMode::Continuous);
            o.AddComponent<rt::SphereCollider>()->SetRadius(kBulletRadius);
            auto* probe = o.AddComponent<ShotProbe>();
            probe->battle = this;
            probe->calls = &calls_;
            Fire(*body);
        }
        physics_ = w.FindSystem<rt::PhysicsWorld>();
    }
    ~BridgeBattle() {
        world_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    BridgeBattle(const BridgeBattle&) = delete;
    BridgeBattle& operator=(const BridgeBattle&) = delete;

    void Step() {
        for (rt::Rigidbody* p : platforms_) p->SetVelocity(SteerToCentre(p->position()));
        physics_->PhysicsStep(kStep);
    }

    void Fire(rt::Rigidbody& bullet) {
        const Shot shot = NthShot(shots_++);
        bullet.transform().SetPosition(shot.from);
        bullet.SetVelocity(
            Toward(shot.from, platforms_[shot.target]->position() + kSoldierCenter, shot.speed));
    }

    std::uint64_t shots() const { return shots_; }
    std::uint64_t calls() const { return calls_; }

  private:
    std::filesystem::path folder_;
    std::unique_ptr<rt::World> world_;
    rt::PhysicsWorld* physics_ = nullptr;
    std::vector<rt::Rigidbody*> platforms_;
    std::uint64_t shots_ = 0;
    std::uint64_t calls_ = 0;
};

void ShotProbe::OnCollisionEnter(const rt::Collision&) {
    ++*calls;
    battle->Fire(*GetComponent<rt::Rigidbody>());
}

void BM_PhysicsStepBattle(benchmark::State& state) {
    BridgeBattle battle;
    for (int i = 0; i < kWarmUpSteps; ++i) battle.Step();
    const std::uint64_t shots = battle.shots();
    const std::uint64_t calls = battle.calls();
    const std::uint64_t bulletBefore = BulletRequests();
    const std::uint64_t before = hm_bench::AllocationCount();
    for (auto _ : state) battle.Step();
    hm_bench::ReportAllocationsPerIteration(state, before, "allocs_per_step");
    const double steps = static_cast<double>(state.iterations());
    state.counters["bullet_allocs_per_step"] = static_cast<double>(BulletRequests() - bulletBefore) / steps;
    state.counters["contact_calls_per_step"] = static_cast<double>(battle.calls() - calls) / steps;
    state.counters["hits_per_step"] = static_cast<double>(battle.shots() - shots) / steps;
}
BENCHMARK(BM_PhysicsStepBattle)->Unit(benchmark::kMicrosecond);

// The same bodies in a plain Bullet world ---------------------------------------

void BM_PhysicsStepBattlePlainBullet(benchmark::State& state) {
    rt::detail::BulletReferenceScene scene;
    for (const StaticBox& b : Boxes()) scene.AddStaticBox(b.position, b.size);
    for (const StaticCylinder& c : Barrels()) scene.AddStaticCylinder(c.position, c.radius, c.height);
    std::vector<int> platforms;
    for (int i = 0; i < kPlatforms; ++i) {
        rt::detail::ReferencePlatform p;
        p.position = PlatformStart(i);
        p.soldierCenter = kSoldierCenter;
        p.dragPerStep = 1.0f - 1.0f / (1.0f + 5.0f * kStep);
        platforms.push_back(scene.AddPlatform(p));
    }
    std::vector<char> isBullet;
    std::uint64_t shots = 0;
    auto fire = [&](int body) {
        const Shot shot = NthShot(shots++);
        scene.Place(body, shot.from,
                    Toward(shot.from, scene.Position(platforms[shot.target]) + kSoldierCenter, shot.speed));
    };
    for (int i = 0; i < kBullets; ++i) {
        const int body = scene.AddBullet(glm::vec3(0.0f), kBulletRadius, kBulletMass, state.range(0) != 0);
        if (static_cast<int>(isBullet.size()) <= body) isBullet.resize(body + 1, 0);
        isBullet[body] = 1;
        fire(body);
    }
    std::vector<int> touching;
    std::uint64_t escaped = 0;
    auto step = [&] {
        for (int p : platforms) scene.SetVelocity(p, SteerToCentre(scene.Position(p)));
        touching.clear();
        scene.Step(kStep, touching);
        for (int body : touching)
            if (body < static_cast<int>(isBullet.size()) && isBullet[body]) fire(body);
        // A bullet that went through a wall is fired again too, so both worlds keep 100 in the arena.
        for (int body = 0; body < static_cast<int>(isBullet.size()); ++body) {
            if (!isBullet[body]) continue;
            const glm::vec3 p = scene.Position(body);
            if (std::fabs(p.x) > 13.0f || std::fabs(p.z) > 13.0f || std::fabs(p.y) > 4.0f) {
                fire(body);
                ++escaped;
            }
        }
    };
    for (int i = 0; i < kWarmUpSteps; ++i) step();
    const std::uint64_t shotsBefore = shots;
    const std::uint64_t escapedBefore = escaped;
    const std::uint64_t bulletBefore = BulletRequests();
    const std::uint64_t before = hm_bench::AllocationCount();
    for (auto _ : state) step();
    hm_bench::ReportAllocationsPerIteration(state, before, "allocs_per_step");
    const double steps = static_cast<double>(state.iterations());
    state.counters["bullet_allocs_per_step"] = static_cast<double>(BulletRequests() - bulletBefore) / steps;
    state.counters["hits_per_step"] =
        static_cast<double>(shots - shotsBefore - (escaped - escapedBefore)) / steps;
    state.counters["escaped_per_step"] = static_cast<double>(escaped - escapedBefore) / steps;
}
BENCHMARK(BM_PhysicsStepBattlePlainBullet)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
