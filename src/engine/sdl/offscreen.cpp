/*
 * Draws the runtime's frames into a render target and reads them back as a bitmap. The target is
 * made on the first draw, kept between frames, and replaced when the screen changes size.
 */
#include "engine/sdl/offscreen.h"

#include "engine/graphics/screen.h"
#include "engine/sdl/render_target.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/window.h"

namespace engine {

struct Offscreen::State {
    explicit State(Quality wanted)
        : renderer(wanted == Quality::Full ? RenderQuality{} : RenderQuality::ForCurrentDriver()) {}

    // Comes before the renderer, whose constructor already makes textures, and outlives it on
    // destruction.
    Window window{"", 1, 1, Window::Kind::Offscreen};
    Renderer renderer;
    std::optional<RenderTarget> target;
};

Offscreen::Offscreen(Quality quality) : state(std::make_unique<State>(quality)) {}

Offscreen::~Offscreen() = default;

void Offscreen::Draw() {
    std::optional<RenderTarget>& target = state->target;
    if (!target || !target->HasSize(ScreenWidth(), ScreenHeight())) {
        target.emplace(ScreenWidth(), ScreenHeight(), 1);
    }
    state->renderer.DrawFrame(target->Id());
    glFinish();
}

Bitmap Offscreen::Capture() {
    Draw();
    Bitmap picture(ScreenWidth(), ScreenHeight());
    // OpenGL counts rows from the bottom: at a height of 100, y = 0 reads row 99.
    for (int y = 0; y < picture.height; ++y) {
        glReadPixels(0, picture.height - 1 - y, picture.width, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                     &picture.At(0, y));
    }
    // Blending may leave other alphas behind.
    for (Rgba8& pixel : picture.pixels) pixel.a = 255;
    return picture;
}

DrawCounts Offscreen::Counts() const {
    return state->renderer.Counts();
}

}  // namespace engine
