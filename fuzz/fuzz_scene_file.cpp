// Scene (and object description) reader: any bytes, no crash, and a scene
// that does not load leaves nothing behind.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "game/game_types.hpp"
#include "runtime/core/world.hpp"
#include "runtime/core/world_options.hpp"
#include "runtime/schema/scene_builder.hpp"

namespace {

rt::World& FuzzWorld() {
    static std::unique_ptr<rt::World> world = [] {
        rt::WorldOptions options;
        options.contentRoot = HEXMARCH_CONTENT_DIR;
        options.types = MakeGameTypes();
        options.platform.dataFolder = "/tmp/hexmarch-fuzz-data";
        return std::make_unique<rt::World>(std::move(options));
    }();
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    rt::Json scene = rt::Json::parse(bytes, bytes + size, nullptr, false);
    if (scene.is_discarded()) return 0;
    rt::World& world = FuzzWorld();
    std::vector<rt::Problem> problems;
    bool loaded = rt::LoadSceneJson(world, "fuzz", scene, &problems);
    if (!loaded && problems.empty()) __builtin_trap();  // a failure always says why
    world.Step(1.0f / 60.0f);
    return 0;
}
