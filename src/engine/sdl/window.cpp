#include "engine/sdl/window.h"

#include <SDL.h>
#include <malloc.h>

#include <stdexcept>

#include "engine/base/text.h"

#ifdef __SANITIZE_ADDRESS__
// Once a graphics driver is unloaded, the leak checker takes all that its globals held for lost.
extern "C" int dlclose(void*) {
    return 0;
}
// The desktop bus's library loses a buffer when there is no session to join.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

namespace engine {
namespace {

constexpr int kLeastWidth = 480;
constexpr int kLeastHeight = 270;

[[noreturn]] void Fail(std::string_view what) {
    throw std::runtime_error(Format("{} ({})", what, SDL_GetError()));
}

bool IsSet(const char* variable) {
    const char* value = SDL_getenv(variable);
    return value && *value;
}

/// A software driver frees and takes megabytes in every frame. Handing them back to the system
/// each time costs more than the drawing.
void KeepFreedMemory() {
#ifdef M_TRIM_THRESHOLD
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

}  // namespace

Window::Video::Video(Kind kind) {
    const bool driver_was_named = IsSet("SDL_VIDEODRIVER");
    if (kind == Kind::Offscreen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
#ifdef SDL_VIDEO_DRIVER_X11
    // Wayland cannot work without this folder, and would complain aloud on being tried.
    if (kind == Kind::OnScreen && !driver_was_named && !IsSet("XDG_RUNTIME_DIR")) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    }
#endif
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("There is no display to open a window on");

    // Without a display SDL falls back on a driver that shows nothing.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (kind == Kind::OnScreen && !driver_was_named &&
        (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("There is no display to open a window on");
    }
}

Window::Video::~Video() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Window::Window(const std::string& title, int width, int height, Kind kind)
    : video(kind), window(nullptr, SDL_DestroyWindow), context(nullptr, SDL_GL_DeleteContext) {
    KeepFreedMemory();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE}) {
        SDL_GL_SetAttribute(channel, 8);
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    const Uint32 flags = kind == Kind::Offscreen ? SDL_WINDOW_HIDDEN
                                                 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_OPENGL | flags));
    if (window) context.reset(SDL_GL_CreateContext(window.get()));
    if (!context) Fail("The graphics driver does not offer OpenGL ES 3.0");
    if (kind == Kind::Offscreen) return;

    SDL_SetWindowMinimumSize(window.get(), kLeastWidth, kLeastHeight);
    SDL_GL_SetSwapInterval(1);
}

Vec2 Window::Size() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window.get(), &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

Vec2 Window::PixelSize() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window.get(), &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

bool Window::IsMinimized() const {
    return SDL_GetWindowFlags(window.get()) & SDL_WINDOW_MINIMIZED;
}

void Window::Present() {
    SDL_GL_SwapWindow(window.get());
}

}  // namespace engine
