/*
 * Turns the attempts of a run into one JSON document, and that document into lines for a reader.
 * Summarize gathers the attempts of each listed level and player, Figures reduces such a group to
 * counts, means and spreads, and WilsonInterval bounds its win rate. Where a level has a target
 * band, the careful player's rate is held against it, and a miss is copied into the flags with its
 * figures. FlagLines reads those flags alone, so whatever it prints has to be put there first.
 */
#include "app/balance/balance_summary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using rt::Json;

constexpr double kZ95 = 1.959963984540054;  // the normal quantile of a 95% two-sided interval
constexpr double kFramesPerSecond = 60.0;

// Four decimals: enough for a rate, and the same text on every machine.
double Round(double v) { return std::round(v * 10000.0) / 10000.0; }

// Lowest, median and highest; null when there is nothing to describe.
Json Spread(std::vector<double> values) {
    if (values.empty()) return nullptr;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An even count averages the two middle values, which the sort above has put side by side: 1,
    // 2, 4, 9 gives 3.
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    return Json{{"min", Round(values.front())}, {"median", Round(median)}, {"max", Round(values.back())}};
}

// Null for no values, which keeps "nothing was played" apart from a true mean of 0 and avoids
// dividing by zero.
Json Mean(const std::vector<double>& values) {
    if (values.empty()) return nullptr;
    double sum = 0.0;
    for (double v : values) sum += v;
    return Round(sum / static_cast<double>(values.size()));
}

// A missing or non-numeric field reads as 0 and still counts in the figures: kills of 4 and a line
// without kills average 2.
double Number(const Json& line, const char* key) {
    auto it = line.find(key);
    return it != line.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Failed attempts count under "failed" and nowhere else, so "attempts" here means those played to
// an end: of 5 attempts with 1 failed and 2 won, the win rate is 2 / 4 = 0.5. The pointers are
// borrowed for the length of the call.
Json Figures(const std::vector<const BalanceAttempt*>& attempts) {
    int played = 0, wins = 0, failed = 0, lostRunner = 0, lostBattle = 0;
    std::vector<double> finish, strongest, others, battle, kills, coins, seconds;
    for (const BalanceAttempt* a : attempts) {
        if (!a->ok()) {
            ++failed;
            continue;
        }
        const Json& e = a->ended;
        ++played;
        const bool won = e.value("win", false);
        const bool arena = e.value("stage", "") == "battle";
        if (won)
            ++wins;
        else
            (arena ? lostBattle : lostRunner)++;
        kills.push_back(Number(e, "kills"));
        coins.push_back(Number(e, "money"));
        seconds.push_back(Number(e, "frames") / kFramesPerSecond);
        // Kills, coins and level seconds cover all played attempts; the figures below cover just
        // those that ended in the battle.
        if (!arena) continue;
        finish.push_back(Number(e, "playerValue"));
        battle.push_back(Number(e, "battleFrames") / kFramesPerSecond);
        if (auto rivals = e.find("rivals"); rivals != e.end() && rivals->is_array() && !rivals->empty()) {
            std::vector<double> levels;
            for (const Json& r : *rivals)
                if (r.is_number()) levels.push_back(r.get<double>());
            std::sort(levels.begin(), levels.end());
            // After the sort the last level is the strongest: 3, 9, 5 adds 9 to one list and 3 and
            // 5 to the other. A single rival adds nothing to the others.
            if (!levels.empty()) {
                strongest.push_back(levels.back());
                others.insert(others.end(), levels.begin(), levels.end() - 1);
            }
        }
    }
    const std::array<double, 2> interval = WilsonInterval(wins, played);
    return Json{{"attempts", played},
                {"failed", failed},
                {"wins", wins},
                {"winRate", played ? Json(Round(static_cast<double>(wins) / played)) : Json(nullptr)},
                {"interval", {Round(interval[0]), Round(interval[1])}},
                {"lost", {{"runner", lostRunner}, {"battle", lostBattle}}},
                {"finishValue", Spread(finish)},
                {"strongestRival", Spread(strongest)},
                {"otherRivals", Spread(others)},
                {"battleSeconds", Spread(battle)},
                {"kills", Mean(kills)},
                {"coins", Mean(coins)},
                {"levelSeconds", Spread(seconds)}};
}

std::string Fixed(double v, int places) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", places, v);
    return buf;
}

}  // namespace

