#pragma once
// The leaderboard's shared record: the player's row and the five rows around
// it. One instance per data asset for the whole run, changed in place by the
// leaderboard and written to the preference store by the save service.
#include <memory>
#include <string>

#include "game/screens/cell_data.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {
class World;
}

struct LeaderboardDataHolder;

struct LeaderboardData {
    static constexpr const char* kAssetName = "LeaderboardData";

    CellData Player;
    CellData Cell1;  // rank of the player - 3
    CellData Cell2;  // - 2
    CellData Cell3;  // - 1
    CellData Cell4;  // + 1
    CellData Cell5;  // + 2

    void InitScriptableObecjt(const LeaderboardDataHolder& leaderboardDataHolder);

    friend bool operator==(const LeaderboardData&, const LeaderboardData&) = default;

    // The one instance of the named data asset for this run, read from
    // content/data/<name>.json on first use.
    static std::shared_ptr<LeaderboardData> Shared(rt::World& world, const std::string& name = kAssetName);
    // A fresh copy of the asset's shipped values, untouched by anything the run changed.
    static LeaderboardData BuiltIn(rt::World& world, const std::string& name = kAssetName);

    static void DeclareRecord(rt::RecordDeclaration<LeaderboardData>& d) {
        d.Field("Player", &LeaderboardData::Player)
            .Field("Cell1", &LeaderboardData::Cell1)
            .Field("Cell2", &LeaderboardData::Cell2)
            .Field("Cell3", &LeaderboardData::Cell3)
            .Field("Cell4", &LeaderboardData::Cell4)
            .Field("Cell5", &LeaderboardData::Cell5);
    }
};
