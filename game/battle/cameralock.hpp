#pragma once
// Pins the camera's horizontal and vertical position at the last stage of its
// rig's update; depth and orientation stay as the rig worked them out.
#include "runtime/render/camera_rig_extension.hpp"

class cameralock : public rt::CameraRigExtension {
  public:
    float m_XPosition = 0.0f;
    float m_YPosition = 0.0f;

    void PostPipelineStage(rt::CameraRig& rig, glm::vec3& position, glm::quat& rotation, float dt) override;

    static void Declare(rt::Declaration<cameralock>& d);
};
