/*
 * Loads the record when the component wakes, keeps it in memory, and writes it out on SaveData, on
 * pause and on quit. LoadData picks the source: the built-in asset itself in editor mode, a copy
 * of it when the file is missing or unreadable, otherwise the parsed file with the asset as
 * fallback. saveBlocked_ stops later saves from touching the file, and keptAside_ stops a second
 * move of it.
 */
#include "game/flow/database.hpp"

#include "game/flow/data_file.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/schema/content_library.hpp"
#include "runtime/schema/declaration.hpp"

namespace {
constexpr const char* kAssetName = "Data";
}

Database& Database::Instance(rt::World& world) {
    if (instance) return *instance;
    if (Database* found = world.FindObjectOfType<Database>()) {
        // Recorded here as well as in Awake, so later calls skip the search even if the found
        // component has not woken yet. Its data is filled by LoadData, which runs from Awake.
        instance = found->RefAs<Database>();
        return *found;
    }
    rt::GameObject& object = world.CreateObject("Database");
    return *object.AddComponent<Database>();  // records itself as it wakes
}

std::shared_ptr<Data> Database::DefaultAsset(rt::World& world) {
    rt::ContentLibrary& content = world.content();
    if (auto cached = content.Cached<Data>(kAssetName)) return cached;
    auto asset = std::make_shared<Data>();
    if (const rt::Json* json = content.DataAsset(kAssetName)) {
        std::vector<rt::Problem> problems;
        rt::ReadContext c;
        c.file = (content.root() / "data" / "Data.json").string();
        c.problems = &problems;
        rt::Codec<Data>::Read(*json, *asset, c);
        for (const auto& p : problems) world.log().Warning(p.Text());
    }
    for (const auto& problem : data_file::CheckTuning(*asset))
        world.log().Warning("The built-in data asset \"Data\" is incomplete: " + problem);
    // Stored even when problems were logged, so later calls get the same object from the cache
    // without reading or warning again.
    content.Store<Data>(kAssetName, asset);
    return asset;
}

void Database::Awake() {
    if (instance && instance.get() != this) {
        // The duplicate's whole game object goes, and the return comes before LoadData, so a
        // second copy neither reads the file nor is kept across scene loads.
        world().Destroy(gameObject());
        return;
    }
    instance = RefAs<Database>();
    LoadData();
    world().DontDestroyOnLoad(gameObject());
}

void Database::LoadData() {
    rt::World& w = world();
    std::shared_ptr<Data> asset = DefaultAsset(w);
    if (EditorMode) {
        // Shared, not copied: in editor mode a change made through the accessors also changes the
        // cached asset.
        data = asset;
        return;
    }
    rt::Storage& storage = w.platform().storage();
    rt::ReadResult file = storage.Read(kFileName);
    if (file.status == rt::ReadStatus::Missing) {
        data = std::make_shared<Data>(*asset);
        storage.Write(kFileName, data_file::Serialize(*data, true));
        return;
    }
    if (file.status != rt::ReadStatus::Ok) {
        // Unreadable now is not the same as lost: leave the file where it is.
        w.log().Warning(std::string(kFileName) + " could not be read (" + file.error +
                        "); playing on the built-in data");
        data = std::make_shared<Data>(*asset);
        // The copy brings the asset's own progress with it, so that is reset to a fresh start and
        // only the tuning is kept.
        data->LevelData = ::LevelData{};
        saveBlocked_ = true;
        return;
    }
    data_file::ReadOutcome outcome = data_file::Parse(file.text, *asset);
    data = std::make_shared<Data>(std::move(outcome.data));
    if (!outcome.damaged) return;

    std::string problems;
    for (size_t i = 0; i < outcome.problems.size(); ++i) problems += (i ? "; " : "") + outcome.problems[i];
    KeepDamagedFile(problems);
}

void Database::KeepDamagedFile(const std::string& problem) {
    std::string message = std::string(kFileName) + " is damaged: " + problem;
    // Keep the player's file before any save replaces it. In editor mode it
    // was never read, and a file kept aside once this run is gone already.
    if (!EditorMode && !saveBlocked_ && !keptAside_) {
        rt::MoveAsideResult moved = world().platform().storage().MoveAside(kFileName);
        // After a successful move, saving stays allowed and the next SaveData creates a new file
        // under the old name. After a failed one the damaged file is still there, so saving is
        // blocked to preserve it.
        if (moved) {
            message += "; kept as " + moved.movedTo.filename().string();
            keptAside_ = true;
        } else {
            message +=
                "; could not keep a copy (" + moved.error + "), so progress will not be saved this run";
            saveBlocked_ = true;
        }
    }
    world().log().Warning(message);
}

void Database::SaveData() {
    // A duplicate that Awake turned away has no data, so a pause or quit that reached it would
    // write nothing.
    if (!data || saveBlocked_) return;
    world().platform().storage().Write(kFileName, data_file::Serialize(*data, false));
}

void Database::OnApplicationPause(bool paused) {
    if (paused) SaveData();
}

void Database::OnApplicationQuit() { SaveData(); }

void Database::Declare(rt::Declaration<Database>& d) {
    d.Field("updaterData", &Database::updaterData).Field("EditorMode", &Database::EditorMode);
}
