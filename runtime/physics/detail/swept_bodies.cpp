#include "runtime/physics/detail/swept_bodies.hpp"

#include <algorithm>

#include "runtime/physics/rigidbody.hpp"

namespace rt::detail {

namespace {

constexpr float kSolidTouch = 0.01f;  // solid pairs this close count as touching

}  // namespace

void SweptBodies::Move(float dt) {
    const std::vector<int>& ownPose = bridge_.builder().ownPoseBodies();
    auto& bodies = registry_.bodies;
    // Sweeps read the broadphase: bring the moving bodies' bounds up to date.
    if (std::any_of(ownPose.begin(), ownPose.end(),
                    [&](int slot) { return bodies[slot].mode == BodyMode::Swept; })) {
        bridge_.UpdateMovingBounds();
        bridge_.PlaceChildren();
    }
    const glm::vec3& gravity = bridge_.gravity();
    for (int slot : ownPose) {
        BodyRecord& rec = bodies[slot];
        Rigidbody& rb = *rec.rb;
        glm::vec3 v = rb.velocity_;
        rb.velocitySet_ = rb.angularVelocitySet_ = false;
        if (rb.drag > 0.0f) v /= 1.0f + rb.drag * dt;
        if (rb.useGravity()) v += gravity * dt;
        v += rb.force_ / std::max(rb.mass(), kMinMass) * dt;
        rb.force_ = glm::vec3(0.0f);
        rb.velocity_ = v * LinearFactor(rb.constraints());
        const glm::vec3 start = rec.position;
        if (rec.mode == BodyMode::Free) {
            rec.position += rb.velocity_ * dt;
        } else {
            Sweep(rec, rb, dt);
        }
        rec.moved = rec.position != start;
    }
}

void SweptBodies::Sweep(BodyRecord& rec, Rigidbody& rb, float dt) {
    auto& colliders = registry_.colliders;
    const int sphereSlot = rec.children[0];
    const ColliderRecord& sphere = colliders[sphereSlot];
    const float radius = rec.sphereRadius;
    const glm::vec3 velocity = rb.velocity_;
    const glm::vec3 center = rec.position + rec.rotation * sphere.localPosition;
    const glm::vec3 motion = velocity * dt;
    const Party self{static_cast<int>(&rec - registry_.bodies.data()), false, true};

    const glm::vec3 margin(radius + bridge_.maxBodyMotion() + kSolidTouch);
    const std::vector<const btCollisionObject*>& candidates = bridge_.Candidates(
        glm::min(center, center + motion) - margin, glm::max(center, center + motion) + margin);

    struct Best {
        float fraction = 2.0f;
        int slot = -1;
        uint64_t serial = 0;
        SweepHit hit;
        glm::vec3 otherVelocity{0.0f};
    } best;
    auto consider = [&](int slot, const glm::vec3& otherVelocity) {
        const ColliderRecord& other = colliders[slot];
        // Against a moving body, sweep the relative motion from where it stands.
        const glm::vec3 relative = motion - otherVelocity * dt;
        // Cheap first: does the path come within reach of the shape's bounding sphere?
        const glm::vec3 toShape = other.placed.position - center;
        const float along = std::clamp(
            glm::dot(toShape, relative) / std::max(glm::dot(relative, relative), 1e-12f), 0.0f, 1.0f);
        const float reach = other.boundingRadius + radius + kTouchTolerance;
        const glm::vec3 miss = toShape - relative * along;
        if (glm::dot(miss, miss) > reach * reach) return;
        if (registry_.IgnoredSerials(sphere.serial, other.serial)) return;
        SweepHit hit;
        if (!SweepSphere(other.placed, center, relative, radius, hit)) return;
        if (hit.fraction > best.fraction || (hit.fraction == best.fraction && other.serial > best.serial))
            return;
        best.fraction = hit.fraction;
        best.slot = slot;
        best.serial = other.serial;
        best.hit = hit;
        best.hit.point += otherVelocity * dt * hit.fraction;
        best.otherVelocity = otherVelocity;
    };
    for (const btCollisionObject* object : candidates) {
        if (!BulletBridge::MayMeet(self, bridge_.PartyOf(*object))) continue;
        const int index = object->getUserIndex();
        if (object->getUserIndex2() == kStandaloneTag) {
            if (!colliders[index].trigger) consider(index, glm::vec3(0.0f));
        } else {
            const BodyRecord& body = registry_.bodies[index];
            for (int child : body.children) consider(child, body.linearVelocity);
        }
    }

    glm::vec3 end = center + motion;
    if (best.slot >= 0) {
        end = center + motion * best.fraction;
        // Stop going into it; keep sliding along it.
        const float into = glm::dot(velocity - best.otherVelocity, best.hit.normal);
        if (into < 0.0f) rb.velocity_ -= into * best.hit.normal;
        tracker_.Add(registry_.EndOf(sphereSlot), registry_.EndOf(best.slot), false,
                     best.hit.startsInside ? -kSolidTouch : 0.0f, best.hit.point, best.hit.normal,
                     best.otherVelocity - velocity);
    }
    // The triggers it passed through on the way it actually went.
    const glm::vec3 travel = end - center;
    for (const btCollisionObject* object : candidates) {
        if (object->getUserIndex2() != kStandaloneTag) continue;
        const int index = object->getUserIndex();
        const ColliderRecord& other = colliders[index];
        if (!other.trigger || !BulletBridge::MayMeet(self, bridge_.PartyOf(other)) ||
            registry_.IgnoredSerials(sphere.serial, other.serial))
            continue;
        SweepHit hit;
        if (SweepSphere(other.placed, center, travel, radius, hit))
            tracker_.Add(registry_.EndOf(sphereSlot), registry_.EndOf(index), true,
                         hit.startsInside ? -kSolidTouch : 0.0f, hit.point, hit.normal, -velocity);
    }
    rec.position = end - rec.rotation * sphere.localPosition;
}

}  // namespace rt::detail
