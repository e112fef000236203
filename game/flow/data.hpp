/*
 * Defines the nested records that are saved as one JSON object, each listing its own keys in
 * DeclareRecord. The strings there are the file's format: renaming one makes existing files lose
 * that value to its fallback. LevelData is the player's progress, while the rest is tuning that
 * ships with the game.
 */
#pragma once
// The progress and tuning record kept in "Database.txt". Field order is the
// order of the keys in the file.
#include <string>
#include <vector>

#include "runtime/core/color.hpp"
#include "runtime/schema/declaration.hpp"

// The initial values double as the fresh progress given when the file's own cannot be used.
struct LevelData {
    int Level = 1;
    int SceneIndex = 1;
    static void DeclareRecord(rt::RecordDeclaration<LevelData>& d) {
        d.Field("Level", &LevelData::Level).Field("SceneIndex", &LevelData::SceneIndex);
    }
};

struct ColorData {
    // Needs at least kSoldierKindCount entries; the loader puts back the built-in list when there
    // are fewer.
    std::vector<rt::Color> HexColors;
    rt::Color finishedHexColor;
    rt::Color playerFlagColor;
    rt::Color enemyFlagColor;
    static void DeclareRecord(rt::RecordDeclaration<ColorData>& d) {
        d.Field("HexColors", &ColorData::HexColors)
            .Field("finishedHexColor", &ColorData::finishedHexColor)
            .Field("playerFlagColor", &ColorData::playerFlagColor)
            .Field("enemyFlagColor", &ColorData::enemyFlagColor);
    }
};

// Wraps one list of integers in an object, so that EndingsList is stored as an array of objects
// rather than an array of arrays.
struct EndingPlatformData {
    std::vector<int> EnemyPlatforms;
    static void DeclareRecord(rt::RecordDeclaration<EndingPlatformData>& d) {
        d.Field("EnemyPlatforms", &EndingPlatformData::EnemyPlatforms);
    }
};

struct EndingData {
    std::vector<EndingPlatformData> EndingsList;
    static void DeclareRecord(rt::RecordDeclaration<EndingData>& d) {
        d.Field("EndingsList", &EndingData::EndingsList);
    }
};

// Three members share their type's name, so the leading :: is what still reaches the type inside
// this struct.
struct Data {
    ::LevelData LevelData;
    // Thresholds in strictly ascending order, with no repeats.
    std::vector<int> SoldiersTransformLevels;
    ::ColorData ColorData;
    ::EndingData EndingData;
    std::vector<std::string> NamesList;
    std::vector<std::string> CountriesList;
    static void DeclareRecord(rt::RecordDeclaration<Data>& d) {
        d.Field("LevelData", &Data::LevelData)
            .Field("SoldiersTransformLevels", &Data::SoldiersTransformLevels)
            .Field("ColorData", &Data::ColorData)
            .Field("EndingData", &Data::EndingData)
            .Field("NamesList", &Data::NamesList)
            .Field("CountriesList", &Data::CountriesList);
    }
};

// Number of soldier kinds; the hexagon colours and thresholds cover each one.
inline constexpr int kSoldierKindCount = 7;
