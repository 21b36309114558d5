#pragma once

#include <memory>
#include <string>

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

private:
    struct Library;

    Library& Open();

    std::unique_ptr<Library> library;
};

}  // namespace engine
