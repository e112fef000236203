// The settings record and the store that reads it at start: any bytes, as
// the stored record or as the whole preference file, without a crash; a
// record that is accepted writes back as one that reads the same, and after
// the store has started, what it stored reads back without a problem.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/preference_file_folder.hpp"
#include "runtime/platform/haptics.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/preference_store.hpp"
#include "runtime/platform/settings_store.hpp"
#include "runtime/platform/storage.hpp"

namespace {

void CheckRecord(std::string_view text) {
    rt::Settings read;
    std::string error;
    if (!rt::SettingsFromJson(text, read, error)) return;
    rt::Settings again;
    if (!rt::SettingsFromJson(rt::SettingsToJson(read), again, error) || !(again == read)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    CheckRecord(text);

    const std::filesystem::path& folder = fuzz::PreferenceFileFolder("settings", text);
    rt::Log log;
    rt::Storage storage(folder, log);
    rt::PreferenceStore preferences(storage, log);
    rt::Haptics haptics;
    rt::SettingsStore settings(preferences, haptics, log);
    if (preferences.HasKey(rt::SettingsStore::kKey)) {
        rt::Settings stored;
        std::string error;
        if (!rt::SettingsFromJson(preferences.GetString(rt::SettingsStore::kKey), stored, error) ||
            !(stored == settings.current()))
            __builtin_trap();
    }
    return 0;
}
