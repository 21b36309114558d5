#pragma once

#include <vector>

#include "engine/base/random.h"
#include "engine/graphics/model_part.h"

namespace engine {

/// A polyhedron whose faces share their corners, so that it stays closed when they are moved.
struct Solid {
    struct Corner {
        Vec3 position;
        /// Its place in a gradient, from 0 to 1.
        float rise = 0;
    };
    /// Convex, and clockwise from outside.
    using Face = std::vector<int>;

    std::vector<Corner> corners;
    std::vector<Face> faces;
};

/// The shape of a part that has one and has passed its check, in the part's own frame.
Solid MakeSolid(const ModelPart& part, Random& random);

}  // namespace engine
