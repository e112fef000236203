#include "runtime/render/camera_rig.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "runtime/core/world.hpp"
#include "runtime/render/camera_rig_extension.hpp"
#include "runtime/render/camera_system.hpp"

namespace rt {

namespace {

// Forward is +Z: the same basis Transform::LookAt builds.
bool LookRotation(glm::vec3 dir, glm::quat& out) {
    if (glm::length(dir) < 1e-6f) return false;
    dir = glm::normalize(dir);
    glm::vec3 up(0, 1, 0);
    if (std::fabs(glm::dot(dir, up)) > 0.9999f) up = glm::vec3(0, 0, 1);
    const glm::vec3 right = glm::normalize(glm::cross(up, dir));
    out = glm::normalize(glm::quat_cast(glm::mat3(right, glm::cross(dir, right), dir)));
    return true;
}

}  // namespace

bool CameraRig::isLive() const {
    CameraSystem* system = world().FindSystem<CameraSystem>();
    return system != nullptr && system->liveRig() == this;
}

void CameraRig::UpdateState(float dt) {
    const glm::vec3 target = follow ? follow->position() + followOffset : transform().position();
    if (!hasState_ || damping <= 0) {
        tracked_ = target;
    } else {
        tracked_ += (target - tracked_) * (1.0f - std::exp(-std::max(dt, 0.0f) / damping));
    }
    glm::vec3 position = tracked_;
    // The rig's own facing only when there is no aim, or an aim from where it
    // stands and nothing earlier to keep.
    glm::quat rotation;
    if (!lookAt || !LookRotation(lookAt->position() - position, rotation))
        rotation = lookAt && hasState_ ? state_.rotation : transform().rotation();
    // By index up to today's count, so components an extension adds wait for the next frame.
    for (size_t i = 0, n = gameObject().components().size(); i < n; ++i) {
        auto* extension = ComponentCast<CameraRigExtension>(gameObject().components()[i].get());
        if (extension != nullptr && extension->isActiveAndEnabled())
            extension->PostPipelineStage(*this, position, rotation, dt);
    }
    state_ = CameraState{position, rotation, fieldOfView};
    hasState_ = true;
}

void CameraRig::OnEnable() {
    // A rig that comes back starts where it should be, not where it was left.
    hasState_ = false;
    serial_ = world().System<CameraSystem>().Add(*this);
}

void CameraRig::OnDisable() { world().System<CameraSystem>().Remove(*this); }

}  // namespace rt
