#pragma once
// Sits next to a model variant's animator and relays its clip events to the
// soldier: the demotion's model swap and the end of a transformation.
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

class Soldier;

class EventTracker : public rt::Component {
  public:
    rt::Ref<Soldier> soldier;

    // Animation events; both carry one integer.
    void TransformSoldier(int direction);
    void OnTransformationComplete(int direction);

    static void Declare(rt::Declaration<EventTracker>& d);

  protected:
    void Start() override;

  private:
    Soldier* FindSoldier();
};
