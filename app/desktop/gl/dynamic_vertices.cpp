/*
 * Streams triangles that are rebuilt each frame to OpenGL. The constructor records the vertex
 * layout once, callers gather corners in a plain vector with PushQuad, and Draw uploads that
 * vector and draws it. Draw sets no program, uniform or texture, so the caller must have those in
 * place first.
 */
#include "app/desktop/gl/dynamic_vertices.hpp"

#include <cstddef>

namespace hm_desktop {

DynamicVertices::DynamicVertices() : vao_(MakeVertexArray()), vbo_(MakeBuffer()) {
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    // The pointer call records whichever buffer is bound at that moment, so vbo_ has to be bound
    // before this runs.
    auto attribute = [](GLuint index, GLint size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, offsetof(DynamicVertex, position));
    attribute(1, 2, offsetof(DynamicVertex, uv));
    attribute(2, 2, offsetof(DynamicVertex, local));
    attribute(3, 4, offsetof(DynamicVertex, color));
    glBindVertexArray(0);
}

void DynamicVertices::Draw(const std::vector<DynamicVertex>& vertices) {
    if (vertices.empty()) return;
    glBindVertexArray(vao_.get());
    // The vertex array does not remember this binding, and glBufferData needs it.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    // A fresh store each time, so the driver need not wait for the previous draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DynamicVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

void PushQuad(std::vector<DynamicVertex>& out, const DynamicVertex& a, const DynamicVertex& b,
              const DynamicVertex& c, const DynamicVertex& d) {
    // The triangles a-b-c and a-c-d share the diagonal a-c, so the corners must follow the edge.
    out.insert(out.end(), {a, b, c, a, c, d});
}

}  // namespace hm_desktop
