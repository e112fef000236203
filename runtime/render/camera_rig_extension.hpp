#pragma once
// A component beside a CameraRig that adjusts the rig's result at the final
// stage of its update (a camera lock pinning some axes, say).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "runtime/core/component.hpp"

namespace rt {

class CameraRig;

class CameraRigExtension : public Component {
  public:
    // Called on every update of the rig, after it has worked out where the
    // camera goes and where it faces; whatever is left in `position` and
    // `rotation` is the rig's result. Disabled extensions are skipped.
    virtual void PostPipelineStage(CameraRig& rig, glm::vec3& position, glm::quat& rotation, float dt) = 0;
};

}  // namespace rt
