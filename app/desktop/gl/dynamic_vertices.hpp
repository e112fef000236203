#pragma once
// A vertex buffer refilled every draw: position, texture coordinate, a second
// coordinate pair (the point inside a UI element) and colour.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "app/desktop/gl/gl_handle.hpp"

namespace hm_desktop {

struct DynamicVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec2 local{0.0f};
    glm::vec4 color{1.0f};
};

class DynamicVertices {
  public:
    DynamicVertices();
    // Uploads and draws `vertices` as triangles.
    void Draw(const std::vector<DynamicVertex>& vertices);

  private:
    GlVertexArray vao_;
    GlBuffer vbo_;
};

// Appends the two triangles of a quad given corner by corner, around the edge.
void PushQuad(std::vector<DynamicVertex>& out, const DynamicVertex& a, const DynamicVertex& b,
              const DynamicVertex& c, const DynamicVertex& d);

}  // namespace hm_desktop
