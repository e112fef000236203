#pragma once
#include <filesystem>

namespace rt {

// The persistent data folder of the game, from the environment:
// `$XDG_DATA_HOME/hexmarch` when XDG_DATA_HOME is set to an absolute path (the
// XDG base directory rules ignore an empty or relative value), else
// `$HOME/.local/share/hexmarch` when HOME is set and not empty, else
// `./hexmarch-data`. The front ends' `--data-dir` overrides this.
std::filesystem::path DefaultDataFolder();

// The same rule on given values; nullptr stands for an unset variable.
std::filesystem::path DefaultDataFolder(const char* xdgDataHome, const char* home);

}  // namespace rt
