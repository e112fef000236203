/*
 * Picks the data folder from two environment strings, with a relative folder as last resort;
 * nothing here creates it or checks that it exists.
 */
#include "runtime/platform/data_folder.hpp"

#include <cstdlib>

namespace rt {

std::filesystem::path DefaultDataFolder() {
    return DefaultDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::filesystem::path DefaultDataFolder(const char* xdgDataHome, const char* home) {
    // An empty string makes a path that is not absolute, so this one test rejects it too.
    if (xdgDataHome != nullptr && std::filesystem::path(xdgDataHome).is_absolute()) {
        return std::filesystem::path(xdgDataHome) / "hexmarch";
    }
    if (home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "hexmarch";
    }
    return std::filesystem::path(".") / "hexmarch-data";
}

}  // namespace rt
