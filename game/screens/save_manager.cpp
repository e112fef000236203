/*
 * Moves the leaderboard record between the preference store, where it is one serialized string,
 * and the LeaderboardData object used at run time. Load ends in one of three ways: the first run
 * stores the default, a readable record is copied in after its flags are checked, and a damaged
 * one is rebuilt from the built-in defaults plus the rows that still read. LeaderboardDataHolder
 * is the form in between on each path that reads or writes the store. Save replaces the stored
 * record, so Load puts damaged text under the backup key before calling it.
 */
#include "game/screens/save_manager.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "game/screens/leaderboard_data_holder.hpp"
#include "game/screens/utils.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/schema/content_library.hpp"

namespace {

// The flag pictures a stored flag name may stand for.
std::vector<std::string> FlagPictureNames(rt::World& world) {
    std::vector<std::string> names;
    const rt::Json* flags = world.content().DataAsset("Flags");
    if (flags == nullptr) return names;  // the content library has warned
    auto pictures = flags->is_object() ? flags->find("pictures") : flags->end();
    if (pictures == flags->end() || !pictures->is_array()) {
        world.log().Warning(
            "Flags.json: field 'pictures' is not a list of picture names; stored leaderboard flags are not "
            "restored");
        return names;
    }
    for (const rt::Json& p : *pictures)
        if (p.is_string()) names.push_back(p.get<std::string>());
    return names;
}

// A stored flag is a picture name; one that names no flag picture shows none.
void RestoreFlags(rt::World& world, LeaderboardDataHolder& holder) {
    CellData* rows[] = {&holder.playerCell, &holder.Cell1, &holder.Cell2,
                        &holder.Cell3,      &holder.Cell4, &holder.Cell5};
    const char* rowNames[] = {"playerCell", "Cell1", "Cell2", "Cell3", "Cell4", "Cell5"};
    std::vector<std::string> known;
    // The picture list is fetched at the first non-empty flag and once only, so a record without
    // flags reads no asset and a failed fetch warns once rather than for each row.
    bool loaded = false;
    for (size_t i = 0; i < std::size(rows); ++i) {
        std::string& flag = rows[i]->flag;
        if (flag.empty()) continue;
        if (!loaded) {
            known = FlagPictureNames(world);
            loaded = true;
        }
        if (std::find(known.begin(), known.end(), flag) != known.end()) continue;
        world.log().Warning(std::string("\"") + SaveManager::kKey + "\": field '" + rowNames[i] +
                            ".flag' names no flag picture (\"" + flag + "\"); the row shows no flag");
        flag.clear();
    }
}

// What a damaged record still holds whole, row by row, over `fallback`. The
// player's row decides: without it nothing is kept.
bool KeepIntactRows(const std::string& text, LeaderboardDataHolder& fallback) {
    // With exceptions turned off, broken text gives a discarded value instead of a throw.
    const rt::Json json = rt::Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return false;
    auto read = [&json](const char* key, CellData& row) {
        auto it = json.find(key);
        if (it == json.end()) return false;
        std::string error;
        CellData cell = Utils::Deserialize<CellData>(it->dump(), &error);
        if (!error.empty()) return false;
        row = std::move(cell);
        return true;
    };
    // Rows are read into a copy, so a missing or broken player row leaves `fallback` as it was. If
    // the player and Cell2 read but Cell1 does not, the result has the stored player and Cell2 and
    // the fallback's Cell1.
    LeaderboardDataHolder kept = fallback;
    if (!read("playerCell", kept.playerCell)) return false;
    read("Cell1", kept.Cell1);
    read("Cell2", kept.Cell2);
    read("Cell3", kept.Cell3);
    read("Cell4", kept.Cell4);
    read("Cell5", kept.Cell5);
    fallback = std::move(kept);
    return true;
}

}  // namespace

void SaveManager::Start() { Load(LeaderboardData.Get(world())); }

::LeaderboardData& SaveManager::Load(::LeaderboardData& Default) {
    rt::PreferenceStore& store = world().platform().preferences();
    if (!store.HasKey(kKey)) {
        log().Info("No save has been found, Creating new one!");
        Save(Default);
        return Default;
    }
    log().Info("Load GameData from Keystash");
    const rt::Json& stored = *store.Values().find(kKey);
    std::string text;
    std::string error;
    LeaderboardDataHolder holder;
    if (stored.is_string()) {
        text = stored.get<std::string>();
        holder = Utils::Deserialize<LeaderboardDataHolder>(text, &error);
    } else {
        text = stored.dump();
        // Any error text, this one included, sends the record down the damaged path below.
        error = "the stored value is not a string";
    }
    if (error.empty()) {
        RestoreFlags(world(), holder);
        Default.InitScriptableObecjt(holder);
        return Default;
    }
    // Whatever the failed read left in `holder` is replaced by the defaults before intact rows go
    // over it.
    holder = LeaderboardDataHolder(::LeaderboardData::BuiltIn(world(), LeaderboardData.name));
    // Unusable neighbour rows must not cost the player's rank.
    const bool playerKept = stored.is_string() && KeepIntactRows(text, holder);
    log().Warning(
        std::string("The stored \"") + kKey + "\" is not a valid leaderboard record (" + error + "); " +
        (playerKept ? "keeping the intact rows, the player's among them, and the default for the rest"
                    : "using the default leaderboard") +
        ", and keeping the damaged text under \"" + kBackupKey + "\"");
    // This must come before Save, which overwrites the damaged record; Save also writes out the
    // store, backup included.
    store.SetString(kBackupKey, text);
    if (playerKept) RestoreFlags(world(), holder);
    Default.InitScriptableObecjt(holder);
    Save(Default);
    return Default;
}

void SaveManager::Save(const ::LeaderboardData& data) {
    log().Info("GameData Saved");
    const LeaderboardDataHolder holder(data);
    rt::PreferenceStore& store = world().platform().preferences();
    store.SetString(kKey, Utils::Serialize(holder));
    // SetString changes the store and Save writes it out; a failed write is logged and not passed
    // to the caller.
    if (rt::FileResult written = store.Save(); !written)
        log().Warning(std::string("The leaderboard could not be written to the preference store (") +
                      written.error + "); it stays in memory and is written with the next save");
}

void SaveManager::Declare(rt::Declaration<SaveManager>& d) {
    DeclareBase(d);
    d.Field("LeaderboardData", &SaveManager::LeaderboardData);
}
