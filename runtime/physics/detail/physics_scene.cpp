#include "runtime/physics/detail/physics_scene.hpp"

#include <algorithm>
#include <chrono>

#include "runtime/physics/raycast_hit.hpp"

namespace rt::detail {

namespace {

// Caps the length of a ray. With an infinite length, a zero component of the direction would turn
// into NaN when the two are multiplied.
constexpr float kQueryReach = 1e6f;

}  // namespace

PhysicsScene::PhysicsScene()
    : delivery_(registry_),
      bridge_(registry_, delivery_.tracker()),
      swept_(registry_, bridge_, delivery_.tracker()) {}

void PhysicsScene::Step(float dt) {
    if (!(dt > 0.0f)) return;
    // Contact calls run game code: the clock stops before them.
    const auto start = std::chrono::steady_clock::now();
    bridge_.Refresh();
    bridge_.ApplyInputs(dt);
    delivery_.BeginStep();
    swept_.Move(dt);
    bridge_.Simulate(dt);
    bridge_.WriteBack();
    delivery_.EndStep();
    stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    delivery_.Dispatch();
}

bool PhysicsScene::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, bool hitTriggers) {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f)) return false;
    bridge_.Refresh();
    bridge_.PlaceChildren();
    const float reach = std::min(maxDistance, kQueryReach);
    const glm::vec3 motion = direction / length * reach;
    const auto& colliders = registry_.colliders;

    float bestFraction = 2.0f;
    uint64_t bestSerial = 0;
    int bestSlot = -1;
    SweepHit best;
    auto consider = [&](int slot, const PlacedShape& shape) {
        SweepHit h;
        // As usual for rays, a collider around the origin is not hit.
        if (!SweepSphere(shape, origin, motion, 0.0f, h) || h.startsInside) return;
        const uint64_t serial = colliders[slot].serial;
        if (h.fraction > bestFraction || (h.fraction == bestFraction && serial > bestSerial)) return;
        bestFraction = h.fraction;
        bestSerial = serial;
        bestSlot = slot;
        best = h;
    };
    for (const btCollisionObject* object :
         bridge_.Candidates(glm::min(origin, origin + motion), glm::max(origin, origin + motion))) {
        const int index = object->getUserIndex();
        if (object->getUserIndex2() == kStandaloneTag) {
            if (!colliders[index].trigger || hitTriggers) consider(index, colliders[index].placed);
        } else {
            for (int child : registry_.bodies[index].children) consider(child, colliders[child].placed);
        }
    }
    // Swept bodies are not in the Bullet world.
    for (const BodyRecord& rec : registry_.bodies) {
        if (rec.rb == nullptr || rec.mode != BodyMode::Swept) continue;
        const int slot = rec.children[0];
        const ColliderRecord& sphere = colliders[slot];
        consider(slot, {sphere.dims, rec.position + rec.rotation * sphere.localPosition, rec.rotation});
    }
    if (bestSlot < 0) return false;
    hit.collider = colliders[bestSlot].collider;
    hit.point = best.point;
    hit.normal = best.normal;
    hit.distance = bestFraction * reach;
    return true;
}

}  // namespace rt::detail
