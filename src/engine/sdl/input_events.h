#pragma once

#include "engine/base/math.h"

union SDL_Event;

namespace engine {

class Input;

/// Hands a keyboard, mouse or touch event to `input`, and ignores every other kind. SDL measures
/// the mouse against `window_size`, which on a dense display is less than `screen_size` pixels.
void PushInputEvent(Input& input, const SDL_Event& event, Vec2 window_size, Vec2 screen_size);

/// Locks and hides the cursor, and opens the on-screen keyboard, as `input` wishes. Once a frame.
void ApplyInputWishes(const Input& input);

}  // namespace engine
