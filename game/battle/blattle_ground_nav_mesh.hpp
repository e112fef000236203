#pragma once
// Carried by states of the battleground's animation: while such a state
// plays, the arena rebuilds its navigation mesh every frame.
#include "runtime/animation/state_hook.hpp"

class BlattleGroundNavMesh : public rt::StateHook {
  public:
    void OnStateEnter(rt::Animator& animator, const std::string& state, int layer) override;
    void OnStateExit(rt::Animator& animator, const std::string& state, int layer) override;
};
