#pragma once
// The figures of a balance run, per level and player, as one JSON document:
// the same attempts give the same text, byte for byte.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/balance/balance_attempt.hpp"
#include "runtime/schema/json.hpp"

// The 95% Wilson score interval of `wins` out of `attempts`; [0, 1] for no attempts.
std::array<double, 2> WilsonInterval(int wins, int attempts);

struct SummaryInput {
    std::vector<int> levels;
    std::vector<std::string> players;
    int seeds = 0;
    std::map<int, std::array<double, 2>> targets;  // the careful player's band, by level
    std::vector<BalanceAttempt> attempts;
};

// {"levels", "players", "seeds", "attempts", "failed", "byLevel": [{"level", "targetWinRate",
//  "flagged", "players": {name: figures}}], "flags": [...]}; see the README for the figures.
rt::Json Summarize(const SummaryInput& input);

// The lines --check prints for the flagged levels, one per level.
std::vector<std::string> FlagLines(const rt::Json& summary);
