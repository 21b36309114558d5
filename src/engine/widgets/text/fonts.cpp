/*
 * Measures and renders single characters with FreeType, and takes kerning from stb_truetype. A
 * request passes through Open, which makes the library at first use, then Load, which opens a font
 * file the first time it is wanted, and in most cases FaceFor, which chooses between the face of
 * the weight and the fallback. Advance and Kerning remember their answers in ems, so one entry
 * serves all text sizes, while Draw renders anew at each call. WhyNotDrawn keeps an instance of
 * its own behind a mutex, since a face has a single glyph slot that each load overwrites.
 */
#include "engine/widgets/text/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include <stb_truetype.h>

#include <array>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "engine/base/text.h"
#include "engine/scene/runtime.h"

namespace engine {
namespace {

struct FontFile {
    const char* path;
    const char* package;
};

// The first two are in the order of FontWeight.
constexpr std::array kFiles = {
    FontFile{"quicksand/Quicksand-Bold.ttf", "fonts-quicksand"},
    FontFile{"quicksand/Quicksand-Medium.ttf", "fonts-quicksand"},
    FontFile{"wqy/wqy-microhei.ttc", "fonts-wqy-microhei"},
};
// Index into both `kFiles` and `Library::faces`, so it must move with the order of the files.
constexpr size_t kFallback = 2;

constexpr float kSubpixels = 64;  // FreeType counts in 1/64 of a pixel.
// A share of the text size: at 40 pixels the outline grows by 1.2 pixels, which is 77 units of
// 1/64.
constexpr float kFallbackEmboldening = 0.03f;

// Stands in for a missing font, in ems: at size 20 a Latin letter counts as 11 wide and an
// ideograph as 20.
float EstimateAdvance(char32_t code) {
    constexpr char32_t kFirstWideCharacter = 0x2E80;
    return code >= kFirstWideCharacter ? 1 : 0.55f;
}

// One font file and what was learnt from it. `outlines` stays null when the file could not be
// opened, and users of the face test for that. `advances` belongs to the weight asked for, so it
// also holds widths that came from the fallback face.
struct Face {
    bool tried = false;
    FT_Face outlines = nullptr;
    stbtt_fontinfo pairs{};  // FreeType does not read the kerning of OpenType fonts.
    std::unordered_map<char32_t, float> advances;
    std::unordered_map<uint64_t, float> kernings;

    // Glyph index 0 is the box for missing characters, so it counts as not having the character.
    bool Has(char32_t code) const { return outlines && FT_Get_Char_Index(outlines, code) != 0; }
    // Needs `outlines`. In a font of 1000 units per em, 550 units become 0.55.
    float ToEms(long units) const { return static_cast<float>(units) / outlines->units_per_EM; }
};

// Expects one byte of coverage per pixel, as FT_RENDER_MODE_NORMAL gives, and makes it the alpha
// of a white pixel. Rows are `pitch` bytes apart, which may be more than the width.
Bitmap ToBitmap(const FT_Bitmap& coverage) {
    Bitmap bitmap(static_cast<int>(coverage.width), static_cast<int>(coverage.rows));
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            bitmap.At(x, y) = {255, 255, 255, coverage.buffer[y * coverage.pitch + x]};
        }
    }
    return bitmap;
}

}  // namespace

// Holds a copy of the folder from the moment of its making, so a later change to `Fonts::folder`
// does not reach it.
struct Fonts::Library {
    std::string folder;
    FT_Library freetype = nullptr;
    std::array<Face, kFiles.size()> faces;

    explicit Library(std::string folder) : folder(std::move(folder)) {
        if (FT_Init_FreeType(&freetype) != 0) throw std::runtime_error("FreeType did not start");
    }
    // This also closes the faces that were opened from the library, so they need no closing of
    // their own.
    ~Library() { FT_Done_FreeType(freetype); }

    std::string PathOf(size_t index) const { return folder + "/" + kFiles[index].path; }

    Face& Load(size_t index) {
        Face& face = faces[index];
        // Marked before the attempt, so a file that failed to open is not tried again at every
        // character.
        if (std::exchange(face.tried, true)) return face;
        if (FT_New_Face(freetype, PathOf(index).c_str(), 0, &face.outlines) != 0) {
            face.outlines = nullptr;
        } else if (const unsigned char* file = face.outlines->stream->base) {
            // `pairs` points into the bytes that the FreeType face holds, and is valid only while
            // that face is open. Without such bytes, or when this fails, `pairs.data` is null and
            // Kerning answers 0.
            if (!stbtt_InitFont(&face.pairs, file, stbtt_GetFontOffsetForIndex(file, 0))) {
                face.pairs = {};
            }
        }
        return face;
    }

    Face& Main(FontWeight weight) { return Load(static_cast<size_t>(weight)); }

