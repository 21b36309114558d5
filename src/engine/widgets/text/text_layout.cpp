/*
 * Breaks text into lines of placed glyphs, and shrinks or cuts it to suit a box. WrapText splits
 * at newlines and calls AddLine until a paragraph is used up; AddLine appends glyphs while it
 * measures, then takes back those past the width. FitText wraps again at smaller sizes and leaves
 * CutAfter for last.
 */
#include "engine/widgets/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/text.h"

namespace engine {
namespace {

constexpr float kSmallestShrink = 0.7f;
constexpr float kSlack = 0.01f;  // A box measured from a text must hold it despite rounding.
constexpr char32_t kEllipsis = U'…';

bool IsIdeograph(char32_t code) {
    return code >= 0x2E80;
}

// The ban on what may start a line is tested first and includes the space, so a run of spaces
// stays with the word before it.
bool CanBreakBetween(char32_t before, char32_t after) {
    constexpr std::u32string_view kNeverFirst = U" ,.!?:;)，。、！？：；）》」』】”’…";
    constexpr std::u32string_view kNeverLast = U"(（《「『【“‘";
    if (kNeverFirst.find(after) != kNeverFirst.npos) return false;
    if (kNeverLast.find(before) != kNeverLast.npos) return false;
    return before == ' ' || before == '-' || IsIdeograph(before) || IsIdeograph(after);
}

// The glyph's x is taken after kerning and before its own advance, which lets Shorten use it as
// the width of what precedes it.
void Append(TextLine& line, char32_t code, TextStyle style) {
    Fonts& fonts = Fonts::Get();
    if (!line.glyphs.empty()) {
        line.width += fonts.Kerning(line.glyphs.back().code, code, style.weight) * style.size;
    }
    line.glyphs.push_back({code, line.width});
    line.width += fonts.Advance(code, style.weight) * style.size;
}

// Keeps the first `count` glyphs, less any spaces at their end.
void Shorten(TextLine& line, size_t count) {
    while (count > 0 && line.glyphs[count - 1].code == ' ') --count;
    if (count == line.glyphs.size()) return;
    line.width = line.glyphs[count].x;
    line.glyphs.resize(count);
}

/// Adds one line from the front of a paragraph, and returns how many characters it took.
size_t AddLine(TextLayout& layout, std::u32string_view rest, float width) {
    TextLine& line = layout.lines.emplace_back();
    size_t last_break = 0;
    // With "ab cd" and room for four characters, the break is noted at 3 and 'd' overflows: the
    // line keeps "ab", 3 is returned, and the next line starts at 'c'.
    for (size_t i = 0; i < rest.size(); ++i) {
        if (i > 0 && CanBreakBetween(rest[i - 1], rest[i])) last_break = i;
        Append(line, rest[i], layout.style);
        // The first character is kept however narrow the width, or WrapText would never finish.
        // Spaces may hang over the edge.
        if (i == 0 || rest[i] == ' ' || line.width <= width + kSlack) continue;

        layout.splits_word |= last_break == 0;
        const size_t taken = last_break > 0 ? last_break : i;
        Shorten(line, taken);
        return taken;
    }
    if (line.width > width + kSlack) Shorten(line, rest.size());
    return rest.size();
}

/// One line always fits, and the last may lose some of its leading.
size_t LinesThatFit(TextStyle style, float height) {
    // At size 20 a line is 25 high, so a height of 70 gives (70 + 25 - 20) / 25 = 3 lines. The
    // upper clamp keeps an infinite height convertible to an integer.
    const float lines = (height + style.LineHeight() - style.size) / style.LineHeight();
    return static_cast<size_t>(std::clamp(lines, 1.0f, 1e6f));
}

// Needs a `line_count` of at least 1, which LinesThatFit ensures. The ellipsis is added even where
// it alone is too wide.
void CutAfter(TextLayout& layout, size_t line_count, float width) {
    layout.lines.resize(line_count);
    layout.is_cut = true;
    TextLine& last = layout.lines.back();
    const float room =
        width - Fonts::Get().Advance(kEllipsis, layout.style.weight) * layout.style.size;
    while (!last.glyphs.empty() && last.width > room) Shorten(last, last.glyphs.size() - 1);
    Append(last, kEllipsis, layout.style);
}

}  // namespace

Vec2 TextLayout::Extent() const {
    Vec2 extent(0, static_cast<float>(lines.size()) * style.LineHeight());
    for (const TextLine& line : lines) extent.x = std::max(extent.x, line.width);
    return extent;
}

TextLayout WrapText(std::string_view text, TextStyle style, float width) {
    std::u32string codes = ToUtf32(text);
    std::erase(codes, U'\r');
    std::ranges::replace(codes, U'\t', U' ');

    TextLayout layout;
    layout.style = style;
    // The `<=` gives empty text its one line, and "a\n" a second, empty one.
    for (size_t start = 0; start <= codes.size();) {
        const size_t end = std::min(codes.find(U'\n', start), codes.size());
        auto paragraph = std::u32string_view(codes).substr(start, end - start);
        do {
            paragraph.remove_prefix(AddLine(layout, paragraph, width));
        } while (!paragraph.empty());
        start = end + 1;
    }
    return layout;
}

TextLayout FitText(std::string_view text, TextStyle style, Vec2 box) {
    // Size 22 gives 15.4, rounded up to 16, so the sizes 22 down to 16 are tried.
    const float smallest = std::ceil(style.size * kSmallestShrink);
    for (;; style.size -= 1) {
        TextLayout layout = WrapText(text, style, box.x);
        const size_t room = LinesThatFit(style, box.y);
        if (layout.lines.size() <= room && !layout.splits_word) return layout;
        if (style.size > smallest) continue;
        // A word that is still split at the smallest size is accepted; only too many lines lead to
        // a cut.
        if (layout.lines.size() > room) CutAfter(layout, room, box.x);
        return layout;
    }
}

}  // namespace engine
