/*
 * Derives matrices from the camera's transform and lens fields on each call, with nothing cached,
 * so a changed field shows at once. WorldToScreenPoint chains ViewMatrix and ProjectionMatrix.
 * Enabling and disabling keep the camera listed in the world's CameraSystem, which main() then
 * asks for its choice.
 */
#include "runtime/render/camera.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "runtime/core/world.hpp"
#include "runtime/render/camera_system.hpp"

namespace rt {

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // Scale never reaches the view: only where the camera is and where it faces.
    glm::mat4 inverseRotation = glm::mat4_cast(glm::conjugate(t.rotation()));
    // translate multiplies on the right, so a point is moved by -position first and rotated
    // second.
    return glm::translate(inverseRotation, -t.position());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    const float safeAspect = aspect > 0 ? aspect : 1.0f;
    const float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Keeps the depth range above zero: near 0.3 with far 0.1 gives far 0.3003.
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspectiveLH_NO(fov, safeAspect, nearPlane, farPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
    const glm::vec4 clip = ProjectionMatrix(aspect) * view;
    // Clip w is the distance along the view axis, so a point level with the camera would divide by
    // zero.
    if (std::abs(clip.w) < 1e-8f) return {screenSize * 0.5f, view.z};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc * 0.5f + 0.5f) * screenSize, view.z};
}

Camera* Camera::main(World& world) {
    CameraSystem* system = world.FindSystem<CameraSystem>();
    return system ? system->mainCamera() : nullptr;
}

void Camera::OnEnable() { world().System<CameraSystem>().Add(*this); }
void Camera::OnDisable() { world().System<CameraSystem>().Remove(*this); }

}  // namespace rt
