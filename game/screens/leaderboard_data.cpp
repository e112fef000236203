/*
 * Loads the leaderboard record from its data asset and keeps one shared instance in the content
 * library's cache. Shared asks the cache first and turns to BuiltIn only on a miss, while BuiltIn
 * builds a separate record on each call, so changing its result leaves the shared one alone.
 */
#include "game/screens/leaderboard_data.hpp"

#include <vector>

#include "game/screens/leaderboard_data_holder.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/schema/content_library.hpp"

void LeaderboardData::InitScriptableObecjt(const LeaderboardDataHolder& leaderboardDataHolder) {
    Player = leaderboardDataHolder.playerCell;
    Cell1 = leaderboardDataHolder.Cell1;
    Cell2 = leaderboardDataHolder.Cell2;
    Cell3 = leaderboardDataHolder.Cell3;
    Cell4 = leaderboardDataHolder.Cell4;
    Cell5 = leaderboardDataHolder.Cell5;
}

LeaderboardData LeaderboardData::BuiltIn(rt::World& world, const std::string& name) {
    LeaderboardData out;
    rt::ContentLibrary& content = world.content();
    std::vector<rt::Problem> problems;
    const rt::Json* json = content.DataAsset(name, &problems);
    if (json == nullptr) {  // the content library has said why
        world.log().Warning("The leaderboard data asset \"" + name +
                            "\" could not be read; the leaderboard starts empty");
        return out;
    }
    rt::ReadContext c;
    c.file = (content.root() / "data" / (name + ".json")).string();
    c.problems = &problems;
    // The result of Read is not tested: a record with problems is still returned, and each problem
    // is logged below.
    rt::Codec<LeaderboardData>::Read(*json, out, c);
    for (const auto& p : problems) world.log().Warning(p.Text());
    return out;
}

std::shared_ptr<LeaderboardData> LeaderboardData::Shared(rt::World& world, const std::string& name) {
    rt::ContentLibrary& content = world.content();
    if (auto cached = content.Cached<LeaderboardData>(name)) return cached;
    auto asset = std::make_shared<LeaderboardData>(BuiltIn(world, name));
    // The empty record from a failed read is stored too, so later calls get that same instance
    // instead of trying the asset again.
    content.Store<LeaderboardData>(name, asset);
    return asset;
}
