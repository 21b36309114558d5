#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/graphics/bitmap.h"

namespace engine {

enum class FontWeight { Bold, Medium };

/// A white picture of one character, and where it lies from the pen on the baseline.
struct GlyphPicture {
    Bitmap bitmap;
    int left = 0;
    int top = 0;
};

/// The interface's typeface, with a Chinese one behind it for the characters it lacks. Files are
/// opened when first needed; without them widths are estimated, so a server needs no fonts.
class Fonts {
public:
    Fonts();
    ~Fonts();

    static Fonts& Get();

    /// Where the font packages are installed. Set it before any text is measured.
    std::string folder = "/usr/share/fonts/truetype";

    /// For programs that draw: throws, naming the file and its package, when a font is unusable.
    void Require();

    /// How far the pen moves past a character, in ems.
    float Advance(char32_t code, FontWeight weight);
    /// The correction between two neighbours, in ems.
    float Kerning(char32_t left, char32_t right, FontWeight weight);
    /// `shift` moves the pen right by a fraction of a pixel.
    GlyphPicture Draw(char32_t code, FontWeight weight, float pixels, float shift);
    /// Whether `Draw` gives `code` no shape at all, in either weight: the glyph of the face that
    /// has it, or else the main face's box, has an empty outline. So it is for white space, and
    /// for U+203E and U+2164, which the Chinese face has but draws as nothing. Without the files
    /// nothing is known, and every character is taken to have a shape.
    bool DrawsAsNothing(char32_t code);

private:
    struct Library;

    Library& Open();

    std::unique_ptr<Library> library;
};

/// Why `text`, which one player sends for others to read, cannot be drawn as it is, or empty
/// when it can: it holds a character other than white space that the interface's fonts in their
/// usual folder draw as nothing (`Fonts::DrawsAsNothing`), so that the text would look like the
/// text without it. `what` names the text, as "A name". Any thread may ask, with no
/// runtime, so servers ask it too; one without the fonts finds nothing wrong.
std::string WhyNotDrawn(std::string_view text, std::string_view what);

}  // namespace engine
