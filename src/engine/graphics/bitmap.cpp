/*
 * Shrinks, overlays and saves pictures. Shrunk and Paste turn pixels into float colours, weigh
 * them by alpha because it is not premultiplied, and round the result back to bytes.
 */
#include "engine/graphics/bitmap.h"

#include <stb_image_write.h>

#include <algorithm>
#include <stdexcept>

namespace engine {

Bitmap Bitmap::Shrunk(int factor) const {
    // Division drops the remainder: a width of 10 with a factor of 4 gives 2, and the last two
    // columns are not read.
    Bitmap small(width / factor, height / factor);
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            Vec3 sum;
            float coverage = 0;
            for (int i = 0; i < factor * factor; ++i) {
                const Color color = At(x * factor + i % factor, y * factor + i / factor).ToColor();
                // Weighting by alpha keeps the hidden colour of transparent pixels from tinting
                // the average.
                sum += ToRgb(color) * color.a;
                coverage += color.a;
            }
            // Avoids dividing by zero and leaves the pixel transparent.
            if (coverage == 0) continue;
            small.At(x, y) = Rgba8::From(FromRgb(sum / coverage, coverage / (factor * factor)));
        }
    }
    return small;
}

void Bitmap::Paste(const Bitmap& other, int left, int top) {
    // The bounds clip `other` to this picture, so `left` and `top` may be negative.
    for (int y = std::max(top, 0); y < std::min(top + other.height, height); ++y) {
        for (int x = std::max(left, 0); x < std::min(left + other.width, width); ++x) {
            const Color over = other.At(x - left, y - top).ToColor();
            if (over.a == 0) continue;
            const Color under = At(x, y).ToColor();
            const float alpha = Lerp(under.a, 1, over.a);
            // The weight is the share of `over` in the combined alpha: half-opaque over opaque
            // gives 0.5, over fully transparent 1, so no colour leaks from below.
            At(x, y) = Rgba8::From(Lerp(under, over, over.a / alpha).WithAlpha(alpha));
        }
    }
}

void Bitmap::SavePng(const std::string& file) const {
    constexpr int kChannels = sizeof(Rgba8);
    if (!stbi_write_png(file.c_str(), width, height, kChannels, pixels.data(), width * kChannels)) {
        throw std::runtime_error("Could not write " + file);
    }
}

}  // namespace engine
