/*
 * Builds shader programs and wraps a few OpenGL calls that other drawing code shares. A program
 * puts the preamble before both sources, compiles them, and links; compile messages are gathered
 * on the way but shown only when linking fails. The helpers work on the current context and on
 * whatever is bound to it.
 */
#include "engine/sdl/gl.h"

#include <array>
#include <stdexcept>
#include <string>

namespace engine::gl {
namespace {

// GLSL ES wants the version on the first line, and gives neither shadow samplers nor a fragment
// shader's floats a default precision.
constexpr std::string_view kPreamble =
    "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";

// Compile status is not asked for: a shader that failed to compile makes the link fail, and its
// log is in `complaints` by then.
void AttachShader(GLuint program, GLenum stage, std::string_view source, std::string& complaints) {
    const std::string text = std::string(kPreamble).append(source);
    const char* characters = text.c_str();
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &characters, nullptr);
    glCompileShader(shader);
    std::array<char, 1024> log{};
    glGetShaderInfoLog(shader, log.size(), nullptr, log.data());
    complaints += log.data();
    glAttachShader(program, shader);
    // Only marks the shader, which lives on until the program lets go of it.
    glDeleteShader(shader);
}

}  // namespace

Program::Program(std::string_view vertex_source, std::string_view fragment_source)
    : id(glCreateProgram()) {
    std::string complaints;
    AttachShader(id, GL_VERTEX_SHADER, vertex_source, complaints);
    AttachShader(id, GL_FRAGMENT_SHADER, fragment_source, complaints);
    glLinkProgram(id);
    GLint linked = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &linked);
    if (linked) return;

    std::array<char, 1024> log{};
    glGetProgramInfoLog(id, log.size(), nullptr, log.data());
    // A constructor that throws gets no destructor call, so the program is deleted here, after its
    // log is read.
    glDeleteProgram(id);
    throw std::runtime_error("The graphics driver refused a shader: " + complaints + log.data());
}

Texture MakeTexture(int width, int height, const void* pixels, GLint wrap) {
    Texture texture;
    glBindTexture(GL_TEXTURE_2D, texture.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The default filter expects mipmaps; without them the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return texture;
}

void SetAttribute(GLuint location, int count, GLenum type, size_t stride, size_t offset) {
    glEnableVertexAttribArray(location);
    // The attribute remembers the array buffer bound at this moment, and `offset` counts bytes
    // into it.
    glVertexAttribPointer(location, count, type, type == GL_UNSIGNED_BYTE,
                          static_cast<GLsizei>(stride), reinterpret_cast<const void*>(offset));
}

void SetEnabled(GLenum capability, bool enabled) {
    enabled ? glEnable(capability) : glDisable(capability);
}

}  // namespace engine::gl
