// The battle of the peer benchmark in ../shared/peers/godot-battle, built on
// our runtime the way its README gives it: a 40 x 40 arena with walls and 12
// boxes, five platforms that each frame chase the nearest other one along a
// navigation path at 5 units/s, each firing a pooled sphere at it every tenth
// physics step at 30 units/s, retired at its first contact or after 2.5 s.
// Runtime objects and components, our physics and navigation, a pool of
// objects switched on and off; no game rules.
//
// The platforms are rigid bodies whose velocity is set every physics step,
// held upright and at their height (the peer's kinematic bodies slide the same
// way along what they meet); bullets ignore each other, as the peer's sit on a
// layer of their own.
//
// One iteration is one frame at 60 frames per second, physics at 50 steps per
// second; 120 warm-up frames, then 3000 measured ones, as the peer measures.
//
// Counters:
//   hits, blocked, expired  first contacts with a platform, with anything else, and bullets
//                           that met nothing, in the measured frames
//   shots                   bullets fired in the measured frames
//   allocs_per_frame        heap allocations per frame (0 expected)
// The run fails when the hits are not within 2% of the peer's count.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "alloc_counter.hpp"
#include "bench_world.hpp"
#include "runtime/core/world.hpp"
#include "runtime/core/world_options.hpp"
#include "runtime/navigation/nav_mesh_source.hpp"
#include "runtime/navigation/nav_mesh_surface.hpp"
#include "runtime/physics/box_collider.hpp"
#include "runtime/physics/collision.hpp"
#include "runtime/physics/cylinder_collider.hpp"
#include "runtime/physics/physics.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "runtime/physics/sphere_collider.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 120;
constexpr int kMeasuredFrames = 3000;
constexpr int kPeerHits = 1235;  // the peer's count over the same frames (its README)

constexpr float kPlatformRadius = 1.2f, kPlatformHeight = 1.6f, kPlatformY = 0.85f;
constexpr float kPlatformSpeed = 5.0f;
constexpr float kWaypointReached = 0.1f;
constexpr float kBulletRadius = 0.15f, kBulletMass = 0.05f, kBulletSpeed = 30.0f;
constexpr float kMuzzle = kPlatformRadius + kBulletRadius + 0.05f;  // just outside the cylinder
constexpr int kBulletLifetimeSteps = 125;
constexpr int kFirePeriodSteps = 10;
constexpr int kPoolSize = 200;

constexpr std::array<glm::vec2, 5> kStarts = {{{-14, -12}, {12, -14}, {15, 10}, {-10, 14}, {2, 1}}};
// The peer draws these from a seeded generator; its README lists them.
constexpr std::array<glm::vec2, 12> kObstacles = {{{-3, 11},
                                                   {-11, 0},
                                                   {6, 15},
                                                   {-7, -7},
                                                   {1, -4},
                                                   {7, -14},
                                                   {6, 0},
                                                   {-1, 6},
                                                   {-13, 11},
                                                   {7, -5},
                                                   {-6, -2},
                                                   {-8, 10}}};

struct Counts {
    int shots = 0, hits = 0, blocked = 0, expired = 0;
};

class PeerBullet;

// The whole scenario, as the peer's one script runs it: steering every frame;
// every physics step the retiring, the platforms' moves and the firing.
class PeerBattle final : public rt::Component {
  public:
    rt::NavMeshSurface* surface = nullptr;
    std::vector<rt::Rigidbody*> platforms;
    std::vector<PeerBullet*> bullets;
    bool measuring = false;
    Counts counts;
    int emptyPaths = 0;
    int poolEmpty = 0;

    void Update() override;
    void FixedUpdate() override;

  private:
    void Fire(int shooter);
    void Retire(int slot);

    std::vector<glm::vec3> velocity_ = std::vector<glm::vec3>(kStarts.size(), glm::vec3(0.0f));
    std::vector<int> target_ = std::vector<int>(kStarts.size(), -1);
    std::vector<glm::vec3> corners_;
    std::vector<int> active_;  // slots in flight
    std::vector<int> free_;    // idle slots, oldest first, as a ring
    size_t freeHead_ = 0, freeCount_ = 0;
    int step_ = 0;
    friend class PeerBullet;
};

class PeerBullet final : public rt::Component {
  public:
    PeerBattle* battle = nullptr;
    rt::Rigidbody* body = nullptr;
    int firedStep = 0;
    bool done = false;  // first contact seen; retired at the next physics step

