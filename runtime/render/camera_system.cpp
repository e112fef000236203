/*
 * Keeps non-owning lists of the active cameras and rigs and, once a frame, copies the winning
 * rig's state onto the main camera. Components add themselves when enabled and must remove
 * themselves when disabled, since the lists hold raw pointers. CameraStep updates the rigs first
 * and picks the live rig and camera afterwards, so changes made during the updates count in the
 * same frame.
 */
#include "runtime/render/camera_system.hpp"

#include <algorithm>

#include "runtime/core/game_object.hpp"
#include "runtime/render/camera.hpp"
#include "runtime/render/camera_rig.hpp"

namespace rt {

void CameraSystem::CameraStep(float dt) {
    // Rigs on standby keep up too, so a switch cuts to a settled view.
    // A rig's update may switch rigs on or off: walk a copy, kept from frame to frame.
    rigsSnapshot_.assign(rigs_.begin(), rigs_.end());
    for (CameraRig* rig : rigsSnapshot_) {
        // An earlier rig's update may have removed this one; the pointer is only compared until it
        // is found in the current list.
        if (std::find(rigs_.begin(), rigs_.end(), rig) != rigs_.end()) rig->UpdateState(dt);
    }
    CameraRig* live = liveRig();
    Camera* camera = mainCamera();
    if (live == nullptr || camera == nullptr) return;
    const CameraState& state = live->state();
    Transform& t = camera->transform();
    t.SetPosition(state.position);
    t.SetRotation(state.rotation);
    if (state.fieldOfView > 0) camera->fieldOfView = state.fieldOfView;
}

Camera* CameraSystem::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->gameObject().CompareTag(kMainCameraTag)) return c;
    return cameras_.empty() ? nullptr : cameras_.front();
}

CameraRig* CameraSystem::liveRig() const {
    CameraRig* best = nullptr;
    for (CameraRig* rig : rigs_) {
        if (best == nullptr || rig->priority > best->priority ||
            (rig->priority == best->priority && rig->activationSerial() > best->activationSerial()))
            best = rig;
    }
    return best;
}

void CameraSystem::Add(Camera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}

void CameraSystem::Remove(Camera& camera) { std::erase(cameras_, &camera); }

uint64_t CameraSystem::Add(CameraRig& rig) {
    if (std::find(rigs_.begin(), rigs_.end(), &rig) == rigs_.end()) rigs_.push_back(&rig);
    // Each call uses up a serial, even for a rig already listed, so re-enabling a rig makes it win
    // ties.
    return nextSerial_++;
}

void CameraSystem::Remove(CameraRig& rig) { std::erase(rigs_, &rig); }

}  // namespace rt
