#pragma once
// The seven soldier kinds. A kind's value also indexes its model variant, its
// animation layer, its bullet look and its hexagon colour.
#include <cstdint>
#include <vector>

#include "runtime/schema/codec.hpp"

enum class SoldierType : int32_t {
    NormalSoldier = 0,
    BigSoldier = 1,
    GiantSoldier = 2,
    SieldedSoldier = 3,
    PunkSoldier = 4,
    HaloSoldier = 5,
    ReaperSoldier = 6,
};

inline constexpr int kSoldierTypeCount = 7;
inline constexpr SoldierType kHighestSoldierType = SoldierType::ReaperSoldier;

inline constexpr int SoldierTypeIndex(SoldierType type) { return static_cast<int>(type); }

inline constexpr const char* kSoldierTypeNames[] = {"NormalSoldier",  "BigSoldier",  "GiantSoldier",
                                                    "SieldedSoldier", "PunkSoldier", "HaloSoldier",
                                                    "ReaperSoldier"};
template <>
struct rt::EnumNames<SoldierType> {
    static constexpr const char* const* names = kSoldierTypeNames;
    static constexpr int count = kSoldierTypeCount;
};

// The kind shown at `levelValue`: entry i of `levels` is the lowest value of
// kind i. Walks the list and stops at the first entry above the value, so an
// unsorted list is read as far as it is ascending from the start.
SoldierType SoldierTypeForLevel(int32_t levelValue, const std::vector<int>& levels);
