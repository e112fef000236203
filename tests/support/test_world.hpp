#pragma once
// A World for tests: its own temporary data folder, the runtime's types unless
// given others, and content from the fixtures folder unless told otherwise.
#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/core/world.hpp"
#include "runtime/core/world_options.hpp"
#include "runtime/schema/type_registry.hpp"
#include "tests/support/source_tree.hpp"

namespace hm_test {

class TempFolder {
  public:
    TempFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("hexmarch-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Owns a temp data folder and a World that uses it.
struct TestWorld {
    explicit TestWorld(std::shared_ptr<const rt::TypeRegistry> types = nullptr,
                       std::filesystem::path content = FixturesFolder(), uint64_t seed = 1) {
        rt::WorldOptions options;
        options.contentRoot = std::move(content);
        options.types = std::move(types);
        options.platform.dataFolder = data.path();
        options.platform.seed = seed;
        world = std::make_unique<rt::World>(std::move(options));
    }
    // Runs n frames at 60 per second.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world->Step(dt);
    }
    rt::World& operator*() { return *world; }
    rt::World* operator->() { return world.get(); }

    TempFolder data;
    std::unique_ptr<rt::World> world;
};

}  // namespace hm_test
