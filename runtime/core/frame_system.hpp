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
    // The application paused (hidden, unfocused, or the player's pause) or resumed.
    virtual void OnApplicationPause(bool /*paused*/) {}
    // An object went active or inactive in the hierarchy. The base version
    // tells the World that this system has no use for it (objects switch often).
    virtual void OnActivation(GameObject& /*object*/, bool /*active*/) { activationUnused_ = true; }
    // An object is about to be freed. The base version, like the one above,
    // tells the World not to call again (a teardown frees thousands).
    virtual void OnDestroyObject(GameObject& /*object*/) { destroyUnused_ = true; }

  private:
    friend class World;
    bool activationUnused_ = false;
    bool destroyUnused_ = false;
};

}  // namespace rt
