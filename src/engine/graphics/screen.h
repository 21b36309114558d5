#pragma once

#include "engine/base/math.h"

// The current runtime's screen, in pixels, with the origin at the bottom left. It is 1280 by 720
// until a window, or a test, says otherwise.
namespace engine {

int ScreenWidth();
int ScreenHeight();
Vec2 ScreenSize();
void SetScreenSize(int width, int height);

}  // namespace engine
