/*
 * Each call builds a fresh path from a macro the build must define.
 */
#include "tests/support/source_tree.hpp"

namespace hm_test {

std::filesystem::path FixturesFolder() { return HEXMARCH_TEST_FIXTURES; }
std::filesystem::path ContentFolder() { return HEXMARCH_CONTENT_DIR; }
std::filesystem::path GameProgram() { return HEXMARCH_BINARY; }

}  // namespace hm_test
