#pragma once

#include <span>
#include <string>

#include "engine/base/math.h"
#include "engine/graphics/bitmap.h"

namespace engine {

class Fields;

/// One layer of a vector picture, on a grid of 24 by 24 with y down.
///
/// A path is words and numbers between spaces: `M x y` starts a figure, `L x y`, `Q cx cy x y` and
/// `C ax ay bx by x y` go on with a line or a curve, and `A x y radius from to` with an arc around
/// a point, in degrees clockwise from the top. `O x y radius` is a circle and `R x y width height
/// radius` a rounded rectangle.
struct VectorShape {
    std::string fill;  ///< A path to fill; `width` then grows it and rounds its corners.
    std::string line;  ///< A path to trace with a round pen.
    float width = 0;
    Color color;
    bool cut = false;  ///< Erases what lies beneath.

    void Describe(Fields& fields);
};

/// Paints the layers, first to last, into a square. Throws for a malformed path.
Bitmap DrawVectorArt(std::span<const VectorShape> shapes, int pixels);

}  // namespace engine
