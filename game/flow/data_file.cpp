/*
 * Turns the progress and tuning record into JSON text and back, and checks its tuning lists. Parse
 * starts from a fallback record, replaces it key by key through ReadKey, then restores the default
 * for lists that came out unusable. A rejected value marks the outcome as damaged and adds a
 * message, while an absent key just leaves the fallback in place. Text that is not JSON is
 * reported the same way instead of letting the parser's exception out.
 */
#include "game/flow/data_file.hpp"

#include <algorithm>
#include <climits>

#include "runtime/schema/codec.hpp"

namespace data_file {

namespace {

// Joins the problems of one key into a single line, such as "A: x; B: y", so a key that fails adds
// one entry to the outcome however many faults it has.
std::string Describe(const std::vector<rt::Problem>& problems) {
    std::string out;
    for (const auto& p : problems) {
        if (!out.empty()) out += "; ";
        out += (p.field.empty() ? std::string("(root)") : p.field) + ": " + p.message;
    }
    return out;
}

// Reads one top-level key into `target`, which holds the fallback value; on
// any problem the fallback stays whole.
template <class T>
void ReadKey(const rt::Json& root, const char* key, T& target, ReadOutcome& outcome,
             const std::string& prefix = "") {
    auto it = root.find(key);
    if (it == root.end()) return;
    // The codec works on a copy, so a value that is half filled when a problem turns up never
    // reaches target. The copy starts from the fallback, which gives the codec the default content
    // to build on.
    T value = target;
    std::vector<rt::Problem> problems;
    rt::ReadContext c;
    c.problems = &problems;
    // The prefix gives nested keys their full path in messages: "LevelData." and "Level" become
    // "LevelData.Level".
    c.field = prefix + key;
    rt::Codec<T>::Read(*it, value, c);
    if (problems.empty()) {
        target = std::move(value);
        return;
    }
    outcome.damaged = true;
    outcome.problems.push_back(Describe(problems));
}

}  // namespace

std::string Serialize(const Data& data, bool indented) {
    rt::Json json = rt::Codec<Data>::Write(data);
    return indented ? json.dump(2) : json.dump();
}

ReadOutcome Parse(const std::string& text, const Data& defaults) {
    ReadOutcome outcome;
    // A fresh record for progress; the built-in values for tuning data, since
    // empty lists there would leave the game indexing nothing.
    outcome.data = defaults;
    outcome.data.LevelData = LevelData{};

    rt::Json root;
    try {
        root = rt::Json::parse(text);
    } catch (const rt::Json::exception& e) {  // syntax errors, and numbers too large to hold
        outcome.damaged = true;
        outcome.problems.push_back(text.empty() ? std::string("the file is empty")
                                                : std::string("not valid JSON: ") + e.what());
        return outcome;
    }
    // Text such as [1] is valid JSON but has no named keys, so the fallback record is returned as
    // it stands.
    if (!root.is_object()) {
        outcome.damaged = true;
        outcome.problems.push_back(std::string("expected a JSON object, found ") + rt::JsonKindName(root));
        return outcome;
    }

    // Progress falls back field by field: a bad level counter must not cost the scene index.
    if (auto it = root.find("LevelData"); it != root.end()) {
        if (!it->is_object()) {
            outcome.damaged = true;
            outcome.problems.push_back(std::string("LevelData: expected an object, found ") +
                                       rt::JsonKindName(*it));
        } else {
            ReadKey(*it, "Level", outcome.data.LevelData.Level, outcome, "LevelData.");
            ReadKey(*it, "SceneIndex", outcome.data.LevelData.SceneIndex, outcome, "LevelData.");
        }
    }
    ReadKey(root, "SoldiersTransformLevels", outcome.data.SoldiersTransformLevels, outcome);
    ReadKey(root, "ColorData", outcome.data.ColorData, outcome);
    ReadKey(root, "EndingData", outcome.data.EndingData, outcome);
    ReadKey(root, "NamesList", outcome.data.NamesList, outcome);
    ReadKey(root, "CountriesList", outcome.data.CountriesList, outcome);

    // Tuning that the game cannot run on goes back to the built-in value.
    Data& d = outcome.data;
    // These checks run after all keys are read, because a list can decode without a problem and
    // still be too short or out of order. They look at the merged record, whichever source each
    // list came from.
    if (static_cast<int>(d.ColorData.HexColors.size()) < kSoldierKindCount) {
        outcome.problems.push_back("ColorData.HexColors: fewer than " + std::to_string(kSoldierKindCount) +
                                   " colours");
        d.ColorData.HexColors = defaults.ColorData.HexColors;
        outcome.damaged = true;
    }
    const auto& levels = d.SoldiersTransformLevels;
    // is_sorted accepts equal neighbours, so adjacent_find is needed to refuse them: 10, 20, 20
    // passes the first test and fails the second.
    if (levels.empty() || !std::is_sorted(levels.begin(), levels.end()) ||
        std::adjacent_find(levels.begin(), levels.end()) != levels.end()) {
        outcome.problems.push_back("SoldiersTransformLevels: thresholds must be a non-empty ascending list");
        d.SoldiersTransformLevels = defaults.SoldiersTransformLevels;
        outcome.damaged = true;
    }
    if (d.NamesList.empty()) {
        outcome.problems.push_back("NamesList: empty");
        d.NamesList = defaults.NamesList;
        outcome.damaged = true;
    }
    if (d.EndingData.EndingsList.empty()) {
        outcome.problems.push_back("EndingData.EndingsList: empty");
        // The whole EndingData goes back to the default, not just its empty list, so anything else
        // read from that key is dropped too.
        d.EndingData = defaults.EndingData;
        outcome.damaged = true;
    }
    return outcome;
}

// Only reports and changes nothing, since the built-in asset it is run on has no further fallback.
// It asks for exactly kSoldierKindCount thresholds, where Parse accepts any non-empty ascending
// list.
std::vector<std::string> CheckTuning(const Data& data) {
    std::vector<std::string> out;
    if (static_cast<int>(data.ColorData.HexColors.size()) < kSoldierKindCount)
        out.push_back("ColorData.HexColors: fewer than " + std::to_string(kSoldierKindCount) + " colours");
    const auto& levels = data.SoldiersTransformLevels;
    if (static_cast<int>(levels.size()) != kSoldierKindCount)
        out.push_back("SoldiersTransformLevels: expected " + std::to_string(kSoldierKindCount) +
                      " thresholds");
    if (!std::is_sorted(levels.begin(), levels.end()) ||
        std::adjacent_find(levels.begin(), levels.end()) != levels.end())
        out.push_back("SoldiersTransformLevels: thresholds must ascend");
    if (data.NamesList.empty()) out.push_back("NamesList: empty");
    if (data.EndingData.EndingsList.empty()) out.push_back("EndingData.EndingsList: empty");
    return out;
}

// Adding 1 to INT_MAX would be undefined behaviour, so the value stays there; 4 gives 5 as usual.
int SaturatingIncrement(int value) { return value == INT_MAX ? INT_MAX : value + 1; }

}  // namespace data_file