    void OnCollisionEnter(const rt::Collision& collision) override {
        if (done) return;
        done = true;
        if (!battle->measuring) return;
        if (collision.gameObject != nullptr && collision.gameObject->CompareTag("Platform")) {
            ++battle->counts.hits;
        } else {
            ++battle->counts.blocked;
        }
    }
};

void PeerBattle::Update() {
    const size_t n = platforms.size();
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 here = platforms[i]->position();
        int best = -1;
        float bestDistance = INFINITY;
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            const glm::vec3 d = platforms[j]->position() - here;
            const float distance = glm::dot(d, d);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<int>(j);
            }
        }
        target_[i] = best;
        surface->CalculatePath(here, platforms[static_cast<size_t>(best)]->position(), corners_);
        glm::vec3 v(0.0f);
        for (const glm::vec3& corner : corners_) {
            const glm::vec3 flat(corner.x - here.x, 0.0f, corner.z - here.z);
            if (glm::length(flat) > kWaypointReached) {
                v = glm::normalize(flat) * kPlatformSpeed;
                break;
            }
        }
        if (corners_.empty() && measuring) ++emptyPaths;
        velocity_[i] = v;
    }
}

void PeerBattle::FixedUpdate() {
    if (free_.empty()) {
        for (int s = 0; s < static_cast<int>(bullets.size()); ++s) free_.push_back(s);
        freeCount_ = free_.size();
        active_.reserve(free_.size());
    }
    ++step_;
    for (size_t k = 0; k < active_.size();) {
        PeerBullet& b = *bullets[static_cast<size_t>(active_[k])];
        if (b.done || step_ - b.firedStep >= kBulletLifetimeSteps) {
            if (!b.done && measuring) ++counts.expired;
            Retire(active_[k]);
            active_[k] = active_.back();
            active_.pop_back();
        } else {
            ++k;
        }
    }
    for (size_t i = 0; i < platforms.size(); ++i) platforms[i]->SetVelocity(velocity_[i]);
    for (size_t i = 0; i < platforms.size(); ++i)
        if ((step_ + 2 * static_cast<int>(i)) % kFirePeriodSteps == 0) Fire(static_cast<int>(i));
}

void PeerBattle::Fire(int shooter) {
    const int target = target_[static_cast<size_t>(shooter)];
    if (target < 0) return;
    if (freeCount_ == 0) {
        if (measuring) ++poolEmpty;
        return;
    }
    const int slot = free_[freeHead_];
    freeHead_ = (freeHead_ + 1) % free_.size();
    --freeCount_;
    const glm::vec3 from = platforms[static_cast<size_t>(shooter)]->position();
    const glm::vec3 to = platforms[static_cast<size_t>(target)]->position();
    glm::vec3 dir(to.x - from.x, 0.0f, to.z - from.z);
    dir = glm::dot(dir, dir) < 1e-8f ? glm::vec3(1, 0, 0) : glm::normalize(dir);
    PeerBullet& b = *bullets[static_cast<size_t>(slot)];
    b.transform().SetPosition(from + dir * kMuzzle);
    b.gameObject().SetActive(true);
    b.body->SetVelocity(dir * kBulletSpeed);
    b.body->SetAngularVelocity(glm::vec3(0.0f));
    b.done = false;
    b.firedStep = step_;
    active_.push_back(slot);
    if (measuring) ++counts.shots;
}

void PeerBattle::Retire(int slot) {
    PeerBullet& b = *bullets[static_cast<size_t>(slot)];
    b.done = false;
    b.gameObject().SetActive(false);
    free_[(freeHead_ + freeCount_) % free_.size()] = slot;
    ++freeCount_;
}

rt::GameObject& StaticBox(rt::World& w, const char* name, glm::vec3 centre, glm::vec3 size, bool walkable) {
    rt::GameObject& o = w.CreateObject(name);
    o.transform().SetPosition(centre);
    o.AddComponent<rt::BoxCollider>()->SetSize(size);
    auto* source = o.AddComponent<rt::NavMeshSource>();
    source->size = size;
    source->kind = walkable ? rt::NavMeshSourceKind::Walkable : rt::NavMeshSourceKind::Obstacle;
    return o;
}

