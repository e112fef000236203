/*
 * Turns the attempts into CSV text in two passes. The first collects the column names from the
 * successful attempts, because their report lines need not have the same fields; the second writes
 * a row per attempt against that fixed set, so the cells stay aligned. It works on memory alone
 * and leaves the writing of the file to its caller.
 */
#include "app/balance/attempts_csv.hpp"

#include <algorithm>

namespace {

using rt::Json;

// One value as a CSV cell: null becomes an empty cell, and a list is joined by spaces through
// recursion, so [3,5,2] gives 3 5 2.
std::string Cell(const Json& value) {
    std::string text;
    if (value.is_null()) return "";
    if (value.is_string()) {
        text = value.get<std::string>();
    } else if (value.is_array()) {
        for (const Json& v : value) text += (text.empty() ? "" : " ") + Cell(v);
    } else {
        text = value.dump();
    }
    // Text with a comma, quote or newline is wrapped in quotes and its inner quotes doubled: a,"b"
    // becomes "a,""b""".
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace

std::string AttemptsCsv(const std::vector<BalanceAttempt>& attempts) {
    // The columns: every field any line has, in the order first seen.
    std::vector<std::string> fields;
    bool anyFailed = false;
    for (const BalanceAttempt& a : attempts) {
        anyFailed = anyFailed || !a.ok();
        // A failed attempt has no object to take fields from, so it adds no columns.
        if (!a.ok()) continue;
        for (const auto& [key, _] : a.ended.items())
            if (key != "event" && std::find(fields.begin(), fields.end(), key) == fields.end())
                fields.push_back(key);
    }
    std::string out = "player,seed";
    for (const std::string& f : fields) out += "," + f;
    if (anyFailed) out += ",error";
    out += '\n';
    for (const BalanceAttempt& a : attempts) {
        out += a.player + "," + std::to_string(a.seed);
        for (const std::string& f : fields) {
            out += ',';
            // A successful line without this field leaves the cell empty. A failed attempt still
            // shows its level, taken from the attempt itself.
            if (a.ok() && a.ended.contains(f))
                out += Cell(a.ended[f]);
            else if (!a.ok() && f == "level")
                out += std::to_string(a.level);
        }
        // Once one attempt has failed each row carries this cell, empty for the successful ones,
        // so all rows match the header's length.
        if (anyFailed) out += "," + Cell(Json(a.error));
        out += '\n';
    }
    return out;
}
