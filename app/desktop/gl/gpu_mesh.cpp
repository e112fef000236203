/*
 * Uploads a mesh once and draws it again by binding its vertex array. There is no index buffer:
 * three vertices in a row form a triangle.
 */
#include "app/desktop/gl/gpu_mesh.hpp"

#include <cstddef>

namespace hm_desktop {

GpuMesh::GpuMesh(const MeshData& mesh)
    : vao_(MakeVertexArray()), vbo_(MakeBuffer()), count_(static_cast<GLsizei>(mesh.vertices.size())) {
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    // OpenGL copies the data here, so the MeshData may be destroyed after the constructor.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    // The fourth paint component tells the mesh shader how far uColor tints the vertex: 0 keeps
    // the paint as it is, 1 multiplies it fully.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, paint)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glBindVertexArray(0);
}

void GpuMesh::Draw() const {
    if (count_ == 0) return;
    glBindVertexArray(vao_.get());
    glDrawArrays(GL_TRIANGLES, 0, count_);
}

}  // namespace hm_desktop
