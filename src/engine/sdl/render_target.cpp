/*
 * Builds a framebuffer from a colour and a depth buffer, and copies its colour elsewhere, which
 * also merges the samples of a smoothed picture.
 */
#include "engine/sdl/render_target.h"

#include <stdexcept>

#include "engine/base/text.h"

namespace engine {

RenderTarget::RenderTarget(int width, int height, int samples) : width(width), height(height) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Id());
    const auto attach = [&](const gl::Renderbuffer& buffer, GLenum format, GLenum attachment) {
        glBindRenderbuffer(GL_RENDERBUFFER, buffer.Id());
        // Zero asks for plain storage, without multisampling. Both buffers get the same count, as
        // a complete framebuffer requires.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, format, width,
                                         height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer.Id());
    };
    attach(color, GL_RGBA8, GL_COLOR_ATTACHMENT0);
    attach(depth, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        throw std::runtime_error(
            Format("The graphics driver cannot draw {} by {} pixels", width, height));
    }
}

void RenderTarget::CopyTo(GLuint destination) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.Id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    // Merging samples needs equal rectangles, so this cannot scale. Depth is not copied.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The two bindings above differ; this makes reading and drawing use the destination again.
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
}

}  // namespace engine
