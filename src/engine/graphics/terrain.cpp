/*
 * Derives the ground map and its cover from the running terrain renderers. `Update` compares them
 * with the stamps of the last painting and starts afresh only on a difference. `PlotAt` then sows
 * squares on demand and keeps them.
 */
#include "engine/graphics/terrain.h"

#include <algorithm>

#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/noise.h"

namespace engine {
namespace {

constexpr std::size_t kMaxPlots = 2000;
/// Places tried in each square metre, which is also the most cover that it can have.
constexpr float kTriesPerArea = 4;
constexpr float kClumpSize = 3.5f;
constexpr float kSproutSize = 0.6f;

/// The cover that a roll of 0 to 1 picks at a point, or none.
const Model* PickCover(const Material& material, Vec2 point, float roll) {
    // Each kind gets a noise seed of its own, so their clumps lie in different places.
    int seed = 10;
    for (const GroundCover& kind : material.cover) {
        // About a quarter of the ground lies in a clump.
        const float clump = 4 * SmoothStep(0.55f, 0.8f, Noise(point / kClumpSize, ++seed));
        // Each kind takes its share off the roll. With two unclumped kinds of density 1, each
        // takes 0.25: a roll of 0.3 picks the second, and 0.6 picks nothing.
        roll -= kind.density * Lerp(1, clump, kind.clumping) / kTriesPerArea;
        if (roll < 0) return kind.model;
    }
    return nullptr;
}

}  // namespace

void Terrain::Update() {
    // Done here and not in `PlotAt`, so that plots handed out stay valid until the next `Update`.
    if (plots.size() > kMaxPlots) plots.clear();

    std::vector<TerrainPatch> patches;
    std::vector<Stamp> current;
    for (const MeshRenderer::Entry& entry : MeshRenderer::GetRunning()) {
        if (!entry.is_terrain || !entry.renderer->GetMesh()) continue;
        const auto& [mesh, place, material] = patches.emplace_back(
            TerrainPatch{entry.renderer->GetMesh(), entry.renderer->Object().WorldTransform(),
                         &entry.renderer->GetMaterial()});
        // The colour is copied beside the pointer, so that a change made within the same material
        // is noticed.
        current.push_back(
            {mesh, place.position, place.scale, place.rotation, material, material->color});
    }
    // The order in which renderers are listed does not count as a change.
    if (std::ranges::is_permutation(current, stamps)) return;

    stamps = std::move(current);
    plots.clear();
    map.reset();
    if (!patches.empty()) map.emplace(patches);
}

const Terrain::Plot& Terrain::PlotAt(int column, int row) {
    const auto [plot, is_new] = plots.try_emplace({column, row});
    // Without a map the plot is stored empty; `Update` clears it when a map comes.
    if (is_new && map) plot->second = Sow(column, row);
    return plot->second;
}

Terrain::Plot Terrain::Sow(int column, int row) const {
    Plot plot;
    // Seeded by the square alone, so a square that was dropped grows back the same on the same
    // map.
    Random random(StableHash(Format("{} {}", column, row)));
    for (int i = 0; i < kTriesPerArea * kPlotSize * kPlotSize; ++i) {
        const Vec2 point = Vec2{column + random.Value(), row + random.Value()} * kPlotSize;
        const std::optional<GroundMap::Spot> spot = map->InlandAt(point);
        const Model* model = spot ? PickCover(*spot->material, point, random.Value()) : nullptr;
        if (!model) continue;

        const Transform place{{point.x, spot->height, point.y},
                              Quat::Yaw(random.Range(0.f, 360.f)),
                              Vec3::One() * random.Range(0.65f, 1.1f)};
        // The first sprout sets the bounds, which would otherwise take in their default value as
        // well.
        if (plot.sprouts.empty()) plot.bounds = {place.position, place.position};
        plot.bounds.Include(place.position - Vec3::One() * kSproutSize);
        plot.bounds.Include(place.position + Vec3::One() * kSproutSize);
        plot.sprouts.push_back({model, place});
    }
    return plot;
}

}  // namespace engine
