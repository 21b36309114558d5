/*
 * Flattens terrain meshes into a grid seen from above and paints it into one bitmap. Measure fixes
 * the grid, Stamp leaves the topmost material and height in each cell, and Paint combines the
 * distance to the shore with noise to get colours and an alpha. The noise depends on the position
 * and fixed seeds alone, so a later query through InlandAt finds the same borders and beach widths
 * as the painting did. After construction the map does not change.
 */
#include "engine/graphics/ground_map.h"

#include <algorithm>
#include <numbers>

#include "engine/graphics/noise.h"
#include "engine/graphics/raster.h"
#include "engine/os/parallel_for.h"

namespace engine {
namespace {

// Caps the grid on each side: up to 204.8 metres the cells stay at 0.16, while 320 metres make
// them 0.25.
constexpr int kMaxCells = 1280;

// In metres
constexpr float kFinestCell = 0.16f;
constexpr float kNarrowestBeach = 1;
// Must stay below `kShoreReach`: the picture's alpha tells no distance beyond that, and InlandAt
// would take the inside of a wide land for beach.
constexpr float kWidestBeach = 2.9f;
constexpr float kWidestSandbank = 1.1f;
constexpr float kSandbankLength = 3.4f;
constexpr float kWidestSeaBeach = 2.6f;
constexpr float kSeaBeachLength = 9;
/// Farther out, all water looks the same.
constexpr float kSeaMargin = kWidestSandbank + kWidestSeaBeach + GroundMap::kShoreReach + 1;
constexpr float kBeachLength = 9;
constexpr float kStrayLength = 11;
constexpr float kBorderBlur = 0.45f;
constexpr float kBorderWander = 1.3f;
constexpr float kWanderLength = 2.7f;
constexpr float kPatchSize = 8;
constexpr float kShadeSize = 21;

Vec2 FromAbove(Vec3 point) {
    return {point.x, point.z};
}

Vec3 ToWorld(const Transform& place, Vec3 point) {
    return place.position + place.rotation * Scale(point, place.scale);
}

float BeachWidthAt(Vec2 point) {
    // Shared by PaintLand and InlandAt, which keeps the painted beach and the query in step.
    return Lerp(kNarrowestBeach, kWidestBeach, Noise(point / kBeachLength, 8));
}

/// An offset of up to a half each way, which changes over about `length`.
Vec2 Drift(Vec2 point, float length, int seed) {
    // Takes two seeds, `seed` and the next, so callers must leave a gap: 4, 30 and 32 do.
    return {Noise(point / length, seed) - 0.5f, Noise(point / length, seed + 1) - 0.5f};
}

/// Averages each value with `radius` neighbours on either side, along the rows and the columns.
template <class T>
void Blur(std::vector<T>& values, int width, int height, int radius) {
    // A copy of the line, because the results overwrite the values that later averages still need.
    std::vector<T> line;
    const auto blur_line = [&](int start, int stride, int count) {
        line.resize(count);
        for (int i = 0; i < count; ++i) line[i] = values[start + i * stride];
        // Past either end the outermost value repeats, so edges do not darken.
        const auto at = [&](int i) { return line[Clamp(i, 0, count - 1)]; };
        T sum{};
        // Primes a running sum with all but the last value of the first window; each step then
        // adds one and drops one, at the same cost for any radius. With radius 1 over 2, 5, 8 it
        // starts at 2 + 2, adds 5 and writes 3, drops 2, adds 8 and writes 5.
        for (int i = -radius; i < radius; ++i) sum += at(i);
        for (int i = 0; i < count; ++i) {
            sum += at(i + radius);
            values[start + i * stride] = sum / (2.f * radius + 1);
            sum -= at(i - radius);
        }
    };
    for (int y = 0; y < height; ++y) blur_line(y * width, 1, width);
    for (int x = 0; x < width; ++x) blur_line(x, width, height);
}

/// For each cell, about how many cells away the nearest marked one is, up to `limit`.
std::vector<float> DistancesTo(const std::vector<bool>& marks, int width, int height, float limit) {
    std::vector<float> distances;
    for (const bool marked : marks) distances.push_back(marked ? 0 : limit);
    // Looks at the four neighbours that the current sweep has already visited, so distances spread
    // across the grid in two sweeps, one from each corner. Steps are straight or diagonal, hence
    // "about": two cells over and one up measure 2.41, not 2.24.
    const auto relax = [&](int x, int y, int back) {
        float& distance = distances[y * width + x];
        const auto try_from = [&](int dx, int dy, float step) {
            if (x + dx < 0 || x + dx >= width || y + dy < 0 || y + dy >= height) return;
            distance = std::min(distance, distances[(y + dy) * width + x + dx] + step);
        };
        try_from(back, 0, 1);
        try_from(0, back, 1);
        try_from(-1, back, std::numbers::sqrt2_v<float>);
        try_from(1, back, std::numbers::sqrt2_v<float>);
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) relax(x, y, -1);
    }
    for (int y = height - 1; y >= 0; --y) {
        for (int x = width - 1; x >= 0; --x) relax(x, y, 1);
    }
    return distances;
}

}  // namespace

