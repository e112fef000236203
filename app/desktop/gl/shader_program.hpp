#pragma once
// A linked vertex + fragment program and its uniforms by name.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/desktop/gl/gl_handle.hpp"

namespace hm_desktop {

class ShaderProgram {
  public:
    // Throws std::runtime_error with the compiler's log when a stage does not build:
    // the shaders are ours, so that is a programming error caught at start-up.
    ShaderProgram(std::string_view vertexSource, std::string_view fragmentSource);

    void Use() const { glUseProgram(program_.get()); }
    void Set(const char* name, float v);
    void Set(const char* name, int v);
    void Set(const char* name, glm::vec2 v);
    void Set(const char* name, glm::vec3 v);
    void Set(const char* name, glm::vec4 v);
    void Set(const char* name, const glm::mat4& v);
    void Set(const char* name, const glm::mat3& v);

  private:
    GLint Location(const char* name);
    GlProgram program_;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace hm_desktop
