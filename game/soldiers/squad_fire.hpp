#pragma once
// The exchange of fire between two squads, the same for runner platforms
// meeting on the track and for battle platforms touching in the arena.
#include <vector>

#include "runtime/core/ref.hpp"

namespace rt {
class Random;
}  // namespace rt

class Soldier;

namespace squad_fire {

// Soldier i fires at target i; soldiers beyond the targets fire at a random
// one drawn from [0, count - 1), so the last target is never drawn. Each
// soldier's running tweens stop first. With no targets nobody fires (the
// random draw would index an empty list).
void StartAttacking(rt::Random& random, const std::vector<rt::Ref<Soldier>>& soldiers,
                    const std::vector<rt::Ref<Soldier>>& targetSoldiers);

// Whether stopping the fire also stops the soldiers' running tweens.
enum class Tweens { Keep, Stop };

// Clears every soldier's target and ends its fire animation; its firing
// sequence sees the cleared target and ends by itself.
void StopAttacking(const std::vector<rt::Ref<Soldier>>& soldiers, Tweens tweens);

}  // namespace squad_fire
