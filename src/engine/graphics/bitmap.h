#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace engine {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    static constexpr Rgba8 From(Color color) {
        const auto byte = [](float v) {
            return static_cast<std::uint8_t>(Clamp01(v) * 255 + 0.5f);
        };
        return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    }
    constexpr Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
    constexpr bool operator==(const Rgba8&) const = default;
};

/// The red, green and blue of a colour, to compute with.
constexpr Vec3 ToRgb(Color color) {
    return {color.r, color.g, color.b};
}
constexpr Color FromRgb(Vec3 rgb, float alpha = 1) {
    return {rgb.x, rgb.y, rgb.z, alpha};
}

/// A picture in memory: the top row first, alpha not premultiplied.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels;

    Bitmap() = default;
    Bitmap(int width, int height, Rgba8 fill = {})
        : width(width), height(height), pixels(static_cast<std::size_t>(width) * height, fill) {}

    Rgba8& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    Rgba8 At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    /// Each square of `factor` by `factor` pixels becomes one.
    Bitmap Shrunk(int factor) const;
    /// Lays `other` over this picture, with its top left corner at x, y.
    void Paste(const Bitmap& other, int x, int y);
    /// Throws when the file cannot be written.
    void SavePng(const std::string& file) const;
};

}  // namespace engine
