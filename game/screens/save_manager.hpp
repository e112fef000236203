#pragma once
// Loads the leaderboard record from the preference store when it starts and
// writes it back on request.
#include "game/screens/leaderboard_data_asset.hpp"
#include "game/services/singleton_mb.hpp"

class SaveManager : public SingletonMB<SaveManager> {
  public:
    static constexpr const char* kKey = "LeaderboardData";
    // Where a stored record that could not be read is kept, so it is never lost.
    static constexpr const char* kBackupKey = "LeaderboardData.damaged";

    LeaderboardDataAsset LeaderboardData;

    // `Default`, filled from the store when a record is stored there; on the
    // first run the default is stored.
    ::LeaderboardData& Load(::LeaderboardData& Default);
    void Save(const ::LeaderboardData& data);

    static void Declare(rt::Declaration<SaveManager>& d);

  protected:
    void Start() override;
};
