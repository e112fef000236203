/*
 * Simulates a damped spring in world space and writes its offset into the bone's local position.
 * Awake captures the rest position, while enabling and disabling both clear the spring and put the
 * bone back there. LateUpdate measures how far the parent moved since the previous run, pushes the
 * offset the other way, steps the spring and converts the result to the parent's axes.
 */
#include "runtime/animation/spring_bone.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "runtime/core/game_object.hpp"
#include "runtime/core/time.hpp"
#include "runtime/core/transform.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

namespace {
constexpr float kMaxSubStep = 1.0f / 120.0f;
constexpr int kMaxSubSteps = 16;
}  // namespace

void SpringBone::Declare(Declaration<SpringBone>& d) {
    d.Field("stiffness", &SpringBone::stiffness)
        .Field("damping", &SpringBone::damping)
        .Field("inertia", &SpringBone::inertia)
        .Field("maxOffset", &SpringBone::maxOffset)
        .Field("teleportDistance", &SpringBone::teleportDistance);
}

void SpringBone::Awake() { rest_ = transform().localPosition(); }

// With hasLast_ cleared, the next LateUpdate only samples the parent, so movement made while the
// bone was disabled never pushes it.
void SpringBone::Settle() {
    offset_ = glm::vec3(0.0f);
    velocity_ = glm::vec3(0.0f);
    hasLast_ = false;
}

void SpringBone::OnEnable() {
    Settle();
    transform().SetLocalPosition(rest_);
}

void SpringBone::OnDisable() {
    Settle();
    transform().SetLocalPosition(rest_);
}

void SpringBone::LateUpdate() {
    Transform& self = transform();
    Transform* parent = self.parent();
    if (parent == nullptr) return;  // nothing drives it
    const glm::vec3 now = parent->position();
    if (!hasLast_) {
        lastParent_ = now;
        hasLast_ = true;
        return;
    }
    const glm::vec3 moved = now - lastParent_;
    lastParent_ = now;
    // At rest with a still parent the step below would leave everything as it is.
    if (moved == glm::vec3(0.0f) && offset_ == glm::vec3(0.0f) && velocity_ == glm::vec3(0.0f) &&
        self.localPosition() == rest_)
        return;
    const float dt = time().deltaTime;
    // A NaN length compares false with the limit, so the finiteness test has to catch it; one bad
    // component spoils the whole sum.
    if (glm::length(moved) > teleportDistance || !std::isfinite(moved.x + moved.y + moved.z)) {
        Settle();
        hasLast_ = true;
        lastParent_ = now;
    } else {
        offset_ -= moved * std::clamp(inertia, 0.0f, 1.0f);
    }
    if (dt > 0.0f) {
        // A dt of 0.02 s is 2.4 sub-steps, rounded up to 3 of about 0.0067 s. Past 16 the count is
        // held and h grows instead.
        const int steps = std::clamp(static_cast<int>(std::ceil(dt / kMaxSubStep)), 1, kMaxSubSteps);
        const float h = dt / static_cast<float>(steps);
        for (int i = 0; i < steps; ++i) {
            const glm::vec3 accel = -stiffness * offset_ - damping * velocity_;
            velocity_ += accel * h;  // semi-implicit Euler: stable for these stiffnesses
            offset_ += velocity_ * h;
        }
    }
    const float length = glm::length(offset_);
    if (length > maxOffset && length > 0.0f) {
        const glm::vec3 direction = offset_ / length;
        offset_ = direction * maxOffset;
        const float outward = glm::dot(velocity_, direction);
        // Only the outward part goes, so the bone can still slide along the limit or swing back.
        if (outward > 0.0f) velocity_ -= direction * outward;
    }
    // To the parent's axes and scale.
    const glm::vec3 scale = parent->lossyScale();
    glm::vec3 local = glm::inverse(parent->rotation()) * offset_;
    // An offset of 0.2 on an axis of scale 2 becomes 0.1 locally; a nearly flat axis gives 0
    // rather than a huge quotient.
    for (int a = 0; a < 3; ++a) local[a] = std::fabs(scale[a]) > 1e-6f ? local[a] / scale[a] : 0.0f;
    self.SetLocalPosition(rest_ + local);
}

}  // namespace rt
