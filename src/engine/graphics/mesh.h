#pragma once

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/graphics/bitmap.h"

namespace engine {

/// Triangles, clockwise as seen from the front. Every list beside `vertices` and `triangles` is
/// either empty or has one entry for each vertex.
struct Mesh {
    struct Tangent {
        Vec3 direction;
        float handedness = 1;
    };

    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Tangent> tangents;
    /// The alpha says how much light matters: at 0 the vertex glows in its own colour.
    std::vector<Rgba8> colors;
    /// Three indices into `vertices` for each.
    std::vector<int> triangles;
    Bounds bounds;
    /// How far the wind moves a vertex, for each metre of its height.
    float sway = 0;
    /// No ground cover grows within its bounds.
    bool clears_ground = false;

    int TriangleCount() const { return static_cast<int>(triangles.size() / 3); }
    void AddTriangle(int a, int b, int c) { triangles.insert(triangles.end(), {a, b, c}); }
    void RecalculateBounds();
    /// Whether the lists fit each other, so that it is safe to draw.
    bool IsValid() const;
};

}  // namespace engine
