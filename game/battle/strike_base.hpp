#pragma once
// A one-time strike the player can release in the arena. Kinds of attack
// derive from this and say how it is released and how it fires.
#include <cstdint>

#include "runtime/core/component.hpp"
#include "runtime/schema/declaration.hpp"

class SpecialAttack : public rt::Component {
  public:
    float FireRate = 1.0f;  // shots per second
    float BulletSpeed = 20.0f;
    int32_t Damage = 1;
    bool Used = false;  // released once; it cannot be released again

    virtual void Unlock() = 0;
    virtual void Attack() = 0;

    // The base's fields, for the declarations of the kinds of attack.
    template <class D>
    static void DeclareBase(rt::Declaration<D>& d) {
        d.Field("FireRate", &SpecialAttack::FireRate)
            .Field("BulletSpeed", &SpecialAttack::BulletSpeed)
            .Field("Damage", &SpecialAttack::Damage)
            .Field("Used", &SpecialAttack::Used);
    }
};
