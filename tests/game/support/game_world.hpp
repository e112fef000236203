#pragma once
// A World with the game's types and the shipped content, for game tests.
#include <fstream>
#include <sstream>

#include "game/game_types.hpp"
#include "tests/support/test_world.hpp"

namespace hm_test {

struct GameWorld : TestWorld {
    explicit GameWorld(std::filesystem::path content = ContentFolder(), uint64_t seed = 1)
        : TestWorld(MakeGameTypes(), std::move(content), seed) {}
};

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace hm_test
