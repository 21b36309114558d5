/*
 * Drives the game on the wall clock: each pass reads events, advances the runtime, updates the
 * sound and, unless the window is minimized, draws and presents. ReadEvents sets the screen size
 * before the runtime's frame, so layout and drawing work with the same size.
 */
#include "engine/sdl/window_loop.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/input/input.h"
#include "engine/os/stop_signals.h"
#include "engine/sdl/input_events.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/sound_output.h"
#include "engine/sdl/window.h"

namespace engine {
namespace {

using WallClock = std::chrono::steady_clock;

/// For where the display does not set the pace: a little above 60 frames a second.
constexpr std::chrono::milliseconds kShortestFrame{16};

/// False once the player has closed the window.
bool ReadEvents(const Window& window) {
    bool is_open = true;
    // The queue is emptied even after a quit event. Reading the size afterwards catches a resize
    // from the same batch.
    for (SDL_Event event; SDL_PollEvent(&event);) {
        if (event.type == SDL_QUIT) is_open = false;
        PushInputEvent(Input::Get(), event, window.Size(), window.PixelSize());
    }
    const Vec2 pixels = window.PixelSize();
    SetScreenSize(RoundToInt(pixels.x), RoundToInt(pixels.y));
    return is_open;
}

}  // namespace

void RunInWindow(Window& window) {
    Runtime& runtime = Runtime::Current();
    Renderer renderer(RenderQuality::ForCurrentDriver());
    SoundOutput sound;

    WallClock::time_point last_frame = WallClock::now();
    while (!runtime.IsQuitting() && !StopSignalReceived() && ReadEvents(window)) {
        const WallClock::time_point now = WallClock::now();
        runtime.Frame(std::chrono::duration<double>(now - std::exchange(last_frame, now)).count());
        ApplyInputWishes(Input::Get());
        const Camera* listener = Camera::Main();
        // Runs while minimized too, so sounds still start and stop. Without a main camera the
        // listener is at the origin.
        sound.Update(listener ? listener->Position() : Vec3{});

        if (!window.IsMinimized()) {
            renderer.DrawFrame(0);
            window.Present();
        }
        // Measured from the start of the frame: after 10 ms of work it sleeps 6, after 20 not at
        // all.
        std::this_thread::sleep_until(now + kShortestFrame);
    }
    // Renderer and sound still exist while the runtime shuts down.
    runtime.Quit();
}

}  // namespace engine
