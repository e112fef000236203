#pragma once
// What the game benchmarks build their worlds from: a data folder of their
// own, removed afterwards, and the shipped content with the game's types.
#include <unistd.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "game/game_types.hpp"
#include "runtime/core/world.hpp"
#include "runtime/core/world_options.hpp"

namespace hm_bench {

class ScratchFolder {
  public:
    explicit ScratchFolder(std::string_view name) {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("hexmarch-bench-" + std::string(name) + "-" + std::to_string(::getpid()) + "-" +
                 std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline rt::WorldOptions GameWorldOptions(const std::filesystem::path& data) {
    rt::WorldOptions options;
    options.contentRoot = HEXMARCH_CONTENT_DIR;
    options.types = MakeGameTypes();
    options.platform.dataFolder = data;
    return options;
}

}  // namespace hm_bench
