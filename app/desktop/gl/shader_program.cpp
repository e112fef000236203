/*
 * Builds GLSL programs and sets their uniforms. Each stage is compiled with the target's prelude
 * in front, then both are linked; a failure at either step throws with the driver's log.
 * Afterwards the Set overloads look up a uniform through the cache in Location and write to the
 * program currently in use, so Use must come before Set.
 */
#include "app/desktop/gl/shader_program.hpp"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <vector>

namespace hm_desktop {

namespace {

// The sources are written in the GLSL both targets share; this puts the
// target's own version and precision lines in front of every stage.
#ifdef __EMSCRIPTEN__
constexpr std::string_view kPrelude = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
constexpr std::string_view kPrelude = "#version 330 core\n";
#endif

// The handle owns the shader from the start, so the throw below also deletes it.
GlShader Compile(GLenum stage, std::string_view source) {
    GlShader shader(glCreateShader(stage));
    const char* texts[] = {kPrelude.data(), source.data()};
    // Explicit lengths are passed because a string_view need not end in a zero byte.
    const GLint lengths[] = {static_cast<GLint>(kPrelude.size()), static_cast<GLint>(source.size())};
    glShaderSource(shader.get(), 2, texts, lengths);
    glCompileShader(shader.get());
    GLint ok = 0;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint size = 0;
        glGetShaderiv(shader.get(), GL_INFO_LOG_LENGTH, &size);
        // At least one zeroed character, so an empty log still reads as an empty string.
        std::vector<char> log(static_cast<size_t>(std::max(size, 1)));
        glGetShaderInfoLog(shader.get(), size, nullptr, log.data());
        throw std::runtime_error(std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " shader: " + log.data());
    }
    return shader;
}

}  // namespace

// The stage handles are local and die on return, while program_ keeps the linked result. If
// linking throws, program_ is already a constructed member and is destroyed with its object.
ShaderProgram::ShaderProgram(std::string_view vertexSource, std::string_view fragmentSource) {
    GlShader vs = Compile(GL_VERTEX_SHADER, vertexSource);
    GlShader fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    program_ = GlProgram(glCreateProgram());
    glAttachShader(program_.get(), vs.get());
    glAttachShader(program_.get(), fs.get());
    glLinkProgram(program_.get());
    // A shader still attached would outlive its delete call until the program itself goes.
    glDetachShader(program_.get(), vs.get());
    glDetachShader(program_.get(), fs.get());
    GLint ok = 0;
    glGetProgramiv(program_.get(), GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint size = 0;
        glGetProgramiv(program_.get(), GL_INFO_LOG_LENGTH, &size);
        std::vector<char> log(static_cast<size_t>(std::max(size, 1)));
        glGetProgramInfoLog(program_.get(), size, nullptr, log.data());
        throw std::runtime_error(std::string("shader link: ") + log.data());
    }
}

// A name the linker dropped or never saw gives -1, which is cached like any other location. OpenGL
// ignores writes to -1, so callers may set uniforms that a shader variant does not use.
GLint ShaderProgram::Location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    const GLint location = glGetUniformLocation(program_.get(), name);
    locations_.emplace(name, location);
    return location;
}

void ShaderProgram::Set(const char* name, float v) { glUniform1f(Location(name), v); }
void ShaderProgram::Set(const char* name, int v) { glUniform1i(Location(name), v); }
void ShaderProgram::Set(const char* name, glm::vec2 v) { glUniform2fv(Location(name), 1, glm::value_ptr(v)); }
void ShaderProgram::Set(const char* name, glm::vec3 v) { glUniform3fv(Location(name), 1, glm::value_ptr(v)); }
void ShaderProgram::Set(const char* name, glm::vec4 v) { glUniform4fv(Location(name), 1, glm::value_ptr(v)); }
void ShaderProgram::Set(const char* name, const glm::mat3& v) {
    // GL_FALSE means no transpose: glm stores matrices by column, as OpenGL expects.
    glUniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(v));
}
void ShaderProgram::Set(const char* name, const glm::mat4& v) {
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace hm_desktop
