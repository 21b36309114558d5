#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/math.h"
#include "engine/widgets/drawing/atlas.h"
#include "engine/widgets/placement.h"
#include "engine/widgets/text/text_layout.h"

namespace engine {

/// A frame's widgets as triangles over the atlas, back to front.
struct WidgetMesh {
    struct Vertex {
        Vec2 position;  ///< In pixels from the bottom left.
        Vec2 texel;
        Rgba8 color;  ///< Premultiplied.
    };

    /// A stretch of indices. A plain one needs no texels, which saves a software driver most of
    /// its work on the inside of a large panel.
    struct Run {
        std::size_t first = 0;
        std::size_t count = 0;
        bool is_plain = false;
    };

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Run> runs;
};

/// Adds the shapes of one widget to a mesh. Lengths are units from the widget's bottom left, and
/// are snapped to whole pixels. Clips and partial fills cut the triangles, so they end no run.
class Painter {
public:
    struct BoxStyle {
        float radius = 0;
        Color top;
        Color bottom;
        float border = 0;  ///< Only a rim of this width.
        float blur = 0;
        bool hollow = false;  ///< Leaves out the middle, which something opaque will cover.
    };

    Painter(Atlas& atlas, WidgetMesh& mesh, const PlacedWidget& widget);

    void Box(Rect rect, const BoxStyle& style);
    /// With an `outline`, these draw the silhouette grown by that much.
    void Picture(const Sprite& sprite, Rect rect, Color color, float outline = 0);
    void Letters(const TextLine& line, TextStyle style, Vec2 baseline, Color color,
                 float outline = 0);
    void SlicedPicture(const Sprite& sprite, Rect rect, float slice, float corner, Color color);

    /// From now on, keeps only what lies on the side of `point` that `normal` points to.
    void Keep(Vec2 point, Vec2 normal);
    /// The same with a smoothed edge, for a slanting line. There can be one of these.
    void KeepSmoothly(Vec2 point, Vec2 normal);

private:
    struct Corner {
        Vec2 position;
        Vec2 texel;
        Color color;
    };
    using Polygon = std::vector<Corner>;

    struct Edge {
        Vec2 normal;
        float offset = 0;

        float Depth(Vec2 point) const { return Dot(normal, point) - offset; }
    };

    static Polygon Cut(std::span<const Corner> polygon, Edge edge);

    Rect Snap(Rect units) const;
    Edge ScreenEdge(Vec2 point, Vec2 normal) const;
    /// Stretches a patch but for its corners: those of a box, or the `slice` of a sprite.
    void Slices(Rect rect, float corner, const Patch& patch, std::optional<float> slice,
                const BoxStyle& style);
    void Quad(Rect rect, Rect texels, Color top, Color bottom);
    void AddCut(std::span<const Corner> quad);
    void Add(std::span<const Corner> polygon);

    Atlas& atlas;
    WidgetMesh& mesh;
    float scale;      ///< Texels per unit.
    Placement frame;  ///< From texels to the screen.
    Rect clip;
    float alpha;
    bool is_plain = false;
    std::vector<Edge> edges;
    std::optional<Edge> smooth_edge;
};

}  // namespace engine
