#pragma once
// A runtime service that takes part in the frame loop (physics, tweens,
// animation, navigation, cameras). A World creates each kind on first use.
namespace rt {

class GameObject;
class World;

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    // Fixed step, after the components' FixedUpdate calls.
    virtual void PhysicsStep(float /*dt*/) {}
    virtual void TweenStep(float /*dt*/) {}
    virtual void AnimationStep(float /*dt*/) {}
    virtual void NavigationStep(float /*dt*/) {}
    virtual void CameraStep(float /*dt*/) {}
    // An object went active or inactive in the hierarchy.
    virtual void OnActivation(GameObject& /*object*/, bool /*active*/) {}
    // An object is about to be freed.
    virtual void OnDestroyObject(GameObject& /*object*/) {}
};

}  // namespace rt