// The order matters: Stamp needs the area and the cell size from Measure, and Paint needs every
// patch stamped.
GroundMap::GroundMap(std::span<const TerrainPatch> patches) {
    Measure(patches);
    cells.resize(static_cast<std::size_t>(width) * height);
    for (const TerrainPatch& patch : patches) Stamp(patch);
    picture = std::make_shared<const Bitmap>(Paint());
}

void GroundMap::Measure(std::span<const TerrainPatch> patches) {
    std::optional<Bounds> bounds, land;
    const auto include = [](std::optional<Bounds>& box, Vec3 point) {
        if (!box) box = {point, point};
        box->Include(point);
    };
    for (const TerrainPatch& patch : patches) {
        for (const Vec3 vertex : patch.mesh->vertices) {
            const Vec3 point = ToWorld(patch.place, vertex);
            include(bounds, point);
            if (patch.material->shader == Shader::Ground) include(land, point);
        }
    }
    Bounds all = bounds.value_or(Bounds{});
    // Without any land, the bounds of everything stand in, and the clipping below cuts nothing
    // off.
    land_bounds = land.value_or(all);
    // Drops open water more than 7.7 metres outside the land's bounds, so that a huge sea mesh
    // does not coarsen the cells.
    all = {Max(all.min, land_bounds.min - Vec3::One() * kSeaMargin),
           Min(all.max, land_bounds.max + Vec3::One() * kSeaMargin)};
    const Vec2 size = FromAbove(all.Size());
    cell_size = std::max({kFinestCell, size.x / kMaxCells, size.y / kMaxCells});
    // At least one cell, even for no patches or for meshes without any width.
    width = Clamp(CeilToInt(size.x / cell_size), 1, kMaxCells);
    height = Clamp(CeilToInt(size.y / cell_size), 1, kMaxCells);
    area.min = FromAbove(all.min);
    area.max = area.min + Vec2{width * cell_size, height * cell_size};
}

void GroundMap::Stamp(const TerrainPatch& patch) {
    const int material = static_cast<int>(materials.size());
    // Copied, so cells can refer to it by index and the map does not depend on the patch's pointer
    // later.
    materials.push_back(*patch.material);

    const Mesh& mesh = *patch.mesh;
    const auto corner = [&](std::size_t i) {
        return ToWorld(patch.place, mesh.vertices[mesh.triangles[i]]);
    };
    const auto on_grid = [&](Vec3 point) { return (FromAbove(point) - area.min) / cell_size; };
    for (std::size_t i = 0; i < mesh.triangles.size(); i += 3) {
        const Vec3 a = corner(i), b = corner(i + 1), c = corner(i + 2);
        // Leaves out triangles that face down or stand upright, as they cover nothing when seen
        // from above.
        if (Cross(b - a, c - a).y <= 0) continue;
        Rasterize(on_grid(a), on_grid(b), on_grid(c), width, height,
                  [&](int x, int y, Vec3 weights) {
                      const float top = Dot(weights, {a.y, b.y, c.y});
                      Cell& cell = cells[y * width + x];
                      // The highest surface wins, and at equal height the later patch. The test
                      // for an empty cell lets ground below zero in, which the initial height of 0
                      // would otherwise keep out.
                      if (cell.material == kNothing || top >= cell.height) cell = {top, material};
                  });
    }
}

// Measures twice, from the water and from the land, and joins the two into one signed distance.
std::vector<float> GroundMap::MeasureShores() const {
    std::vector<bool> marks;
    // Cells with nothing in them are not water, so land that ends in a void gets no beach there.
    for (const Cell& cell : cells) marks.push_back(cell.material != kNothing && !LandOf(cell));
    const float limit = kSeaMargin / cell_size;
    std::vector<float> inland = DistancesTo(marks, width, height, limit);
    marks.clear();
    for (const Cell& cell : cells) marks.push_back(LandOf(cell));
    const std::vector<float> offshore = DistancesTo(marks, width, height, limit);

    // The meshes' edges run half a cell from the cells' middles.
    for (std::size_t i = 0; i < inland.size(); ++i) {
        // A land cell beside water is 1 away and becomes half a cell; the water cell beside it
        // becomes minus half, which puts zero on the edge between them.
        inland[i] = (inland[i] > 0 ? inland[i] - 0.5f : 0.5f - offshore[i]) * cell_size;
        if (inland[i] < 2 * kShoreReach) inland[i] += SandbankAt(MiddleOf(i));
    }
    Blur(inland, width, height, 1);
    return inland;
}

float GroundMap::SandbankAt(Vec2 point) const {
    const Vec3 place{point.x, 0, point.y};
    // Zero within the land's bounds, so lakes and rivers get just the narrow bank. Outside, the
    // sea beach widens by 1.2 metres per metre until it meets its own noise, which avoids a step
    // at the bounds.
    const float at_sea = (land_bounds.ClosestPoint(place) - place).Flat().Length();
    const float sea_beach =
        kWidestSeaBeach * SmoothStep(0.2f, 0.9f, Noise(point / kSeaBeachLength, 7));
    return kWidestSandbank * Noise(point / kSandbankLength, 6) + std::min(1.2f * at_sea, sea_beach);
}

