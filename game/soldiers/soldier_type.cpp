/*
 * Turns a level value into a soldier kind by finding the last threshold it reaches in a row.
 */
#include "game/soldiers/soldier_type.hpp"

#include <algorithm>

SoldierType SoldierTypeForLevel(int32_t levelValue, const std::vector<int>& levels) {
    int reached = -1;
    bool stopped = false;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levelValue < levels[i]) {
            stopped = true;
            break;
        }
        reached = static_cast<int>(i);
    }
    if (!stopped) reached = levels.empty() ? 0 : static_cast<int>(levels.size()) - 1;
    // A value below the first entry leaves -1, clamped to 0.
    return static_cast<SoldierType>(std::clamp(reached, 0, SoldierTypeIndex(kHighestSoldierType)));
}
