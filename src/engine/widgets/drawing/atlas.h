#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/graphics/bitmap.h"
#include "engine/widgets/text/fonts.h"

namespace engine {

class Sprite;

/// A picture's place in the atlas, in texels from the top left.
struct Patch {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int left = 0;  ///< Where the picture's corner lies from a glyph's pen or a sprite's corner.
    int top = 0;
};

/// One texture for all that widgets show. Every picture is baked on first use at the very size it
/// has on the screen, so it is crisp and the shader has nothing to do but look it up.
class Atlas {
public:
    static constexpr int kSize = 2048;
    static constexpr int kGlyphShifts = 3;

    /// New texels, with premultiplied alpha.
    struct Upload {
        int x = 0;
        int y = 0;
        Bitmap bitmap;
    };

    // All lengths are pixels. With an `outline`, the picture is its silhouette grown by that much.
    Patch OfGlyph(char32_t code, FontWeight weight, float size, int shift, float outline);
    Patch OfSprite(const Sprite& sprite, int size, float outline);
    /// A rounded box shrunk to its corners and the two texels between them that get stretched.
    /// With a `border` it is hollow; with a `blur` its edge fades from that far in to that far out.
    Patch OfBox(int radius, float border, int blur);

    /// Whether a picture found no room. Clearing makes room and voids every patch.
    bool IsFull() const { return is_full; }
    void Clear() { *this = {}; }
    std::vector<Upload> TakeUploads() { return std::exchange(uploads, {}); }

private:
    enum class Kind : uint8_t { Glyph, Sprite, Box };

    struct Key {
        Kind kind;
        uint64_t what;
        float size;
        float edge;

        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Shelf {
        int y = 0;
        int height = 0;
        int used = 0;
    };

    template <class Bake>
    Patch Find(const Key& key, Bake bake);
    Patch Add(const GlyphPicture& picture);
    Shelf* FindShelf(int width, int height);

    std::unordered_map<Key, Patch, KeyHash> patches;
    std::vector<Shelf> shelves;
    std::vector<Upload> uploads;
    bool is_full = false;
};

}  // namespace engine
