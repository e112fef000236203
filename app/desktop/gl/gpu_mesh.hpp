#pragma once
// A mesh uploaded to the graphics card: position (location 0), paint
// (location 1) and normal (location 2) per vertex, drawn as triangles.
#include "app/desktop/gl/gl_handle.hpp"
#include "app/desktop/model/mesh_data.hpp"

namespace hm_desktop {

class GpuMesh {
  public:
    explicit GpuMesh(const MeshData& mesh);
    void Draw() const;

  private:
    GlVertexArray vao_;
    GlBuffer vbo_;
    GLsizei count_ = 0;
};

}  // namespace hm_desktop