Bitmap GroundMap::Paint() const {
    const std::vector<float> inland = MeasureShores();

    const Material& nothing = Material::Default();
    std::vector<Vec3> colors(cells.size());
    // Each row writes to its own part of `colors` and otherwise only reads, so rows can run in
    // parallel.
    ParallelFor(height, [&](std::size_t row) {
        for (std::size_t i = row * width; i < (row + 1) * width; ++i) {
            const Material* land = LandAt(MiddleOf(i));
            const Material& other =
                cells[i].material == kNothing ? nothing : materials[cells[i].material];
            // Water is painted in its sand colour, so the blur below mixes land with sand at the
            // shore.
            colors[i] = land ? PaintLand(MiddleOf(i), *land, inland[i]) : ToRgb(other.shore_color);
        }
    });
    // Softens borders between lands; at the finest cell 0.45 metres are 3 cells. It runs before
    // the alpha is added, so the shoreline is not blurred with it.
    Blur(colors, width, height, std::max(RoundToInt(kBorderBlur / cell_size), 1));

    Bitmap bitmap(width, height);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // An `inland` of 1.5 metres becomes (1.5 + 3) / 6 = 0.75.
        bitmap.pixels[i] =
            Rgba8::From(FromRgb(colors[i], InverseLerp(-kShoreReach, kShoreReach, inland[i])));
    }
    return bitmap;
}

Vec3 GroundMap::PaintLand(Vec2 point, const Material& material, float inland) const {
    const float ragged = Noise(point / (kPatchSize / 4), 1) - 0.5f;
    const float patch = SmoothStep(0.42f, 0.66f, Noise(point / kPatchSize, 2) + ragged * 0.35f);
    const float shade = Lerp(0.92f, 1.05f, Noise(point / kShadeSize, 3));
    // The edges are given in falling order, so this is 1 towards the water and 0 inland. For a
    // beach of 2 metres without raggedness, 1.9 is all sand and 2.1 none.
    const float beach = SmoothStep(0.1f, -0.1f, inland + ragged * 1.2f - BeachWidthAt(point));
    const Color soil = Lerp(material.color, material.second_color.value_or(material.color), patch);
    return Lerp(ToRgb(soil) * shade, ToRgb(material.shore_color), beach);
}

std::optional<GroundMap::Spot> GroundMap::InlandAt(Vec2 point) const {
    if (!area.Contains(point)) return std::nullopt;
    const std::size_t index = IndexAt(point);
    const Material* land = LandAt(point);
    // Undoes Paint's alpha: 0.75 gives 1.5 metres again. Farther inland it stays at 3, still more
    // than the widest beach.
    const float inland = Lerp(-kShoreReach, kShoreReach, picture->pixels[index].ToColor().a);
    if (!land || inland < BeachWidthAt(point)) return std::nullopt;
    // The material points into this map and lasts no longer than it. It may come from a
    // neighbouring cell, while the height is that of the point itself.
    return Spot{cells[index].height, land};
}

Vec2 GroundMap::MiddleOf(std::size_t index) const {
    const std::size_t row = index / width, column = index % width;
    return area.min + Vec2{column + 0.5f, row + 0.5f} * cell_size;
}

std::size_t GroundMap::IndexAt(Vec2 point) const {
    const Vec2 cell = (point - area.min) / cell_size;
    // Points outside the grid read the nearest edge cell, which LandAt relies on when it shifts a
    // point.
    return Clamp(static_cast<int>(cell.y), 0, height - 1) * width +
           Clamp(static_cast<int>(cell.x), 0, width - 1);
}

const Material* GroundMap::LandAt(Vec2 point) const {
    // Decided before any wandering, so borders between lands move but the coast does not.
    const Material* own = LandOf(cells[IndexAt(point)]);
    if (!own) return nullptr;
    const Vec2 ragged = point + Drift(point, kWanderLength, 4) * kBorderWander;
    const Material* beside = LandOf(cells[IndexAt(ragged)]);
    // A shift onto water or into a void falls back to the point's own land.
    if (!beside) beside = own;
    if (beside->stray <= 0) return beside;

    const Vec2 drift = Drift(point, kStrayLength, 30) + Drift(point, kStrayLength / 3, 32) / 3;
    // The broad drift reaches a half each way, so doubling makes `stray` its reach in metres on
    // each axis; the finer one adds up to a third more.
    const Material* yonder = LandOf(cells[IndexAt(ragged + drift * (2 * beside->stray))]);
    // Both sides must stray, so a path with a `stray` of 0 is neither overrun nor spread.
    return yonder && yonder->stray > 0 ? yonder : beside;
}

const Material* GroundMap::LandOf(const Cell& cell) const {
    if (cell.material == kNothing) return nullptr;
    const Material& material = materials[cell.material];
    return material.shader == Shader::Ground ? &material : nullptr;
}

}  // namespace engine
