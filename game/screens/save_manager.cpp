/*
 * Moves the leaderboard record between memory and the preference store. Load parses the stored
 * text into a separate LeaderboardDataHolder and copies it into the record only when no error was
 * reported, so a failed read leaves no half-filled rows. Without a stored key the current record
 * is saved as the first one; a damaged one is backed up and replaced by the built-in values. Save
 * goes the other way and is also what Load uses to store its defaults.
 */
#include "game/screens/save_manager.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "game/screens/leaderboard_data_holder.hpp"
#include "game/screens/utils.hpp"
#include "runtime/core/world.hpp"
#include "runtime/schema/content_library.hpp"

namespace {

// The flag pictures a stored flag name may stand for.
std::vector<std::string> FlagPictureNames(rt::World& world) {
    std::vector<std::string> names;
    const rt::Json* flags = world.content().DataAsset("Flags");
    if (flags == nullptr) return names;  // the content library has warned
    auto pictures = flags->is_object() ? flags->find("pictures") : flags->end();
    if (pictures == flags->end() || !pictures->is_array()) {
        world.log().Warning("Flags.json: field 'pictures' is not a list of picture names; stored leaderboard flags are not restored");
        return names;
    }
    for (const rt::Json& p : *pictures)
        if (p.is_string()) names.push_back(p.get<std::string>());
    return names;
}

// A stored flag is a picture name; one that names no flag picture shows none.
void RestoreFlags(rt::World& world, LeaderboardDataHolder& holder) {
    // Kept in the same order as rowNames, since one index picks both the row and the name used in
    // the warning.
    CellData* rows[] = {&holder.playerCell, &holder.Cell1, &holder.Cell2, &holder.Cell3, &holder.Cell4, &holder.Cell5};
    const char* rowNames[] = {"playerCell", "Cell1", "Cell2", "Cell3", "Cell4", "Cell5"};
    std::vector<std::string> known;
    bool loaded = false;
    for (size_t i = 0; i < std::size(rows); ++i) {
        std::string& flag = rows[i]->flag;
        if (flag.empty()) continue;
        // The list is read at the first non-empty flag and then reused, so a record without flags
        // reads no asset.
        if (!loaded) {
            known = FlagPictureNames(world);
            loaded = true;
        }
        // If the list could not be read, known is empty and each stored flag falls through to be
        // cleared.
        if (std::find(known.begin(), known.end(), flag) != known.end()) continue;
        world.log().Warning(std::string("\"") + SaveManager::kKey + "\": field '" + rowNames[i] + ".flag' names no flag picture (\"" +
                            flag + "\"); the row shows no flag");
        flag.clear();
    }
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
    // The iterator is used without a test because a missing key has already returned above.
    const rt::Json& stored = *store.Values().find(kKey);
    std::string text;
    std::string error;
    LeaderboardDataHolder holder;
    if (stored.is_string()) {
        text = stored.get<std::string>();
        holder = Utils::Deserialize<LeaderboardDataHolder>(text, &error);
    } else {
        // Turned into text so that it can be backed up like a damaged string: a stored number 5 is
        // kept as "5".
        text = stored.dump();
        error = "the stored value is not a string";
    }
    if (error.empty()) {
        // Done on the holder, before the copy, so the record never holds an unknown flag from the
        // store.
        RestoreFlags(world(), holder);
        Default.InitScriptableObecjt(holder);
        return Default;
    }
    log().Warning(std::string("The stored \"") + kKey + "\" is not a valid leaderboard record (" + error +
                  "); using the default leaderboard and keeping the damaged text under \"" + kBackupKey + "\"");
    // Must come before Save below, which overwrites the text under kKey.
    store.SetString(kBackupKey, text);
    // Assigned into the existing object, so components sharing it see the defaults. BuiltIn is
    // used because the shared instance is the very record being replaced.
    Default = ::LeaderboardData::BuiltIn(world(), LeaderboardData.name);
    Save(Default);
    return Default;
}

void SaveManager::Save(const ::LeaderboardData& data) {
    log().Info("GameData Saved");
    const LeaderboardDataHolder holder(data);
    rt::PreferenceStore& store = world().platform().preferences();
    store.SetString(kKey, Utils::Serialize(holder));
    // SetString changes the store's values; this call writes them out, and a failure is logged
    // without being passed to the caller.
    if (rt::FileResult written = store.Save(); !written)
        log().Warning(std::string("The leaderboard could not be written to the preference store (") + written.error +
                      "); it stays in memory and is written with the next save");
}

void SaveManager::Declare(rt::Declaration<SaveManager>& d) {
    DeclareBase(d);
    d.Field("LeaderboardData", &SaveManager::LeaderboardData);
}