    /// Whether the glyph that `Draw` draws for `code`, unscaled, has no outline.
    bool IsEmpty(char32_t code, FontWeight weight) {
        const Face& face = FaceFor(code, weight);
        if (!face.outlines) return false;
        // In font units the load needs no size to be set first.
        if (FT_Load_Char(face.outlines, code, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) {
            // Draw gives an empty picture for a failed load too, so this counts as empty.
            return true;
        }
        const FT_GlyphSlot glyph = face.outlines->glyph;
        return glyph->format != FT_GLYPH_FORMAT_OUTLINE || glyph->outline.n_points == 0;
    }

    /// What neither face has is shown as the main face's empty box.
    Face& FaceFor(char32_t code, FontWeight weight) {
        Face& main = Main(weight);
        // The fallback file is opened only once the main face lacks a character. The result may be
        // a face without outlines.
        return !main.Has(code) && Load(kFallback).Has(code) ? faces[kFallback] : main;
    }
};

Fonts::Fonts() = default;
Fonts::~Fonts() = default;

Fonts& Fonts::Get() {
    return Local<Fonts>();
}

Fonts::Library& Fonts::Open() {
    if (!library) library = std::make_unique<Library>(folder);
    return *library;
}

void Fonts::Require() {
    for (size_t index = 0; index < kFiles.size(); ++index) {
        if (Open().Load(index).outlines) continue;
        throw std::runtime_error(Format("Cannot load the font {}: install the package {}",
                                        Open().PathOf(index), kFiles[index].package));
    }
}

float Fonts::Advance(char32_t code, FontWeight weight) {
    // A new entry starts at 0 and is filled below; estimates are kept as well.
    const auto [known, is_new] = Open().Main(weight).advances.try_emplace(code);
    if (!is_new) return known->second;

    const Face& face = Open().FaceFor(code, weight);
    if (!face.outlines) return known->second = EstimateAdvance(code);
    FT_Fixed units = 0;
    FT_Get_Advance(face.outlines, FT_Get_Char_Index(face.outlines, code), FT_LOAD_NO_SCALE, &units);
    return known->second = face.ToEms(units);
}

float Fonts::Kerning(char32_t left, char32_t right, FontWeight weight) {
    Face& face = Open().Main(weight);
    // The left character fills the upper 32 bits, so "AV" and "VA" have separate entries. Pairs
    // not wholly in the main face keep the initial 0.
    const auto [known, is_new] = face.kernings.try_emplace(uint64_t{left} << 32 | right);
    if (is_new && face.pairs.data && face.Has(left) && face.Has(right)) {
        known->second = face.ToEms(stbtt_GetCodepointKernAdvance(
            &face.pairs, static_cast<int>(left), static_cast<int>(right)));
    }
    return known->second;
}

GlyphPicture Fonts::Draw(char32_t code, FontWeight weight, float pixels, float shift) {
    const Face& face = Open().FaceFor(code, weight);
    if (!face.outlines) return {};

    // Light hinting snaps heights only, so widths stay those that the layout measured.
    constexpr int kFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT;
    // With a resolution of 0 FreeType assumes 72 dpi, where a point is a pixel: 22 pixels go in as
    // 1408. The size stays with the face, so it is set for each picture.
    if (FT_Set_Char_Size(face.outlines, 0, std::lround(pixels * kSubpixels), 0, 0) != 0 ||
        FT_Load_Char(face.outlines, code, kFlags) != 0) {
        return {};
    }

    FT_GlyphSlot glyph = face.outlines->glyph;
    // The fallback has one file for both weights, so its bold is made by thickening the outline.
    if (weight == FontWeight::Bold && &face == &library->faces[kFallback]) {
        FT_Outline_Embolden(&glyph->outline,
                            std::lround(pixels * kFallbackEmboldening * kSubpixels));
    }
    // Must come before rendering, which turns the outline into pixels. A shift of 0.25 is 16
    // units.
    FT_Outline_Translate(&glyph->outline, std::lround(shift * kSubpixels), 0);
    if (FT_Render_Glyph(glyph, FT_RENDER_MODE_NORMAL) != 0) return {};
    return {ToBitmap(glyph->bitmap), glyph->bitmap_left, glyph->bitmap_top};
}

// Not remembered: loading an unscaled outline is quick, and a server must not keep a table that
// strangers fill with every character there is.
bool Fonts::DrawsAsNothing(char32_t code) {
    return Open().IsEmpty(code, FontWeight::Medium) || Open().IsEmpty(code, FontWeight::Bold);
}

std::string WhyNotDrawn(std::string_view text, std::string_view what) {
    // A process's own fonts, apart from any runtime's, for the threads of servers.
    static std::mutex mutex;
    static Fonts fonts;
    const std::lock_guard lock(mutex);
    for (const char32_t code : ToUtf32(text)) {
        // White space has an empty glyph by right, so it is let through before the fonts are
        // asked.
        if (IsWhiteSpace(code) || !fonts.DrawsAsNothing(code)) continue;
        return Format("{} cannot hold U+{:04X}, which the game draws as nothing.", what,
                      static_cast<uint32_t>(code));
    }
    return "";
}

}  // namespace engine
