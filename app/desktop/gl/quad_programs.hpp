#pragma once
// The quad program built once per shape mode (and with or without a radial
// fill), so each draw runs only the code of its own shape: a software
// rasteriser would otherwise pay for every branch of the shader at every pixel.
#include <array>
#include <glm/mat4x4.hpp>
#include <optional>

#include "app/desktop/gl/shader_program.hpp"

namespace hm_desktop {

// Modes of the quad fragment stage: 0 plain, 1 rounded rectangle, 2 ellipse,
// 3 ring, 4 soft rectangle, 5 picture (rgba), 6 glyphs (coverage in red),
// 7 soft particle disc.
inline constexpr int kQuadModes = 8;

class QuadPrograms {
  public:
    // The program of `mode`, in use, with `transform` set; built on first use.
    ShaderProgram& Use(int mode, bool radialFill, const glm::mat4& transform);

  private:
    std::array<std::optional<ShaderProgram>, 2 * kQuadModes> programs_;
};

}  // namespace hm_desktop
