/*
 * Turns boxes, sprites and letters into textured triangles. Each shape is snapped from units to
 * whole texels, fetches its patch from the atlas and goes to Quad, directly or as the nine cells
 * of Slices. Quad maps the corners to the screen and hands them to Add, by way of AddCut if the
 * clip or a kept edge may cut them. Edges stay with a Painter for its lifetime, so callers cut a
 * copy. `is_plain` is set by Slices and read by Add to decide where a run ends.
 */
#include "engine/widgets/drawing/painter.h"

#include <algorithm>
#include <array>

#include "engine/widgets/canvas.h"
#include "engine/widgets/widget.h"

namespace engine {
namespace {

constexpr int kLargestPicture = 768;
constexpr float kLargestCorner = 256;
/// In pixels: below this, a run of its own costs more than it saves.
constexpr float kSmallestPlainArea = 12000;

Vec2 Round(Vec2 v) {
    return {std::round(v.x), std::round(v.y)};
}

Vec2 SizeOf(const Patch& patch) {
    return {static_cast<float>(patch.width), static_cast<float>(patch.height)};
}

/// The atlas's rows run downward, so `min` is the lower edge but the greater row.
Rect TexelsOf(const Patch& patch) {
    const Vec2 corner = {static_cast<float>(patch.x), static_cast<float>(patch.y)};
    const Vec2 size = SizeOf(patch);
    return {corner + Vec2{0, size.y}, corner + Vec2{size.x, 0}};
}

/// A widget that grows or shrinks is baked at a few sizes only, and stretched between them.
float BakingScale(const PlacedWidget& widget) {
    // Steps are a factor of the square root of two apart: a widget at 1.1 is baked at 1, one at
    // 1.3 at about 1.41. The clamp allows nine steps from a quarter to four, and keeps the
    // logarithm finite for a widget shrunk to nothing.
    const float canvas_scale = widget.canvas->ScaleFactor();
    const float own_scale = Clamp(widget.placement.up.Length() / canvas_scale, 0.25f, 4.0f);
    return canvas_scale * std::exp2(std::round(2 * std::log2(own_scale)) / 2);
}

}  // namespace

// `frame` divides by `scale`, so `scale` must stay declared before it. At a baking step of exactly
// the widget's own scale, one texel covers one pixel; the rounded origin then puts texels right on
// pixels.
Painter::Painter(Atlas& atlas, WidgetMesh& mesh, const PlacedWidget& widget)
    : atlas(atlas),
      mesh(mesh),
      scale(BakingScale(widget)),
      frame{{},
            Round(widget.placement.origin),
            widget.placement.right / scale,
            widget.placement.up / scale},
      clip{Round(widget.clip.min), Round(widget.clip.max)},
      alpha(widget.alpha) {}

Rect Painter::Snap(Rect units) const {
    const Vec2 corner = Round(units.min * scale);
    return {corner, corner + Round(units.Size() * scale)};
}

void Painter::Box(Rect rect, const BoxStyle& style) {
    rect = Snap(rect);
    const float half = std::min({rect.Size().x / 2, rect.Size().y / 2, kLargestCorner});
    if (half <= 0 || std::max(style.top.a, style.bottom.a) <= 0) return;

    // Nothing may be wider than half the box, or opposite corners would overlap.
    const auto fit = [&](float units) {
        return static_cast<int>(Clamp(std::round(units * scale), 0.0f, half));
    };
    const int blur = fit(style.blur);
    // A thin border is kept at one texel at least, since 0 would mean a filled box.
    const float border = style.border > 0 ? static_cast<float>(std::max(fit(style.border), 1)) : 0;
    const Patch patch = atlas.OfBox(fit(style.radius), border, blur);
    // Two texels lie between the corners, so a patch 22 wide has corners of 10.
    const float corner = SizeOf(patch).x / 2 - 1;
    // The rectangle grows by the blur, because the fade reaches that far beyond the edge.
    Slices(Shrink(rect, {-static_cast<float>(blur)}), corner, patch, std::nullopt, style);
}

void Painter::Picture(const Sprite& sprite, Rect rect, Color color, float outline) {
    rect = Snap(rect);
    const float side = std::min(rect.Size().x, rect.Size().y);
    if (side < 1 || color.a <= 0) return;

    const int baked = std::min(static_cast<int>(side), kLargestPicture);
    const Patch patch = atlas.OfSprite(sprite, baked, outline * scale);
    // Above the largest baked size the patch is stretched: a side of 1536 is baked at 768 and
    // drawn at twice that.
    const Vec2 size = SizeOf(patch) * (side / static_cast<float>(baked));
    // The patch is centred, so a silhouette grows evenly around its picture. The nudge makes
    // halves go up on both sides of zero: -2.5 becomes -2.25 and then -2, where rounding alone
    // gives -3.
    const Vec2 corner = Round(rect.Center() - size / 2 + Vec2{0.25f, 0.25f});
    Quad({corner, corner + size}, TexelsOf(patch), color, color);
}

void Painter::SlicedPicture(const Sprite& sprite, Rect rect, float slice, float corner,
                            Color color) {
    // The limit leaves at least a tenth of the sprite to stretch. The slice must be above zero, as
    // it divides below; PaintWhole sees to that.
    slice = std::min(slice, 0.45f);
    corner = std::round(corner * scale);
    // The sprite is baked at the size where its corners come out at their drawn width: a corner of
    // 24 with a slice of 0.25 asks for 96.
    const Patch patch =
        atlas.OfSprite(sprite, Clamp(CeilToInt(corner / slice), 8, kLargestPicture), 0);
    rect = Snap(rect);
    corner = std::min({corner, rect.Size().x / 2, rect.Size().y / 2});
    Slices(rect, corner, patch, slice, {.top = color, .bottom = color});
}

void Painter::Letters(const TextLine& line, TextStyle style, Vec2 baseline, Color color,
                      float outline) {
    const Vec2 start = Round(baseline * scale);
    const float size = std::min(style.size * scale, static_cast<float>(kLargestPicture));
    for (const PlacedGlyph& glyph : line.glyphs) {
        // Counts in thirds of a texel. At 10.4 this is 31, so the glyph goes to texel 10 with the
        // picture baked for shift 1. Left of the start the remainder can be negative, and shift 0
        // is taken.
        const int shifts = RoundToInt(glyph.x * scale * Atlas::kGlyphShifts);
        const Patch patch =
            atlas.OfGlyph(glyph.code, style.weight, size, std::max(shifts % Atlas::kGlyphShifts, 0),
                          outline * scale);
        const int x = shifts / Atlas::kGlyphShifts + patch.left;
        const Vec2 corner =
            start + Vec2{static_cast<float>(x), static_cast<float>(patch.top - patch.height)};
        // A patch without size, such as a missing one, makes an empty rectangle that Quad drops.
        Quad({corner, corner + SizeOf(patch)}, TexelsOf(patch), color, color);
    }
}

void Painter::Slices(Rect rect, float corner, const Patch& patch, std::optional<float> slice,
                     const BoxStyle& style) {
    if (patch.width == 0) return;
    const bool is_box = !slice;
    const float texel_corner = is_box ? corner : SizeOf(patch).y * *slice;
    // Gives the four grid lines along one axis, in either direction, as rows in the atlas run
    // downward. From 22 to 0 with an inset of 10 they are 22, 12, 10 and 0.
    const auto stops = [](float from, float to, float inset) {
        const float step = from < to ? inset : -inset;
        return std::array{from, from + step, to - step, to};
    };
    const Rect texels = TexelsOf(patch);
    const auto x = stops(rect.min.x, rect.max.x, corner);
    const auto y = stops(rect.min.y, rect.max.y, corner);
    const auto u = stops(texels.min.x, texels.max.x, texel_corner);
    const auto v = stops(texels.min.y, texels.max.y, texel_corner);
    // What is stretched is read from texel middle to texel middle, or its neighbours would bleed
    // in.
    const auto inner_u = stops(u[1], u[2], 0.5f);
    const auto inner_v = stops(v[1], v[2], 0.5f);
    // Cells share the colour at their common line, so the gradient runs on smoothly through all
    // three rows.
    const auto shade = [&](float height) {
        return Lerp(style.bottom, style.top, InverseLerp(rect.min.y, rect.max.y, height));
    };

    for (size_t row = 0; row < 3; ++row) {
        for (size_t column = 0; column < 3; ++column) {
            const bool is_middle = row == 1 && column == 1;
            if (is_middle && (style.hollow || style.border > 0)) continue;
            // A middle of 200 by 100 gets a plain run, one of 100 by 100 does not. The last cell
            // is a corner, which leaves the flag false for the letters and pictures that follow.
            is_plain = is_middle && is_box && (x[2] - x[1]) * (y[2] - y[1]) > kSmallestPlainArea;
            const auto& us = column == 1 ? inner_u : u;
            const auto& vs = row == 1 ? inner_v : v;
            Quad({{x[column], y[row]}, {x[column + 1], y[row + 1]}},
                 {{us[column], vs[row]}, {us[column + 1], vs[row + 1]}}, shade(y[row + 1]),
                 shade(y[row]));
        }
    }
}

Painter::Edge Painter::ScreenEdge(Vec2 point, Vec2 normal) const {
    // At length one, Depth measures pixels, which the smooth edge relies on.
    normal = (frame.right * normal.x + frame.up * normal.y).Normalized();
    return {normal, Dot(normal, frame.ToScreen(point * scale))};
}

void Painter::Keep(Vec2 point, Vec2 normal) {
    edges.push_back(ScreenEdge(point, normal));
}

void Painter::KeepSmoothly(Vec2 point, Vec2 normal) {
    smooth_edge = ScreenEdge(point, normal);
}

void Painter::Quad(Rect rect, Rect texels, Color top, Color bottom) {
    if (rect.min.x >= rect.max.x || rect.min.y >= rect.max.y) return;
    // The corners go around the outline, as Cut and the fan in Add need neighbours to be adjacent.
    const std::array<Corner, 4> quad = {{
        {frame.ToScreen(rect.min), texels.min, bottom},
        {frame.ToScreen({rect.min.x, rect.max.y}), {texels.min.x, texels.max.y}, top},
        {frame.ToScreen(rect.max), texels.max, top},
        {frame.ToScreen({rect.max.x, rect.min.y}), {texels.max.x, texels.min.y}, bottom},
    }};
    const bool is_whole =
        edges.empty() && !smooth_edge &&
        std::ranges::all_of(quad, [&](const Corner& c) { return clip.Contains(c.position); });
    is_whole ? Add(quad) : AddCut(quad);
}

Painter::Polygon Painter::Cut(std::span<const Corner> polygon, Edge edge) {
    Polygon kept;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Corner& from = polygon[i];
        const Corner& to = polygon[(i + 1) % polygon.size()];
        const float from_depth = edge.Depth(from.position);
        const float to_depth = edge.Depth(to.position);
        if (from_depth >= 0) kept.push_back(from);
        // A corner right on the edge is kept as it is and needs no crossing point beside it.
        if (from_depth * to_depth >= 0) continue;
        // Depths of 3 and -1 put the crossing at 0.75. Texel and colour are blended alike, so a
        // cut does not shift the picture.
        const float t = from_depth / (from_depth - to_depth);
        kept.push_back({Lerp(from.position, to.position, t), Lerp(from.texel, to.texel, t),
                        Lerp(from.color, to.color, t)});
    }
    return kept;
}

