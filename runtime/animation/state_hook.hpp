#pragma once
// A component that hears when its object's Animator enters or leaves states.
//
// Design: the controller asset names, per state, the hook types that state
// carries ("hooks": ["BlattleGroundNavMesh"] in the state). When the Animator
// on this hook's object enters or leaves such a state, every live (active and
// enabled) hook component of a listed type on that same object is called, in
// component order, with the state's name and layer. Hooks on states the asset
// does not list for them are never called, so a hook needs no filtering of its
// own (the scene decides which states carry it).
//
// Timing: enter and exit run in the frame loop's animation step (after the
// tweens). A state entered when the Animator starts (its layer's default
// state) gets its enter call in the first animation step. Exits are called
// on transitions only; deactivating the object or disabling the Animator calls
// no exit.
#include <string>

#include "runtime/core/component.hpp"

namespace rt {

class Animator;

class StateHook : public Component {
  public:
    virtual void OnStateEnter(Animator& /*animator*/, const std::string& /*state*/, int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const std::string& /*state*/, int /*layer*/) {}
};

}  // namespace rt
