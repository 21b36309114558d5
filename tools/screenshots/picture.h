#pragma once

#include <gtest/gtest.h>

#include "support/device.h"
#include "support/screen/screenshot.h"

/// Defines how docs/images/NAME.png comes about. The body stages and plays the game as a test
/// does, assertions included, and calls `Shoot` at the right moment.
#define PICTURE(name) TEST(Picture, name)

namespace test {

/// Where the picture that is being made belongs.
std::string PictureFile();
/// Runs one more frame, with the current device's figures posed, and saves what that device shows.
void Shoot(Devices& devices);

}  // namespace test
