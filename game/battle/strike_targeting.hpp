#pragma once
// Aims the helicopter's strike at the arena's rivals. They are made when the
// battle starts, so no scene can list them: the helicopter's fly-in calls
// AttackRivals, which hands the strike the rivals still in the battle (in
// spawn order) and starts it.
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

class HelicopterSpecialAttack;

class StrikeTargeting : public rt::Component {
  public:
    rt::Ref<HelicopterSpecialAttack> strike;

    void AttackRivals();

    static void Declare(rt::Declaration<StrikeTargeting>& d);
};
