#pragma once
// The camera the world is drawn through. Camera rigs move it (see CameraRig);
// the front end asks it for its view and projection.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "runtime/core/color.hpp"
#include "runtime/core/component.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

class World;

inline constexpr const char* kMainCameraTag = "MainCamera";

class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // World to camera space: the camera looks along +Z, +Y up, as our transforms do.
    glm::mat4 ViewMatrix() const;
    // Camera space to OpenGL clip space (depth -1..1) for a width / height ratio.
    glm::mat4 ProjectionMatrix(float aspect) const;
    // Screen pixels, origin bottom-left; z is the distance in front of the
    // camera (negative behind it, where x and y mean nothing).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;

    // The first active camera tagged "MainCamera", else the first active
    // camera, in the order they became active; nullptr when there is none.
    static Camera* main(World& world);

    static void Declare(Declaration<Camera>& d) {
        d.Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("backgroundColor", &Camera::backgroundColor);
    }

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace rt
