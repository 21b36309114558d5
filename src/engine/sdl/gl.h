#pragma once

#include <GLES3/gl3.h>

#include <string_view>
#include <utility>

/// Owners of OpenGL objects. Each is made and destroyed while its context is current.
namespace engine::gl {

template <auto Generate, auto Delete>
class Object {
public:
    Object() { Generate(1, &id); }
    Object(Object&& other) noexcept : id(std::exchange(other.id, 0)) {}
    Object& operator=(Object&& other) noexcept {
        std::swap(id, other.id);
        return *this;
    }
    ~Object() { Delete(1, &id); }

    GLuint Id() const { return id; }

private:
    GLuint id = 0;
};

using Buffer = Object<glGenBuffers, glDeleteBuffers>;
using VertexArray = Object<glGenVertexArrays, glDeleteVertexArrays>;
using Texture = Object<glGenTextures, glDeleteTextures>;
using Framebuffer = Object<glGenFramebuffers, glDeleteFramebuffers>;
using Renderbuffer = Object<glGenRenderbuffers, glDeleteRenderbuffers>;

class Program {
public:
    /// The sources come without the version and precision lines. Throws the driver's complaint.
    Program(std::string_view vertex_source, std::string_view fragment_source);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() { glDeleteProgram(id); }

    GLuint Id() const { return id; }
    void Use() const { glUseProgram(id); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id, name); }

private:
    GLuint id;
};

/// A smoothly filtered RGBA texture, left bound. `pixels` may be null.
Texture MakeTexture(int width, int height, const void* pixels, GLint wrap = GL_CLAMP_TO_EDGE);

/// Describes one attribute of the bound array buffer. Bytes are read as 0 to 1.
void SetAttribute(GLuint location, int count, GLenum type, size_t stride, size_t offset);

/// Binds the buffer and replaces what it holds.
template <class List>
void Fill(GLenum target, const Buffer& buffer, const List& items, GLenum usage) {
    glBindBuffer(target, buffer.Id());
    glBufferData(target, items.size() * sizeof(items[0]), items.data(), usage);
}

void SetEnabled(GLenum capability, bool enabled);

}  // namespace engine::gl
