#pragma once

#include <algorithm>

#include "engine/base/math.h"

namespace engine {

/// Calls `plot(x, y, weights)` for each pixel of a grid whose centre lies in the triangle, with
/// the weights of the three corners there.
template <class Plot>
void Rasterize(Vec2 a, Vec2 b, Vec2 c, int width, int height, Plot plot) {
    const auto edge = [](Vec2 from, Vec2 to, Vec2 p) {
        return (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x);
    };
    const float area = edge(a, b, c);
    if (area == 0) return;

    constexpr float kSeam = -1e-4f;  // neighbours overlap by a hair, and so never leave a gap
    const int left = std::max(FloorToInt(std::min({a.x, b.x, c.x})), 0);
    const int right = std::min(CeilToInt(std::max({a.x, b.x, c.x})), width);
    const int top = std::max(FloorToInt(std::min({a.y, b.y, c.y})), 0);
    const int bottom = std::min(CeilToInt(std::max({a.y, b.y, c.y})), height);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const Vec2 p{x + 0.5f, y + 0.5f};
            const Vec3 weights = Vec3{edge(b, c, p), edge(c, a, p), edge(a, b, p)} / area;
            if (weights.x >= kSeam && weights.y >= kSeam && weights.z >= kSeam) plot(x, y, weights);
        }
    }
}

}  // namespace engine
