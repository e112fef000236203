/*
 * Picks the quad shader variant for a shape, compiling it the first time it is asked for and
 * reusing it afterwards.
 */
#include "app/desktop/gl/quad_programs.hpp"

#include <algorithm>
#include <string>

#include "app/desktop/gl/shader_sources.hpp"

namespace hm_desktop {

namespace {

// The fragment source with its mode fixed at compile time.
std::string FragmentFor(int mode, bool radial) {
    // The defines land after the version line, which ShaderProgram puts first.
    return "#define MODE " + std::to_string(mode) + "\n#define RADIAL " + (radial ? "1" : "0") + "\n" +
           shaders::kQuadFragment;
}

}  // namespace

ShaderProgram& QuadPrograms::Use(int mode, bool radialFill, const glm::mat4& transform) {
    mode = std::clamp(mode, 0, kQuadModes - 1);
    // Two slots per mode: mode 3 with a radial fill is slot 7.
    std::optional<ShaderProgram>& slot = programs_[static_cast<size_t>(mode * 2 + (radialFill ? 1 : 0))];
    if (!slot) {
        slot.emplace(shaders::kQuadVertex, FragmentFor(mode, radialFill));
        slot->Use();
        // A sampler's unit is stored in the program, so setting it once is enough.
        slot->Set("uTexture", 0);
    }
    slot->Use();
    slot->Set("uTransform", transform);
    return *slot;
}

}  // namespace hm_desktop
