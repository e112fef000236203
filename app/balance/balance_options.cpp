/*
 * Parses the two list options of a balance run. Both split their text at commas and check each
 * part, and a single bad part rejects the whole list, so a caller gets either a usable, non-empty
 * list or nothing.
 */
#include "app/balance/balance_options.hpp"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "app/headless/autoplay_player.hpp"

namespace {

// Empty text gives no parts, which both callers refuse. getline drops an empty part after a last
// comma ("1," gives just "1") but keeps one at the front or in the middle, and that fails the
// callers' checks.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    return parts;
}

// A whole number from 1 up that fills the entire text. "3x" stops short of the end, empty text and
// " 3" do not start with a digit, and a number too large for int sets `ec`; all give nothing.
std::optional<int> Whole(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::vector<int>> ParseLevelList(const std::string& text) {
    std::vector<int> levels;
    for (const std::string& part : Split(text)) {
        const std::size_t dash = part.find('-');
        // For "7-9" this reads 7 and then 9; for "7" `dash` is npos, substr takes the whole part
        // and `to` equals `from`. "-3" fails on its empty first half and "1-2-3" on its second
        // half "2-3".
        std::optional<int> from = Whole(part.substr(0, dash));
        std::optional<int> to = dash == std::string::npos ? from : Whole(part.substr(dash + 1));
        if (!from || !to || *to < *from) return std::nullopt;
        for (int level = *from; level <= *to; ++level) levels.push_back(level);
    }
    if (levels.empty()) return std::nullopt;
    // unique removes just neighbouring repeats, so the sort must come first: "7-9,1,8" gives 7 8 9
    // 1 8, then 1 7 8 8 9, then 1 7 8 9.
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

std::optional<std::vector<std::string>> ParsePlayerList(const std::string& text) {
    std::vector<std::string> players;
    for (const std::string& part : Split(text)) {
        if (!AutoPlayer::StyleNamed(part)) return std::nullopt;
        // A repeated name is refused, not merged, as it would play the same seeds twice. The order
        // given is kept, and it later decides each player's place and colour in the charts.
        if (std::find(players.begin(), players.end(), part) != players.end()) return std::nullopt;
        players.push_back(part);
    }
    if (players.empty()) return std::nullopt;
    return players;
}
