#pragma once

#include <memory>
#include <string>

#include "engine/base/math.h"

struct SDL_Window;

namespace engine {

/// A resizable window with an OpenGL ES 3.0 context, which is current for as long as it lives.
class Window {
public:
    enum class Kind {
        OnScreen,
        /// Only the context, for which no display is needed.
        Offscreen,
    };

    /// Throws `std::runtime_error`, worded for the player.
    Window(const std::string& title, int width, int height, Kind kind);

    /// As the mouse is measured. A dense display has more pixels than that.
    Vec2 Size() const;
    Vec2 PixelSize() const;
    bool IsMinimized() const;
    void Present();

private:
    struct Video {
        explicit Video(Kind kind);
        Video(const Video&) = delete;
        ~Video();
    };

    Video video;
    std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> window;
    std::unique_ptr<void, void (*)(void*)> context;
};

}  // namespace engine
