#pragma once

#include <memory>

#include "engine/graphics/bitmap.h"

namespace engine {

struct DrawCounts;

/// Draws the current runtime into memory, at the size of its screen, without any display: for
/// tests, benchmarks and pictures. One at a time, and one for each runtime.
class Offscreen {
public:
    enum class Quality {
        /// What a window on this machine would show.
        AsWindow,
        /// What a graphics card shows.
        Full,
    };

    explicit Offscreen(Quality quality = Quality::AsWindow);
    ~Offscreen();

    /// Returns when the picture is finished.
    void Draw();
    /// Draws, and gives the picture.
    Bitmap Capture();
    DrawCounts Counts() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace engine
