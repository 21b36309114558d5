#pragma once

#include "engine/graphics/bitmap.h"

// The pictures that the renderer makes for itself.
namespace engine {

/// The ground's triangles, repeating without a seam. Red: a triangle's shade. Green and blue: the
/// way to its middle. All three lie about a half.
Bitmap MakeFacets();

/// The water's surface, repeating too. Red: a net of light. Green and blue: two smooth swells.
Bitmap MakeRipples();

/// White, solid in the middle and fading to nothing at the rim.
Bitmap MakeSoftDot();

}  // namespace engine
