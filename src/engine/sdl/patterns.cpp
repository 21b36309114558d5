#include "engine/sdl/patterns.h"

#include <algorithm>

#include "engine/graphics/noise.h"
#include "engine/graphics/raster.h"

namespace engine {
namespace {

constexpr int kDetailSize = 512;
constexpr int kFacetsAcross = 14;
constexpr int kNetCellsAcross = 10;
constexpr int kSwellsAcross = 9;
constexpr int kDotSize = 64;

float WrappedHash(int x, int y, int period, int seed) {
    return HashToUnit((x + period) % period, (y + period) % period, seed);
}

/// A point of a grid that has been shaken, in the grid's own units.
Vec2 ShakenPoint(int x, int y, int period) {
    const Vec2 shake{WrappedHash(x, y, period, 1) - 0.5f, WrappedHash(x, y, period, 2) - 0.5f};
    return Vec2{x + 0.5f, y + 0.5f} + shake * 0.7f;
}

float Swell(Vec2 uv, int seed) {
    const Vec2 point = uv * kSwellsAcross;
    const int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
    const auto at = [&](int dx, int dy) {
        return WrappedHash(x + dx, y + dy, kSwellsAcross, seed);
    };
    const float across = SmoothStep(0, 1, point.x - x);
    return Lerp(Lerp(at(0, 0), at(1, 0), across), Lerp(at(0, 1), at(1, 1), across),
                SmoothStep(0, 1, point.y - y));
}

/// Bright where the two nearest points are about equally near.
float Net(Vec2 uv) {
    const Vec2 point = uv * kNetCellsAcross;
    float nearest = 9, second = 9;
    for (int i = 0; i < 9; ++i) {
        const int x = static_cast<int>(point.x) + i % 3 - 1,
                  y = static_cast<int>(point.y) + i / 3 - 1;
        const float distance = (ShakenPoint(x, y, kNetCellsAcross) - point).SqrLength();
        second = std::min(second, std::max(nearest, distance));
        nearest = std::min(nearest, distance);
    }
    return SmoothStep(0.13f, 0.03f, second - nearest);
}

void PaintFacets(Bitmap& bitmap) {
    const auto corner = [](int x, int y) {
        return ShakenPoint(x, y, kFacetsAcross) * (static_cast<float>(kDetailSize) / kFacetsAcross);
    };
    const auto fill = [&](Vec2 a, Vec2 b, Vec2 c, float roll) {
        const auto shade = static_cast<std::uint8_t>(Lerp(96, 160, roll));
        Rasterize(a, b, c, kDetailSize, kDetailSize,
                  [&](int x, int y, Vec3) { bitmap.At(x, y).r = shade; });
    };
    for (int y = -1; y < kFacetsAcross; ++y) {
        for (int x = -1; x < kFacetsAcross; ++x) {
            Vec2 quad[] = {corner(x, y), corner(x + 1, y), corner(x + 1, y + 1), corner(x, y + 1)};
            if (Distance(quad[0], quad[2]) > Distance(quad[1], quad[3]))
                std::ranges::rotate(quad, quad + 1);
            fill(quad[0], quad[1], quad[2], WrappedHash(x, y, kFacetsAcross, 3));
            fill(quad[0], quad[2], quad[3], WrappedHash(x, y, kFacetsAcross, 4));
        }
    }
}

}  // namespace

Bitmap MakeDetailPattern() {
    Bitmap bitmap(kDetailSize, kDetailSize);
    for (int y = 0; y < kDetailSize; ++y) {
        for (int x = 0; x < kDetailSize; ++x) {
            const Vec2 uv = Vec2{x + 0.5f, y + 0.5f} / kDetailSize;
            bitmap.At(x, y) = Rgba8::From({0.5f, Net(uv), Swell(uv, 5), Swell(uv, 6)});
        }
    }
    PaintFacets(bitmap);
    return bitmap;
}

Bitmap MakeSoftDot() {
    Bitmap bitmap(kDotSize, kDotSize);
    for (int y = 0; y < kDotSize; ++y) {
        for (int x = 0; x < kDotSize; ++x) {
            const float distance = Distance(Vec2{x + 0.5f, y + 0.5f} / (kDotSize / 2), Vec2{1, 1});
            bitmap.At(x, y) = Rgba8::From(Color{}.WithAlpha(SmoothStep(0.97f, 0.03f, distance)));
        }
    }
    return bitmap;
}

}  // namespace engine
