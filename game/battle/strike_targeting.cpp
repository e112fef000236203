#include "game/battle/strike_targeting.hpp"

#include "game/battle/helicopter_strike.hpp"
#include "game/flow/event_manager.hpp"
#include "runtime/schema/declaration.hpp"

void StrikeTargeting::AttackRivals() {
    HelicopterSpecialAttack* attack = strike.get();
    if (attack == nullptr) return;
    // A copy: the arena's list shrinks as rivals fall, and the strike walks its own list by index.
    if (const std::vector<rt::Ref<BattlePlatform>>* rivals = EventManager::GetEnemyBattlePlatforms.Ask())
        attack->targetPlatforms = *rivals;
    attack->Attack();
}

void StrikeTargeting::Declare(rt::Declaration<StrikeTargeting>& d) {
    d.Field("strike", &StrikeTargeting::strike);
    d.Operation("AttackRivals", &StrikeTargeting::AttackRivals);
}
