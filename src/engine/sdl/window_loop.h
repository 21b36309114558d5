#pragma once

namespace engine {

class Window;

/// Plays the current runtime in the window, on the wall clock, with input and sound. Returns when
/// the game quits, the window is closed or a stop signal arrives.
void RunInWindow(Window& window);

}  // namespace engine
