#pragma once

#include <limits>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/widgets/text/fonts.h"

namespace engine {

inline constexpr float kUnbounded = std::numeric_limits<float>::infinity();

struct TextStyle {
    float size = 22;
    FontWeight weight = FontWeight::Bold;

    float LineHeight() const { return size * 1.25f; }
    /// From the top of a line down to its baseline, so that capitals sit in the middle.
    float Baseline() const { return size * 0.97f; }
    bool operator==(const TextStyle&) const = default;
};

struct PlacedGlyph {
    char32_t code = 0;
    float x = 0;  ///< From the start of its line.
};

struct TextLine {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;
};

struct TextLayout {
    TextStyle style;  ///< Smaller than asked for when the text had to shrink.
    std::vector<TextLine> lines;
    bool splits_word = false;
    bool is_cut = false;  ///< Some of the text gave way to an ellipsis.

    Vec2 Extent() const;
};

/// Breaks text into lines no wider than `width`: between words, between Chinese characters, and
/// inside a word only when it has a line to itself. There is always at least one line.
TextLayout WrapText(std::string_view text, TextStyle style, float width = kUnbounded);

/// Wraps text into a box. What is too long first shrinks a little and then ends in an ellipsis.
TextLayout FitText(std::string_view text, TextStyle style, Vec2 box);

}  // namespace engine
