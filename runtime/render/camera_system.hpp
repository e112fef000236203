#pragma once
// Updates every active camera rig once per frame (after navigation, before
// drawing) and moves the main camera to the state of the live rig.
#include <cstdint>
#include <vector>

#include "runtime/core/frame_system.hpp"

namespace rt {

class Camera;
class CameraRig;
class World;

class CameraSystem : public FrameSystem {
  public:
    explicit CameraSystem(World& world) : world_(world) {}

    void CameraStep(float dt) override;

    Camera* mainCamera() const;
    // The active rig of highest priority; of equal ones the latest activated.
    CameraRig* liveRig() const;
    const std::vector<CameraRig*>& rigs() const { return rigs_; }

    // Cameras and rigs register themselves while they are active.
    void Add(Camera& camera);
    void Remove(Camera& camera);
    uint64_t Add(CameraRig& rig);  // returns its activation serial
    void Remove(CameraRig& rig);

  private:
    World& world_;
    std::vector<Camera*> cameras_;  // in the order they became active
    std::vector<CameraRig*> rigs_;
    std::vector<CameraRig*> rigsSnapshot_;
    uint64_t nextSerial_ = 1;
};

}  // namespace rt