void Painter::AddCut(std::span<const Corner> quad) {
    Polygon polygon = Cut(quad, {{0, 1}, clip.min.y});
    // The upper limits are written with both normal and offset negated, so inside is again a depth
    // of zero or more.
    polygon = Cut(polygon, {{0, -1}, -clip.max.y});
    polygon = Cut(polygon, {{1, 0}, clip.min.x});
    polygon = Cut(polygon, {{-1, 0}, -clip.max.x});
    for (const Edge edge : edges) polygon = Cut(polygon, edge);
    if (!smooth_edge) return Add(polygon);

    // A strip one pixel wide fades out across the edge.
    const auto [normal, offset] = *smooth_edge;
    Add(Cut(polygon, {normal, offset + 0.5f}));
    Polygon strip = Cut(Cut(polygon, {normal, offset - 0.5f}), {-normal, -offset - 0.5f});
    // Opacity rises from 0 at half a pixel outside the edge to 1 at half a pixel inside, where the
    // solid part begins.
    for (Corner& corner : strip) corner.color.a *= smooth_edge->Depth(corner.position) + 0.5f;
    Add(strip);
}

void Painter::Add(std::span<const Corner> polygon) {
    if (polygon.size() < 3) return;
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const auto& [position, texel, color] : polygon) {
        const float opacity = Clamp01(color.a * alpha);
        const auto byte = [&](float value) {
            // Passing 1 yields the opacity itself. Red at 1 with half opacity gives 128 in both
            // red and alpha.
            return static_cast<std::uint8_t>(Clamp01(value) * opacity * 255 + 0.5f);
        };
        mesh.vertices.push_back(
            {position, texel, {byte(color.r), byte(color.g), byte(color.b), byte(1)}});
    }
    // The run must be opened before the indices are added, as it starts at their present count.
    if (mesh.runs.empty() || mesh.runs.back().is_plain != is_plain) {
        mesh.runs.push_back({.first = mesh.indices.size(), .is_plain = is_plain});
    }
    mesh.runs.back().count += 3 * (polygon.size() - 2);
    // A fan from the first corner, which holds because polygons are convex: four corners give 0,
    // 1, 2 and 0, 2, 3.
    for (std::uint32_t i = 2; i < polygon.size(); ++i) {
        mesh.indices.insert(mesh.indices.end(), {first, first + i - 1, first + i});
    }
}

}  // namespace engine
