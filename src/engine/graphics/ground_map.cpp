#include "engine/graphics/ground_map.h"

#include <algorithm>

#include "engine/graphics/noise.h"
#include "engine/graphics/raster.h"

namespace engine {
namespace {

constexpr int kMaxCells = 1280;

// In metres
constexpr float kFinestCell = 0.16f;
constexpr float kShoreReach = 2.2f;
constexpr float kBorderBlur = 0.3f;
constexpr float kBorderWander = 1.3f;
constexpr float kWanderLength = 2.7f;
constexpr float kPatchSize = 8;
constexpr float kShadeSize = 21;

/// Below this share of land nearby, it is beach.
constexpr float kBeachShare = 0.8f;

Vec2 FromAbove(Vec3 point) {
    return {point.x, point.z};
}

Vec3 ToWorld(const Transform& place, Vec3 point) {
    return place.position + place.rotation * Scale(point, place.scale);
}

/// Averages each value with `radius` neighbours on either side, along the rows and the columns.
template <class T>
void Blur(std::vector<T>& values, int width, int height, int radius) {
    std::vector<T> line;
    const auto blur_line = [&](int start, int stride, int count) {
        line.resize(count);
        for (int i = 0; i < count; ++i) line[i] = values[start + i * stride];
        const auto at = [&](int i) { return line[Clamp(i, 0, count - 1)]; };
        T sum{};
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

}  // namespace

GroundMap::GroundMap(std::span<const TerrainPatch> patches) {
    Measure(patches);
    cells.resize(static_cast<std::size_t>(width) * height);
    for (const TerrainPatch& patch : patches) Stamp(patch);
    picture = std::make_shared<const Bitmap>(Paint());
}

void GroundMap::Measure(std::span<const TerrainPatch> patches) {
    std::optional<Bounds> bounds;
    for (const TerrainPatch& patch : patches) {
        for (const Vec3 vertex : patch.mesh->vertices) {
            const Vec3 point = ToWorld(patch.place, vertex);
            if (!bounds) bounds = {point, point};
            bounds->Include(point);
        }
    }
    const Bounds all = bounds.value_or(Bounds{});
    const Vec2 size = FromAbove(all.Size());
    cell_size = std::max({kFinestCell, size.x / kMaxCells, size.y / kMaxCells});
    width = Clamp(CeilToInt(size.x / cell_size), 1, kMaxCells);
    height = Clamp(CeilToInt(size.y / cell_size), 1, kMaxCells);
    area.min = FromAbove(all.min);
    area.max = area.min + Vec2{width * cell_size, height * cell_size};
}

void GroundMap::Stamp(const TerrainPatch& patch) {
    const int material = static_cast<int>(materials.size());
    materials.push_back(*patch.material);

    const Mesh& mesh = *patch.mesh;
    const auto corner = [&](std::size_t i) {
        return ToWorld(patch.place, mesh.vertices[mesh.triangles[i]]);
    };
    const auto on_grid = [&](Vec3 point) { return (FromAbove(point) - area.min) / cell_size; };
    for (std::size_t i = 0; i < mesh.triangles.size(); i += 3) {
        const Vec3 a = corner(i), b = corner(i + 1), c = corner(i + 2);
        if (Cross(b - a, c - a).y <= 0) continue;
        Rasterize(on_grid(a), on_grid(b), on_grid(c), width, height,
                  [&](int x, int y, Vec3 weights) {
                      const float top = Dot(weights, {a.y, b.y, c.y});
                      Cell& cell = cells[y * width + x];
                      if (cell.material == kNothing || top >= cell.height) cell = {top, material};
                  });
    }
}

Bitmap GroundMap::Paint() const {
    std::vector<float> land_shares;
    for (const Cell& cell : cells) land_shares.push_back(cell.material == kNothing || LandOf(cell));
    for (int pass = 0; pass < 2; ++pass) {
        Blur(land_shares, width, height, CeilToInt(kShoreReach / cell_size));
    }

    // What is not land gets the colour of the last shore, for the blur and the filter to run into.
    std::vector<Vec3> colors;
    colors.reserve(cells.size());
    Vec3 shore = ToRgb(Material::Default().shore_color);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Vec2 point = area.min + Vec2{x + 0.5f, y + 0.5f} * cell_size;
            const Material* land = LandAt(point);
            if (land) shore = ToRgb(land->shore_color);
            colors.push_back(land ? PaintLand(point, *land, land_shares[colors.size()]) : shore);
        }
    }
    Blur(colors, width, height, std::max(RoundToInt(kBorderBlur / cell_size), 1));

    Bitmap bitmap(width, height);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        bitmap.pixels[i] = Rgba8::From(FromRgb(colors[i], land_shares[i]));
    }
    return bitmap;
}

Vec3 GroundMap::PaintLand(Vec2 point, const Material& material, float land_share) const {
    const float ragged = Noise(point / (kPatchSize / 4), 1) - 0.5f;
    const float patch = SmoothStep(0.42f, 0.66f, Noise(point / kPatchSize, 2) + ragged * 0.35f);
    const float shade = Lerp(0.92f, 1.05f, Noise(point / kShadeSize, 3));
    const float beach =
        SmoothStep(kBeachShare + 0.04f, kBeachShare - 0.04f, land_share + ragged * 0.14f);
    const Color inland =
        Lerp(material.color, material.second_color.value_or(material.color), patch);
    return Lerp(ToRgb(inland) * shade, ToRgb(material.shore_color), beach);
}

std::optional<GroundMap::Spot> GroundMap::InlandAt(Vec2 point) const {
    if (!area.Contains(point)) return std::nullopt;
    const std::size_t index = IndexAt(point);
    const Material* land = LandAt(point);
    if (!land || picture->pixels[index].ToColor().a < kBeachShare) return std::nullopt;
    return Spot{cells[index].height, land};
}

std::size_t GroundMap::IndexAt(Vec2 point) const {
    const Vec2 cell = (point - area.min) / cell_size;
    return Clamp(static_cast<int>(cell.y), 0, height - 1) * width +
           Clamp(static_cast<int>(cell.x), 0, width - 1);
}

const Material* GroundMap::LandAt(Vec2 point) const {
    const Material* own = LandOf(cells[IndexAt(point)]);
    if (!own) return nullptr;
    const Vec2 wander{Noise(point / kWanderLength, 4) - 0.5f,
                      Noise(point / kWanderLength, 5) - 0.5f};
    const Material* beside = LandOf(cells[IndexAt(point + wander * kBorderWander)]);
    return beside ? beside : own;
}

const Material* GroundMap::LandOf(const Cell& cell) const {
    if (cell.material == kNothing) return nullptr;
    const Material& material = materials[cell.material];
    return material.shader == Shader::Ground ? &material : nullptr;
}

}  // namespace engine