void BuildArena(rt::World& w, PeerBattle& battle) {
    StaticBox(w, "Floor", {0, -0.5f, 0}, {40, 1, 40}, true);
    StaticBox(w, "WallNorth", {0, 1.5f, -19.5f}, {40, 3, 1}, false);
    StaticBox(w, "WallSouth", {0, 1.5f, 19.5f}, {40, 3, 1}, false);
    StaticBox(w, "WallWest", {-19.5f, 1.5f, 0}, {1, 3, 38}, false);
    StaticBox(w, "WallEast", {19.5f, 1.5f, 0}, {1, 3, 38}, false);
    for (const glm::vec2& c : kObstacles) StaticBox(w, "Obstacle", {c.x, 1, c.y}, {2, 2, 2}, false);

    auto* surface = w.CreateObject("Navigation").AddComponent<rt::NavMeshSurface>();
    surface->collectAll = true;
    surface->cellSize = 0.3f;
    surface->cellHeight = 0.2f;
    surface->agentRadius = kPlatformRadius;
    surface->agentHeight = kPlatformHeight;
    surface->agentClimb = 0.4f;
    surface->maxSlope = 45.0f;
    battle.surface = surface;

    for (const glm::vec2& start : kStarts) {
        rt::GameObject& o = w.CreateObject("Platform");
        o.SetTag("Platform");
        o.transform().SetPosition({start.x, kPlatformY, start.y});
        auto* body = o.AddComponent<rt::Rigidbody>();
        body->SetMass(10);
        body->SetUseGravity(false);
        body->SetConstraints({false, true, false, true, true, true});  // upright, at its height
        auto* hull = o.AddComponent<rt::CylinderCollider>();
        hull->SetRadius(kPlatformRadius);
        hull->SetHeight(kPlatformHeight);
        battle.platforms.push_back(body);
    }
    std::vector<rt::SphereCollider*> spheres;
    for (int s = 0; s < kPoolSize; ++s) {
        rt::GameObject& o = w.CreateObject("Bullet");
        o.SetTag("Bullet");
        auto* body = o.AddComponent<rt::Rigidbody>();
        body->SetMass(kBulletMass);
        body->SetUseGravity(false);
        body->angularDrag = 0;
        body->SetCollisionDetectionMode(rt::CollisionDetectionMode::Continuous);
        auto* sphere = o.AddComponent<rt::SphereCollider>();
        sphere->SetRadius(kBulletRadius);
        spheres.push_back(sphere);
        auto* bullet = o.AddComponent<PeerBullet>();
        bullet->battle = &battle;
        bullet->body = body;
        battle.bullets.push_back(bullet);
    }
    // In order, so that each pair goes to the end of the physics' sorted list.
    for (size_t a = 0; a < spheres.size(); ++a)
        for (size_t b = a + 1; b < spheres.size(); ++b)
            rt::Physics::IgnoreCollision(*spheres[a], *spheres[b]);
    for (PeerBullet* b : battle.bullets) b->gameObject().SetActive(false);
}

void BM_PeerBattle(benchmark::State& state) {
    hm_bench::ScratchFolder folder("peer");
    rt::WorldOptions options;
    options.contentRoot = HEXMARCH_CONTENT_DIR;
    options.platform.dataFolder = folder.path();
    rt::World world(std::move(options));
    auto* battle = world.CreateObject("Battle").AddComponent<PeerBattle>();
    BuildArena(world, *battle);
    world.Step(kFrame);
    battle->surface->AwaitBuild();
    for (int f = 1; f < kWarmUpFrames; ++f) world.Step(kFrame);

    battle->measuring = true;
    const std::uint64_t before = hm_bench::AllocationCount();
    for (auto _ : state) world.Step(kFrame);
    hm_bench::ReportAllocationsPerIteration(state, before, "allocs_per_frame");
    battle->measuring = false;

    const Counts& c = battle->counts;
    state.counters["shots"] = c.shots;
    state.counters["hits"] = c.hits;
    state.counters["blocked"] = c.blocked;
    state.counters["expired"] = c.expired;
    if (battle->emptyPaths > 0 || battle->poolEmpty > 0) {
        state.SkipWithError("a path came back empty or the pool ran dry");
    } else if (state.iterations() == kMeasuredFrames && std::abs(c.hits - kPeerHits) > kPeerHits / 50) {
        state.SkipWithError(("hits " + std::to_string(c.hits) + " are not within 2% of the peer's " +
                             std::to_string(kPeerHits))
                                .c_str());
    }
}
BENCHMARK(BM_PeerBattle)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
