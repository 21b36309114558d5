/*
 * Has the current device's animators pose their parts, and saves what it draws at full quality as
 * PNG.
 */
#include "support/screen/screenshot.h"

#include "engine/animation/animator.h"
#include "engine/sdl/offscreen.h"

namespace test {

void PoseForPictures() {
    engine::Local<engine::AnimationSystem>().poses_parts = true;
}

void SaveScreenshot(const std::string& file) {
    engine::Offscreen(engine::Offscreen::Quality::Full).Capture().SavePng(file);
}

}  // namespace test
