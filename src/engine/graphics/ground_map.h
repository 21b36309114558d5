#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"
#include "engine/scene/scene_object.h"

namespace engine {

/// A mesh with a ground or water material, and where it lies.
struct TerrainPatch {
    std::shared_ptr<const Mesh> mesh;
    Transform place;
    const Material* material = nullptr;
};

/// All land and water as seen from above, painted once. However plain the meshes, it gives them
/// patches of colour, borders that wander, beaches and shallows for one texture read a pixel.
class GroundMap {
public:
    /// How far from a shore its distance is still known, in metres.
    static constexpr float kShoreReach = 3;

    struct Spot {
        float height = 0;
        const Material* material = nullptr;
    };

    explicit GroundMap(std::span<const TerrainPatch> patches);

    /// The colour of the land. The alpha is 0 at `kShoreReach` offshore, a half on the shoreline
    /// and 1 as far inland. Rows go from low z to high.
    const std::shared_ptr<const Bitmap>& Picture() const { return picture; }
    /// The x and z that the picture spans.
    Rect Area() const { return area; }
    /// None on water, on a beach and where there is nothing.
    std::optional<Spot> InlandAt(Vec2 point) const;

private:
    static constexpr int kNothing = -1;
    struct Cell {
        float height = 0;
        int material = kNothing;
    };

    void Measure(std::span<const TerrainPatch> patches);
    void Stamp(const TerrainPatch& patch);
    /// For each cell, how many metres inland it lies; on water, less than none.
    std::vector<float> MeasureShores() const;
    /// How far the sand pushes the waterline out from the meshes' straight edges.
    float SandbankAt(Vec2 point) const;
    Bitmap Paint() const;
    Vec3 PaintLand(Vec2 point, const Material& material, float inland) const;

    Vec2 MiddleOf(std::size_t index) const;
    std::size_t IndexAt(Vec2 point) const;
    /// The land's material there, with the borders between lands made to wander.
    const Material* LandAt(Vec2 point) const;
    const Material* LandOf(const Cell& cell) const;

    Rect area;
    Bounds land_bounds;  ///< Water outside them is sea.
    float cell_size = 1;
    int width = 1;
    int height = 1;
    std::vector<Cell> cells;
    std::vector<Material> materials;
    std::shared_ptr<const Bitmap> picture;
};

}  // namespace engine
