#pragma once

#include "engine/sdl/gl.h"
#include "engine/widgets/drawing/paint_widgets.h"

namespace engine {

/// Draws every canvas over the finished picture.
class WidgetRenderer {
public:
    /// Throws when a font is missing.
    WidgetRenderer();

    /// Draws into the bound framebuffer, whose viewport is the whole screen.
    void Draw();

private:
    void UploadNewPictures();

    Atlas atlas;
    WidgetMesh mesh;
    gl::Program textured;
    gl::Program plain;
    gl::Texture texture;
    gl::VertexArray layout;
    gl::Buffer vertices;
    gl::Buffer indices;
};

}  // namespace engine
