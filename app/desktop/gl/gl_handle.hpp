/*
 * Ties the lifetime of OpenGL objects to C++ scope. The delete function is a template argument, so
 * each kind of object is a distinct type and a handle stores just its name. The Make functions
 * generate a name and hand it over already owned; name 0 stands for no object throughout.
 */
#pragma once
// Owns one OpenGL object name and deletes it with the matching call. Moves,
// never copies. Every handle must die while its context is current.
#include <utility>
#include "app/desktop/gl/gl_api.hpp"

namespace hm_desktop {

template <void (*Delete)(GLuint)>
class GlHandle {
  public:
    GlHandle() = default;
    explicit GlHandle(GLuint name) : name_(name) {}
    ~GlHandle() { Reset(); }
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;
    // The source is left at 0, so its destructor deletes nothing.
    GlHandle(GlHandle&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlHandle& operator=(GlHandle&& other) noexcept {
        // Without this test a self-move would delete the object it is meant to keep.
        if (this != &other) {
            Reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    void Reset() {
        if (name_ != 0) Delete(name_);
        // Zeroing makes a second Reset, or the destructor after it, harmless.
        name_ = 0;
    }

  private:
    GLuint name_ = 0;
};

namespace gl_delete {
// These wrappers give the differing delete calls the single signature that GlHandle's template
// parameter takes.
inline void Buffer(GLuint n) { glDeleteBuffers(1, &n); }
inline void VertexArray(GLuint n) { glDeleteVertexArrays(1, &n); }
inline void Texture(GLuint n) { glDeleteTextures(1, &n); }
inline void Program(GLuint n) { glDeleteProgram(n); }
inline void Shader(GLuint n) { glDeleteShader(n); }
}  // namespace gl_delete

using GlBuffer = GlHandle<gl_delete::Buffer>;
using GlVertexArray = GlHandle<gl_delete::VertexArray>;
using GlTexture = GlHandle<gl_delete::Texture>;
using GlProgram = GlHandle<gl_delete::Program>;
using GlShader = GlHandle<gl_delete::Shader>;

inline GlBuffer MakeBuffer() {
    GLuint n = 0;
    glGenBuffers(1, &n);
    return GlBuffer(n);
}
inline GlVertexArray MakeVertexArray() {
    GLuint n = 0;
    glGenVertexArrays(1, &n);
    return GlVertexArray(n);
}
inline GlTexture MakeTexture() {
    GLuint n = 0;
    glGenTextures(1, &n);
    return GlTexture(n);
}

}  // namespace hm_desktop
