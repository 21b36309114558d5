#pragma once

#include "engine/graphics/bitmap.h"

// The pictures that the renderer makes for itself.
namespace engine {

/// Repeats without a seam. Red: the facets of the ground, about a half. Green: the net of light on
/// water. Blue and alpha: two smooth swells.
Bitmap MakeDetailPattern();

/// White, solid in the middle and fading to nothing at the rim.
Bitmap MakeSoftDot();

}  // namespace engine
