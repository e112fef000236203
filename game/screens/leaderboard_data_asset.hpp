#pragma once
// How a scene names the shared leaderboard record: the data asset's name. The
// record itself is looked up on first use, so every component naming the same
// asset works on the same instance, across scene loads.
#include <memory>
#include <string>

#include "game/screens/leaderboard_data.hpp"
#include "runtime/schema/codec.hpp"

struct LeaderboardDataAsset {
    std::string name = LeaderboardData::kAssetName;
    std::shared_ptr<LeaderboardData> record;

    LeaderboardData& Get(rt::World& world) {
        if (!record) record = LeaderboardData::Shared(world, name);
        return *record;
    }
};

namespace rt {
template <>
struct Codec<LeaderboardDataAsset> {
    static bool Read(const Json& j, LeaderboardDataAsset& out, ReadContext& c) {
        if (!j.is_string())
            return c.Fail(std::string("expected a data asset name, found ") + JsonKindName(j)), false;
        out.name = j.get<std::string>();
        out.record.reset();
        return true;
    }
    static Json Write(const LeaderboardDataAsset& v) { return v.name; }
    static void Copy(const LeaderboardDataAsset& from, LeaderboardDataAsset& to, const CloneMap&) {
        to = from;
    }
};
}  // namespace rt
