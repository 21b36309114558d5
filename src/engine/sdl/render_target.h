#pragma once

#include "engine/sdl/gl.h"

namespace engine {

/// Colour and depth to draw into, apart from any window.
class RenderTarget {
public:
    /// Throws when the driver cannot make it. With `samples` above 1, edges are smoothed.
    RenderTarget(int width, int height, int samples);

    GLuint Id() const { return framebuffer.Id(); }
    bool HasSize(int other_width, int other_height) const {
        return width == other_width && height == other_height;
    }
    /// Copies the picture into a framebuffer of the same size, which is left bound.
    void CopyTo(GLuint destination) const;

private:
    int width;
    int height;
    gl::Framebuffer framebuffer;
    gl::Renderbuffer color;
    gl::Renderbuffer depth;
};

}  // namespace engine
