#pragma once
// A clip that moves its object: while `animator` plays `state` (on `layer`),
// the object's local position slides from `from` to `to` with the state's
// normalized time (smoothstep); before the state has played it stays at
// `from`, afterwards at `to`. Registered as "StateMotion". Unlike the front
// end's poses this moves the object itself, so colliders, navigation sources
// and children follow (an arena's ground rising out of the floor).
//
// Deactivated and activated again, it starts over at `from`, as its animator
// does. Once at `to` it does nothing more until then.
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

  protected:
    void OnEnable() override;
    void LateUpdate() override;

  private:
    bool playing_ = false;  // the state has been entered
    bool done_ = false;     // and left: the object is at `to`
};

}  // namespace rt
