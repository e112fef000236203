/*
 * Mirrors the live leaderboard record row for row, except that the player's row is called
 * playerCell here. It is filled from a record before saving, and copied back after loading.
 */
#pragma once
// The leaderboard record in the form it is stored under "LeaderboardData".
#include "game/screens/cell_data.hpp"
#include "runtime/schema/declaration.hpp"

struct LeaderboardData;

struct LeaderboardDataHolder {
    CellData playerCell;
    CellData Cell1;
    CellData Cell2;
    CellData Cell3;
    CellData Cell4;
    CellData Cell5;

    // Loading starts from an empty holder and then assigns the parsed one to it.
    LeaderboardDataHolder() = default;
    explicit LeaderboardDataHolder(const LeaderboardData& data);

    static void DeclareRecord(rt::RecordDeclaration<LeaderboardDataHolder>& d) {
        d.Field("playerCell", &LeaderboardDataHolder::playerCell)
            .Field("Cell1", &LeaderboardDataHolder::Cell1)
            .Field("Cell2", &LeaderboardDataHolder::Cell2)
            .Field("Cell3", &LeaderboardDataHolder::Cell3)
            .Field("Cell4", &LeaderboardDataHolder::Cell4)
            .Field("Cell5", &LeaderboardDataHolder::Cell5);
    }
};
