#pragma once

#include <string>

namespace test {

/// Lets the current device's animators move their parts, as they do on a device that draws. Call
/// it before the frames that lead up to a picture.
void PoseForPictures();

/// Draws the current device as a graphics card would show it, into a PNG file.
void SaveScreenshot(const std::string& file);

}  // namespace test
