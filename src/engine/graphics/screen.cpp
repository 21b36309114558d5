/*
 * Keeps one width and height for each runtime through `Local`. Both are raised to at least 1 when
 * set, so dividing by them is never dividing by zero.
 */
#include "engine/graphics/screen.h"

#include <algorithm>

#include "engine/scene/runtime.h"

namespace engine {
namespace {

struct Screen {
    int width = 1280;
    int height = 720;
};

}  // namespace

int ScreenWidth() {
    return Local<Screen>().width;
}

int ScreenHeight() {
    return Local<Screen>().height;
}

Vec2 ScreenSize() {
    return {static_cast<float>(ScreenWidth()), static_cast<float>(ScreenHeight())};
}

void SetScreenSize(int width, int height) {
    Local<Screen>() = {std::max(width, 1), std::max(height, 1)};
}

}  // namespace engine
