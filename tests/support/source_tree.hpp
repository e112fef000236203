#pragma once
// Where the checked-out tree keeps what the tests read, and the built game.
// The paths are compiled into source_tree.cpp alone: every other test file
// compiles the same from any clone of the project, so a second clone on the
// machine takes them from the compile cache.
#include <filesystem>

namespace hm_test {

std::filesystem::path FixturesFolder();  // tests/fixtures
std::filesystem::path ContentFolder();   // the shipped content
std::filesystem::path GameProgram();     // the built hexmarch program

}  // namespace hm_test
