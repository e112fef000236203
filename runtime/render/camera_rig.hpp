#pragma once
// A virtual camera: where the main camera should be and where it should face.
// Every active rig updates each frame; the one of highest priority drives the
// main camera (of equal priorities, the one activated most recently).
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/core/transform.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

struct CameraState {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    float fieldOfView = 0;  // 0: the camera keeps its own
};

class CameraRig : public Component {
  public:
    int priority = 10;
    Ref<Transform> follow;         // none: the rig stays where its own transform is
    Ref<Transform> lookAt;         // none: the rig faces as its own transform does
    glm::vec3 followOffset{0.0f};  // added to the follow target's position, on world axes
    // Seconds in which the rig closes about two thirds of the distance to where
    // it should be; 0 keeps it exactly there.
    float damping = 0;
    float fieldOfView = 0;  // the lens it gives the camera; 0 keeps the camera's

    // The result of the latest update.
    const CameraState& state() const { return state_; }
    // Whether it drives the main camera now.
    bool isLive() const;
    uint64_t activationSerial() const { return serial_; }

    // One pass of the rig's pipeline: follow, damping, aim, then the
    // extensions on its object. The camera system runs it every frame.
    void UpdateState(float dt);

    static void Declare(Declaration<CameraRig>& d) {
        d.Field("priority", &CameraRig::priority)
            .Field("follow", &CameraRig::follow)
            .Field("lookAt", &CameraRig::lookAt)
            .Field("followOffset", &CameraRig::followOffset)
            .Field("damping", &CameraRig::damping)
            .Field("fieldOfView", &CameraRig::fieldOfView);
    }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    CameraState state_;
    glm::vec3 tracked_{0.0f};  // the damped position, before extensions change it
    bool hasState_ = false;
    uint64_t serial_ = 0;
};

}  // namespace rt
