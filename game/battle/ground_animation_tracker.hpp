#pragma once
// Lets animation events inside the ground's clips switch the arena's
// per-frame navigation-mesh rebuild on and off.
#include "runtime/core/component.hpp"

class GroundAnimationTracker : public rt::Component {
  public:
    static void Declare(rt::Declaration<GroundAnimationTracker>& d);

  private:
    void StartUpdateNavMesh();
    void EndUpdateNavMesh();
};
