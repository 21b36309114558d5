/*
 * Bakes glyphs, sprites and boxes into pictures and assigns each a place in one square texture.
 * The Of... methods build a key and go through Find, which bakes only on the first request; Add
 * then finds room on a shelf and queues the texels for upload. A patch without size stands for a
 * picture that is empty or found no room.
 */
#include "engine/widgets/drawing/atlas.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/graphics/sprite.h"

namespace engine {
namespace {

constexpr int kGutter = 1;  // Clear texels around a picture keep its neighbours out of the filter.
// Rounding shelf heights up lets pictures of nearly equal height share a shelf.
constexpr int kShelfStep = 8;

Rgba8 White(float coverage) {
    return {255, 255, 255, static_cast<uint8_t>(std::clamp(coverage, 0.0f, 1.0f) * 255 + 0.5f)};
}

// Thickens a picture into a white shape for outlines. Without growth it comes back unchanged,
// colours included.
GlyphPicture Silhouette(GlyphPicture picture, float grow) {
    const Bitmap& source = picture.bitmap;
    if (grow <= 0 || source.pixels.empty()) return picture;

    const int reach = static_cast<int>(std::ceil(grow));
    Bitmap grown(source.width + 2 * reach, source.height + 2 * reach);
    const auto stamp = [&](int x, int y, float coverage) {
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                // With grow = 1.5, a solid texel gives full ink at distance 1 and half at distance
                // 2. Ink ends by grow + 1, so the square of reach cuts nothing off.
                const Rgba8 ink = White(grow + coverage - distance);
                Rgba8& pixel = grown.At(x + reach + dx, y + reach + dy);
                // Keeping the strongest ink stops overlapping stamps from adding up.
                if (ink.a > pixel.a) pixel = ink;
            }
        }
    };
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            if (const int alpha = source.At(x, y).a; alpha > 0) stamp(x, y, alpha / 255.0f);
        }
    }
    // The wider margin moves the origin, so the glyph itself stays in place.
    return {std::move(grown), picture.left - reach, picture.top + reach};
}

// Draws a rounded box from each texel's distance to the outline. Radius 8, border 2 and no blur
// give corners of 8 and a size of 18, with two straight texels in the middle.
Bitmap BakeBox(int radius, float border, int blur) {
    const int rounding = std::max(radius, blur);
    const int corner = blur + std::max(rounding, static_cast<int>(std::ceil(border)));
    const int size = 2 * corner + 2;
    const float straight = static_cast<float>(size / 2 - blur - rounding);

    Bitmap bitmap(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = std::abs(x + 0.5f - size / 2.0f) - straight;
            const float dy = std::abs(y + 0.5f - size / 2.0f) - straight;
            const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
            // Positive inside the outline and negative outside. The last term goes on counting
            // inward past the centres of the corner arcs.
            const float depth = rounding - outside - std::min(std::max(dx, dy), 0.0f);

            // Blur 4 spreads the edge over 8 texels: depth -4 gives 0, depth 0 gives a half and
            // depth 4 gives 1. Without blur the edge is one texel wide.
            float coverage = std::clamp(0.5f + depth / std::max(2 * blur, 1), 0.0f, 1.0f);
            // Eases both ends of the ramp: 0.25 becomes about 0.16, while 0, 0.5 and 1 stay.
            if (blur > 0) coverage *= coverage * (3 - 2 * coverage);
            // Takes away the same shape moved inward by the border, leaving a ring.
            if (border > 0) coverage -= std::clamp(0.5f + depth - border, 0.0f, 1.0f);
            bitmap.At(x, y) = White(coverage);
        }
    }
    return bitmap;
}

Bitmap PremultiplyWithGutter(const Bitmap& source) {
    Bitmap result(source.width + 2 * kGutter, source.height + 2 * kGutter);
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const Rgba8 pixel = source.At(x, y);
            const auto scale = [&](uint8_t value) {
                // Adding 127 rounds to the nearest: 200 at alpha 128 becomes 100.
                return static_cast<uint8_t>((value * pixel.a + 127) / 255);
            };
            result.At(x + kGutter, y + kGutter) = {scale(pixel.r), scale(pixel.g), scale(pixel.b),
                                                   pixel.a};
        }
    }
    return result;
}

}  // namespace

size_t Atlas::KeyHash::operator()(const Key& key) const {
    const uint64_t lengths =
        uint64_t{std::bit_cast<uint32_t>(key.size)} << 32 | std::bit_cast<uint32_t>(key.edge);
    return key.what * 0x9E3779B97F4A7C15u ^ lengths;
}

template <class Bake>
Patch Atlas::Find(const Key& key, Bake bake) {
    // The entry comes first, so that a picture that fails to bake fails only once.
    const auto [entry, is_new] = patches.try_emplace(key);
    // An empty result is kept as well, so a picture that found no room is not baked again for the
    // same key.
    if (is_new) entry->second = Add(bake());
    return entry->second;
}

Patch Atlas::OfGlyph(char32_t code, FontWeight weight, float size, int shift, float outline) {
    // The shift fills bits 0 to 3 and the weight bits 4 to 7, so both must stay below 16 or
    // different glyphs would share a key. Code 65, weight 1 and shift 2 give 16658.
    const uint64_t what = uint64_t{code} << 8 | static_cast<uint64_t>(weight) << 4 | shift;
    return Find({Kind::Glyph, what, size, outline}, [&] {
        const float fraction = static_cast<float>(shift) / kGlyphShifts;
        return Silhouette(Fonts::Get().Draw(code, weight, size, fraction), outline);
    });
}

Patch Atlas::OfSprite(const Sprite& sprite, int size, float outline) {
    return Find({Kind::Sprite, sprite.Identity(), static_cast<float>(size), outline},
                [&] { return Silhouette({sprite.Draw(size)}, outline); });
}

Patch Atlas::OfBox(int radius, float border, int blur) {
    // The blur goes into the key too, or boxes that differ only in softness would share a picture.
    return Find({Kind::Box, static_cast<uint64_t>(blur), static_cast<float>(radius), border},
                [&] { return GlyphPicture{BakeBox(radius, border, blur)}; });
}

Patch Atlas::Add(const GlyphPicture& picture) {
    const Bitmap& source = picture.bitmap;
    if (source.pixels.empty()) return {};

    Bitmap texels = PremultiplyWithGutter(source);
    Shelf* shelf = FindShelf(texels.width, texels.height);
    if (!shelf) {
        is_full = true;
        return {};
    }
    // The picture starts where the shelf was filled to, and the shelf then counts it as used. The
    // width has to be read before the texels are moved away below.
    const int x = std::exchange(shelf->used, shelf->used + texels.width);
    uploads.push_back({x, shelf->y, std::move(texels)});
    // The patch leaves out the gutter, which is only there for the filter.
    return {x + kGutter,   shelf->y + kGutter, source.width,
            source.height, picture.left,       picture.top};
}

Atlas::Shelf* Atlas::FindShelf(int width, int height) {
    // A height of 13 becomes 16, and only shelves of exactly 16 are searched. If none has room, a
    // new one opens above the last, provided that it fits.
    height = (height + kShelfStep - 1) / kShelfStep * kShelfStep;
    for (Shelf& shelf : shelves) {
        if (shelf.height == height && shelf.used + width <= kSize) return &shelf;
    }
    const int y = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
    if (width > kSize || y + height > kSize) return nullptr;
    return &shelves.emplace_back(Shelf{y, height});
}

}  // namespace engine
