/*
 * Writes two declared fields straight into the position passed by reference, without smoothing, so
 * a changed field takes effect at the next call.
 */
#include "game/battle/cameralock.hpp"

#include "runtime/schema/declaration.hpp"

void cameralock::PostPipelineStage(rt::CameraRig& /*rig*/, glm::vec3& position, glm::quat& /*rotation*/,
                                   float /*dt*/) {
    position.x = m_XPosition;
    position.y = m_YPosition;
}

void cameralock::Declare(rt::Declaration<cameralock>& d) {
    d.Field("m_XPosition", &cameralock::m_XPosition).Field("m_YPosition", &cameralock::m_YPosition);
}