// The interval keeps some width even at 0 or all wins, where the simple formula would shrink to a
// point. For 8 of 10 the centre is about 0.717 and the half width 0.227, giving 0.490 to 0.943.
std::array<double, 2> WilsonInterval(int wins, int attempts) {
    if (attempts <= 0) return {0.0, 1.0};
    const double n = attempts, p = wins / n, z2 = kZ95 * kZ95;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = kZ95 / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// A level and player without attempts still get an entry, with zero counts and null rates. The top
// "attempts" counts failed ones too, unlike the count of the same name in the figures.
Json Summarize(const SummaryInput& input) {
    Json byLevel = Json::array(), flags = Json::array();
    int failed = 0;
    for (const BalanceAttempt& a : input.attempts) failed += a.ok() ? 0 : 1;
    for (int level : input.levels) {
        Json players = Json::object();
        for (const std::string& player : input.players) {
            std::vector<const BalanceAttempt*> mine;
            for (const BalanceAttempt& a : input.attempts)
                if (a.level == level && a.player == player) mine.push_back(&a);
            players[player] = Figures(mine);
        }
        Json entry{{"level", level}, {"targetWinRate", nullptr}, {"flagged", false}, {"players", players}};
        if (auto band = input.targets.find(level); band != input.targets.end()) {
            entry["targetWinRate"] = {band->second[0], band->second[1]};
            // Points into the local players object, not the copy in entry, so players must not
            // change while it is used. The win rate is null when nothing was played, and such a
            // level is never flagged.
            const Json* careful = players.contains("careful") ? &players["careful"] : nullptr;
            if (careful != nullptr && (*careful)["winRate"].is_number()) {
                const double rate = (*careful)["winRate"].get<double>();
                // Both ends of the band are allowed: with 0.6 to 0.8, a rate of 0.8 passes and
                // 0.8001 is flagged. The rate is the rounded one, and the interval is reported but
                // does not decide.
                if (rate < band->second[0] || rate > band->second[1]) {
                    entry["flagged"] = true;
                    flags.push_back({{"level", level},
                                     {"player", "careful"},
                                     {"winRate", rate},
                                     {"wins", (*careful)["wins"]},
                                     {"attempts", (*careful)["attempts"]},
                                     {"interval", (*careful)["interval"]},
                                     {"targetWinRate", entry["targetWinRate"]}});
                }
            }
        }
        byLevel.push_back(std::move(entry));
    }
    return Json{{"levels", input.levels}, {"players", input.players},
                {"seeds", input.seeds},   {"attempts", static_cast<int>(input.attempts.size())},
                {"failed", failed},       {"byLevel", byLevel},
                {"flags", flags}};
}

// Needs a summary made by Summarize; no flags give no lines.
std::vector<std::string> FlagLines(const Json& summary) {
    std::vector<std::string> lines;
    for (const Json& f : summary["flags"]) {
        const Json& i = f["interval"];
        const Json& band = f["targetWinRate"];
        lines.push_back(
            "level " + std::to_string(f["level"].get<int>()) + ": the " + f["player"].get<std::string>() +
            " player won " + std::to_string(f["wins"].get<int>()) + " of " +
            std::to_string(f["attempts"].get<int>()) + " (win rate " + Fixed(f["winRate"].get<double>(), 2) +
            ", 95% interval " + Fixed(i[0].get<double>(), 2) + " to " + Fixed(i[1].get<double>(), 2) +
            "), outside its target " + Fixed(band[0].get<double>(), 2) + " to " +
            Fixed(band[1].get<double>(), 2));
    }
    return lines;
}
