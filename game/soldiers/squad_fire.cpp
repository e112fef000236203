/*
 * Starts and ends the firing of a whole squad by walking its list of references, passing over
 * soldiers that no longer exist.
 */
#include "game/soldiers/squad_fire.hpp"

#include "game/soldiers/soldier.hpp"
#include "runtime/platform/random.hpp"
#include "runtime/tween/tween.hpp"

namespace squad_fire {

void StartAttacking(rt::Random& random, const std::vector<rt::Ref<Soldier>>& soldiers,
                    const std::vector<rt::Ref<Soldier>>& targetSoldiers) {
    if (targetSoldiers.empty()) return;
    const int count = static_cast<int>(targetSoldiers.size());
    for (size_t i = 0; i < soldiers.size(); ++i) {
        Soldier* soldier = soldiers[i].get();
        if (soldier == nullptr) continue;
        rt::tween::Kill(soldier->transform());
        // With 5 soldiers and 3 targets, soldiers 0 to 2 take their own index and 3 and 4 draw
        // from 0 and 1. A missing soldier still uses up its index, so the pairing of the others
        // does not shift.
        const size_t pick = i < targetSoldiers.size() ? i : static_cast<size_t>(random.Range(0, count - 1));
        soldier->Attack(targetSoldiers[pick]);
    }
}

void StopAttacking(const std::vector<rt::Ref<Soldier>>& soldiers, Tweens tweens) {
    for (const rt::Ref<Soldier>& ref : soldiers) {
        Soldier* soldier = ref.get();
        if (soldier == nullptr) continue;
        if (tweens == Tweens::Stop) rt::tween::Kill(soldier->transform());
        soldier->m_Target.reset();
        soldier->EndAttackAnimation();
    }
}

}  // namespace squad_fire
