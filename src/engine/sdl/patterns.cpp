/*
 * Computes the renderer's own pictures, pixel by pixel, on the processor. Facets and ripples take
 * their randomness from grids whose hashes wrap round after a whole number of cells, so opposite
 * edges match. Both use the same shaken points: facets join them into triangles, the net measures
 * distances to them.
 */
#include "engine/sdl/patterns.h"

#include <algorithm>

#include "engine/graphics/noise.h"
#include "engine/graphics/raster.h"

namespace engine {
namespace {

constexpr int kPatternSize = 512;
constexpr int kFacetsAcross = 18;
constexpr int kNetCellsAcross = 10;
constexpr int kNetBendsAcross = 13;
constexpr int kSwellsAcross = 9;
constexpr int kDotSize = 64;

// Adding the period first keeps the remainder positive for neighbours just outside: with a period
// of 18, x = -1 gives 17 and x = 18 gives 0.
float WrappedHash(int x, int y, int period, int seed) {
    return HashToUnit((x + period) % period, (y + period) % period, seed);
}

/// A point of a grid that has been shaken, in the grid's own units.
Vec2 ShakenPoint(int x, int y, int period) {
    // For hashes from 0 to 1 this moves a point at most 0.35 from its cell's middle, so it stays
    // inside its cell. Two seeds keep the axes independent.
    const Vec2 shake{WrappedHash(x, y, period, 1) - 0.5f, WrappedHash(x, y, period, 2) - 0.5f};
    return Vec2{x + 0.5f, y + 0.5f} + shake * 0.7f;
}

float Swell(Vec2 uv, int seed) {
    const Vec2 point = uv * kSwellsAcross;
    const int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
    const auto at = [&](int dx, int dy) {
        return WrappedHash(x + dx, y + dy, kSwellsAcross, seed);
    };
    // Smoothed weights are level at the grid lines, so neighbouring cells meet without a crease.
    const float across = SmoothStep(0, 1, point.x - x);
    return Lerp(Lerp(at(0, 0), at(1, 0), across), Lerp(at(0, 1), at(1, 1), across),
                SmoothStep(0, 1, point.y - y));
}

/// Bright between rounded cells: wherever no one point is much nearer than all the others.
float Net(Vec2 uv) {
    // Whole waves across the picture let the bend repeat at its edges.
    const Vec2 bend{std::sin(uv.y * 2 * kPi * kNetBendsAcross),
                    std::sin(uv.x * 2 * kPi * kNetBendsAcross)};
    const Vec2 point = uv * kNetCellsAcross + bend * 0.07f;
    const int column = FloorToInt(point.x), row = FloorToInt(point.y);
    float strongest = 0, total = 0;
    for (int y = row - 1; y <= row + 1; ++y) {
        for (int x = column - 1; x <= column + 1; ++x) {
            const float pull =
                std::exp(-9 * (ShakenPoint(x, y, kNetCellsAcross) - point).SqrLength());
            strongest = std::max(strongest, pull);
            total += pull;
        }
    }
    // The limits are reversed: a share of 0.70 or more is dark, 0.58 or less fully bright. Halfway
    // between two points each has at most half, hence a bright line.
    return SmoothStep(0.70f, 0.58f, strongest / total);
}

}  // namespace

Bitmap MakeFacets() {
    constexpr float kFacetPixels = static_cast<float>(kPatternSize) / kFacetsAcross;
    Bitmap bitmap(kPatternSize, kPatternSize);
    const auto corner = [&](int x, int y) {
        return ShakenPoint(x, y, kFacetsAcross) * kFacetPixels;
    };
    const auto fill = [&](Vec2 a, Vec2 b, Vec2 c, float shade) {
        Rasterize(a, b, c, kPatternSize, kPatternSize, [&](int x, int y, Vec3) {
            // Measured in two cell widths and stored about 0.5: a pixel one cell width left of the
            // middle gets 0.5 + 0.5 = 1 in green.
            const Vec2 way = ((a + b + c) / 3 - Vec2{x + 0.5f, y + 0.5f}) / (2 * kFacetPixels);
            bitmap.At(x, y) = Rgba8::From({shade, 0.5f + way.x, 0.5f + way.y});
        });
    };
    // Points sit near cell middles, so the picture's edges cut through quads. Starting at -1
    // covers the first half cell, with the same hashes as column or row 17.
    for (int y = -1; y < kFacetsAcross; ++y) {
        for (int x = -1; x < kFacetsAcross; ++x) {
            Vec2 quad[] = {corner(x, y), corner(x + 1, y), corner(x + 1, y + 1), corner(x, y + 1)};
            if (Distance(quad[0], quad[2]) > Distance(quad[1], quad[3])) {
                std::ranges::rotate(quad, quad + 1);  // to cut along the shorter diagonal
            }
            fill(quad[0], quad[1], quad[2], WrappedHash(x, y, kFacetsAcross, 3));
            fill(quad[0], quad[2], quad[3], WrappedHash(x, y, kFacetsAcross, 4));
        }
    }
    return bitmap;
}

Bitmap MakeRipples() {
    Bitmap bitmap(kPatternSize, kPatternSize);
    for (int y = 0; y < kPatternSize; ++y) {
        for (int x = 0; x < kPatternSize; ++x) {
            const Vec2 uv = Vec2{x + 0.5f, y + 0.5f} / kPatternSize;
            bitmap.At(x, y) = Rgba8::From({Net(uv), Swell(uv, 5), Swell(uv, 6)});
        }
    }
    return bitmap;
}

Bitmap MakeSoftDot() {
    Bitmap bitmap(kDotSize, kDotSize);
    for (int y = 0; y < kDotSize; ++y) {
        for (int x = 0; x < kDotSize; ++x) {
            // Scaled so that the middle is (1, 1) and the rim lies at distance 1; the corners
            // beyond it stay clear.
            const float distance = Distance(Vec2{x + 0.5f, y + 0.5f} / (kDotSize / 2), Vec2{1, 1});
            bitmap.At(x, y) = Rgba8::From(Color{}.WithAlpha(SmoothStep(0.97f, 0.03f, distance)));
        }
    }
    return bitmap;
}

}  // namespace engine
