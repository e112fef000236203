#pragma once
// A clip that moves how its object is drawn: while `animator` plays `state`
// (on `layer`), the object is shown at a local position sliding from `from`
// to `to` with the state's normalized time (smoothstep); before the state has
// played it is shown at `from`, afterwards at `to`. Registered as
// "StateMotion". The object itself stays where the scene put it, as the
// front ends' poses do, so the game's colliders and navigation sources keep
// still (an arena's ground shown rising out of the floor while nothing walks
// on it: moving the ground itself would voxelise its surface again on every
// frame of the rise).
//
// Deactivated and activated again, it starts over at `from`, as its animator
// does.
#include <glm/vec3.hpp>
#include <string>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {

template <class T>
class Declaration;
class Animator;

class StateMotion : public Component {
  public:
    Ref<Animator> animator;
    int layer = 0;
    std::string state;
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};

    static void Declare(Declaration<StateMotion>& d);

    // The position for a share `t` in [0, 1] of the state's clip.
    glm::vec3 PositionAt(float t) const;
    // Where the object is drawn, local to its parent, as of the last frame.
    const glm::vec3& shownLocalPosition() const { return shown_; }

  protected:
    void OnEnable() override;
    void LateUpdate() override;

  private:
    glm::vec3 shown_{0.0f};
    bool playing_ = false;  // the state has been entered
    bool done_ = false;     // and left: shown at `to`
};

}  // namespace rt
