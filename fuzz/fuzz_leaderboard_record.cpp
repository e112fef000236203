// The leaderboard record and the preference store that holds it: any bytes,
// as the store's file or as the stored record, without a crash; a record that
// is accepted writes back as one that reads the same.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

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

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("hexmarch-fuzz-prefs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    CheckRecord(text);

    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) std::filesystem::remove(entry.path(), ec);
    std::ofstream(Folder() / rt::PreferenceStore::kFileName, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    rt::Log log;
    rt::Storage storage(Folder(), log);
    rt::PreferenceStore store(storage, log);
    if (store.HasKey("LeaderboardData")) CheckRecord(store.GetString("LeaderboardData"));
    return 0;
}
