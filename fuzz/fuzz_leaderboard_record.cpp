// The leaderboard record and the preference store that holds it: any bytes,
// as the store's file or as the stored record, without a crash; a record that
// is accepted writes back as one that reads the same.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/preference_file_folder.hpp"
#include "game/screens/leaderboard_data_holder.hpp"
#include "game/screens/utils.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/preference_store.hpp"
#include "runtime/platform/storage.hpp"

namespace {

void CheckRecord(std::string_view text) {
    std::string error;
    const LeaderboardDataHolder holder = Utils::Deserialize<LeaderboardDataHolder>(text, &error);
    if (!error.empty()) return;
    const std::string written = Utils::Serialize(holder);
    std::string again;
    const LeaderboardDataHolder reread = Utils::Deserialize<LeaderboardDataHolder>(written, &again);
    if (!again.empty() || Utils::Serialize(reread) != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    CheckRecord(text);

    const std::filesystem::path& folder = fuzz::PreferenceFileFolder("prefs", text);
    rt::Log log;
    rt::Storage storage(folder, log);
    rt::PreferenceStore store(storage, log);
    if (store.HasKey("LeaderboardData")) CheckRecord(store.GetString("LeaderboardData"));
    return 0;
}
