#pragma once
// Spring-bone jiggle: a small secondary motion of a model part (a soldier's
// antenna, a cape) that lags behind its parent's motion and springs back.
// Registered as "SpringBone"; switched on and off with the component's
// `enabled` flag (soldiers turn it off while a transformation plays).
//
// The bone's local position at its first activation is its rest position.
// After the frame's motion (in LateUpdate, so tweens and animation have moved
// the parent), the parent's world displacement since the last frame pushes
// the bone the other way (it keeps `inertia` of its place in the world), and a
// damped spring pulls it back to rest:
//     offset'' = -stiffness * offset - damping * offset'
// integrated in fixed sub-steps of at most 1/120 s, clamped to `maxOffset`.
// The offset (world units, in the parent's axes) is added to the rest
// position; `offset()` gives it to the front end. Disabled, the bone sits at
// rest with no motion left over. A jump of the parent larger than
// `teleportDistance` in one frame (a respawn, a re-parenting) resets the
// spring instead of flinging the bone.
#include <glm/vec3.hpp>

#include "runtime/core/component.hpp"

namespace rt {

template <class T>
class Declaration;

class SpringBone : public Component {
  public:
    float stiffness = 150.0f;       // 1/s^2: how hard it pulls back
    float damping = 10.0f;          // 1/s: how fast the swing dies out
    float inertia = 1.0f;           // 0: follows the parent rigidly, 1: keeps its world place
    float maxOffset = 0.25f;        // world units
    float teleportDistance = 5.0f;  // world units per frame

    static void Declare(Declaration<SpringBone>& d);

    // The current displacement from rest, in the parent's axes (world units).
    const glm::vec3& offset() const { return offset_; }
    const glm::vec3& restPosition() const { return rest_; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    void Settle();

    glm::vec3 rest_{0.0f};
    glm::vec3 offset_{0.0f};      // world space
    glm::vec3 velocity_{0.0f};    // world space
    glm::vec3 lastParent_{0.0f};  // the parent's world position a frame ago
    bool hasLast_ = false;
};

}  // namespace rt
