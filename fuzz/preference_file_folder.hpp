#pragma once
// A data folder of its own for a fuzz target that reads the preference file,
// holding nothing but that file with the given bytes.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "runtime/platform/preference_store.hpp"

namespace fuzz {

// The folder, "hexmarch-fuzz-<name>-<pid>" in the temporary folder, emptied
// and then holding `text` as its preference file.
inline const std::filesystem::path& PreferenceFileFolder(const char* name, std::string_view text) {
    static const std::filesystem::path folder = [name] {
        auto path = std::filesystem::temp_directory_path() /
                    ("hexmarch-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove(entry.path(), ec);
    std::ofstream(folder / rt::PreferenceStore::kFileName, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    return folder;
}

}  // namespace fuzz
