/*
 * Copies the six rows by value, with the player's row going into playerCell.
 */
#include "game/screens/leaderboard_data_holder.hpp"

#include "game/screens/leaderboard_data.hpp"

LeaderboardDataHolder::LeaderboardDataHolder(const LeaderboardData& data)
    : playerCell(data.Player),
      Cell1(data.Cell1),
      Cell2(data.Cell2),
      Cell3(data.Cell3),
      Cell4(data.Cell4),
      Cell5(data.Cell5) {}
