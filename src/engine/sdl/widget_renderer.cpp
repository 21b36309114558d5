/*
 * Paints the widgets into one mesh and one texture atlas, then draws the mesh in runs that switch
 * between a textured and a plain program. Draw lets PaintWidgets fill both, uploads the new
 * pictures and streams the mesh before the first run is drawn. The vertex array made in the
 * constructor ties the buffers to the shader's inputs.
 */
#include "engine/sdl/widget_renderer.h"

#include <cstddef>

#include "engine/graphics/screen.h"

namespace engine {
namespace {

// Positions are pixels counted from the lower left: on a screen 1920 wide, x = 960 lands at 0 and
// x = 1920 at 1.
constexpr std::string_view kVertexShader = R"(
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texel;
layout(location = 2) in vec4 color;
uniform vec2 screen_size;
uniform float atlas_size;
out vec2 uv;
out vec4 tint;

void main() {
    uv = texel / atlas_size;
    tint = color;
    gl_Position = vec4(position / screen_size * 2.0 - 1.0, 0.0, 1.0);
})";

constexpr std::string_view kTexturedShader = R"(
uniform sampler2D atlas;
in vec2 uv;
in vec4 tint;
out vec4 result;

void main() { result = texture(atlas, uv) * tint; })";

constexpr std::string_view kPlainShader = R"(
in vec4 tint;
out vec4 result;

void main() { result = tint; })";

template <class T>
void Stream(GLenum target, const gl::Buffer& buffer, const std::vector<T>& items) {
    // The index buffer's binding belongs to the bound vertex array, so layout must be bound before
    // this is called for indices.
    glBindBuffer(target, buffer.Id());
    glBufferData(target, static_cast<GLsizeiptr>(items.size() * sizeof(T)), items.data(),
                 GL_STREAM_DRAW);
}

}  // namespace

WidgetRenderer::WidgetRenderer()
    : textured(kVertexShader, kTexturedShader),
      plain(kVertexShader, kPlainShader),
      texture(gl::MakeTexture(Atlas::kSize, Atlas::kSize, nullptr)) {
    Fonts::Get().Require();

    using Vertex = WidgetMesh::Vertex;
    glBindVertexArray(layout.Id());
    glBindBuffer(GL_ARRAY_BUFFER, vertices.Id());
    // The numbers match the locations in the vertex shader. Each call records the buffer bound at
    // the time, so vertices has to be bound first.
    gl::SetAttribute(0, 2, GL_FLOAT, sizeof(Vertex), offsetof(Vertex, position));
    gl::SetAttribute(1, 2, GL_FLOAT, sizeof(Vertex), offsetof(Vertex, texel));
    gl::SetAttribute(2, 4, GL_UNSIGNED_BYTE, sizeof(Vertex), offsetof(Vertex, color));
    glBindVertexArray(0);
}

void WidgetRenderer::Draw() {
    PaintWidgets(atlas, mesh);
    // Pictures not yet uploaded wait in the atlas until a frame has something to draw.
    if (mesh.indices.empty()) return;
    UploadNewPictures();

    // Uniform values belong to a program, so each of the two needs its own.
    for (const gl::Program* program : {&textured, &plain}) {
        program->Use();
        glUniform2f(program->Uniform("screen_size"), ScreenSize().x, ScreenSize().y);
        glUniform1f(program->Uniform("atlas_size"), Atlas::kSize);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colours are taken as already multiplied by alpha; multiplying here again would darken soft
    // edges.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glBindVertexArray(layout.Id());
    Stream(GL_ARRAY_BUFFER, vertices, mesh.vertices);
    Stream(GL_ELEMENT_ARRAY_BUFFER, indices, mesh.indices);
    // With the depth test off, later runs cover earlier ones, so their order matters. The offset
    // is in bytes: index 6 starts at byte 24.
    for (const WidgetMesh::Run& run : mesh.runs) {
        (run.is_plain ? plain : textured).Use();
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(run.first * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
}

void WidgetRenderer::UploadNewPictures() {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.Id());
    for (const auto& [x, y, bitmap] : atlas.TakeUploads()) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bitmap.width, bitmap.height, GL_RGBA,
                        GL_UNSIGNED_BYTE, bitmap.pixels.data());
    }
}

}  // namespace engine
