/*
 * Builds the world in a fixed order from one seed. The diagram's cells become zones that share
 * their edge points, the zones get their biomes and terrain, and then walls, objects, identifiers
 * and the navigation mesh follow. Each stage works on the `zones` and `world` that the first one
 * filled, so the order of the calls matters. A new run starts by clearing what the last one left.
 */
#include "worldgen/world_generator.h"

#include <algorithm>
#include <stdexcept>

#include "core/data/group_data.h"
#include "engine/graphics/model_renderer.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene.h"
#include "world/actions/s_action.h"
#include "worldgen/biome_data.h"
#include "worldgen/biome_zone.h"
#include "worldgen/starting_camp.h"
#include "worldgen/voronoi/voronoi.h"

namespace Thistlewake::WorldGen {

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kWallThickness = 20;
// A nearest zone at this distance or beyond keeps its biome.
constexpr float kFarthestStartingZone = 999;
constexpr std::string_view kWallModel = "models/parts/cube";

}  // namespace

REGISTER_TYPE(WorldGenerator);

void WorldGenerator::Describe(engine::Fields& fields) {
    fields("mode", mode);
    fields("seed", seed);
    fields("map_size", map_size);
    fields("nb_zones", nb_zones);
    fields("biomes", biomes);
    fields("iterations", iterations);
    fields("walls_mat", walls_mat);
    fields("water_action", water_action);
    fields("water_group", water_group);
    fields("camp", camp);
}

WorldGenerator* WorldGenerator::Get() {
    auto& instance = engine::Instance<WorldGenerator>();
    // The scene is searched just while no instance is remembered, and the result is null if it
    // holds none.
    if (!instance) instance = engine::Scene::Current().Find<WorldGenerator>();
    return instance;
}

// A client is let into the scene only once it holds the world, and no peer gets ready in a scene
// before everything in it has begun.
void WorldGenerator::OnBegin() {
    if (mode != WorldGeneratorMode::Runtime) return;
    const ScriptPause pause;
    GeneratedOrLoadWorld();
}

void WorldGenerator::GenerateRandomWorld(int world_seed) {
    seed = world_seed;
    ClearWorld();
    {
        // The seed governs the zones and their terrain, and the scope closes before the walls.
        // Objects are placed outside it, by zones that were each given a seed in AddZone.
        const SeedScope seeded(seed);
        GenerateZones();
        GenerateAllTerrain();
    }
    GenerateWalls();
    GenerateAllBiomesObjects();
    GenerateAllUID();
    GenerateNavmesh();
    // Comes after all the stages, so an exception from one of them, such as a lack of biomes,
    // skips both the saving and the event.
    SaveWorld();
    afterWorldGen.Raise();
}

void WorldGenerator::ClearWorld() {
    // The edge points are children of this object, while zones and walls are under `world`, so
    // both have to be destroyed. The lists are emptied first.
    zones.clear();
    points.clear();
    points_link.clear();
    while (!Object().Children().empty()) Object().Children().back()->DestroyNow();
    if (world) world->DestroyNow();
}

void WorldGenerator::ClearTerrain() {
    for (BiomeZone* zone : zones) zone->ClearTerrain();
}

void WorldGenerator::ClearAllBiomes() {
    for (BiomeZone* zone : zones) zone->ClearBiomeObjects();
}

// Zones

void WorldGenerator::GenerateZones() {
    const Voronoi diagram = Voronoi::Generate(map_size, nb_zones);
    world = engine::NewObject("World");
    for (const VoronoiCell& cell : diagram.cells) {
        // Fewer than three corners enclose no area. This drops the cells that clipping left empty.
        if (cell.borderCoordinates.size() >= 3) AddZone(cell);
    }
    // The camp comes last, so its claim wins over the starting biome. Both must be done before the
    // terrain is made from the zones' biomes.
    FixStartingZone();
    if (camp) camp->ClaimZones(zones);
}

void WorldGenerator::AddZone(const VoronoiCell& cell) {
    // Drawn before the object is made, so that a throw leaves no half-built zone behind.
    const BiomeData& biome = GetRandomBiome();
    SceneObject& object = engine::NewObject("zone", world);
    object.SetPosition(cell.sitePos);
    auto& zone = object.Add<BiomeZone>();
    zone.SetBiome(biome);
    zone.iterations = iterations;
    zone.seed = DrawSeed();
    for (const Vec3 position : cell.borderCoordinates) zone.AddPoint(AddEdgePoint(position));
    zones.emplace_back(zone);
}

SceneObject& WorldGenerator::AddEdgePoint(Vec3 position) {
    // The lookup adds an empty entry for a new position, which is filled below. It needs exactly
    // equal coordinates, and gets them because neighbouring cells share their corners to the last
    // bit. The zones on both sides then hold the same object.
    engine::Ref<SceneObject>& point = points_link[{position.x, position.z}];
    if (!point) {
        point = engine::NewObject("edge", &Object());
        point->SetPosition(position);
        points.push_back(point);
    }
    return *point;
}

const BiomeData& WorldGenerator::GetRandomBiome() const {
    const BiomeData* biome = BiomeData::PickRandom(biomes);
    if (!biome) throw std::runtime_error("biomes: expected at least one with a probability");
    return *biome;
}

// Nearest to the origin and not to a player, who is elsewhere on the next load.
void WorldGenerator::FixStartingZone() {
    std::vector<const BiomeData*> starting = biomes;
    std::erase_if(starting, [](const BiomeData* biome) { return !biome || !biome->starting_zone; });
    if (starting.empty() || zones.empty()) return;
    // Drawn even if the nearest zone turns out to need no change, so the number of draws does not
    // depend on that.
    const BiomeData* drawn = engine::Rng().Pick(starting);

    const auto distance_of = [](const BiomeZone* zone) { return zone->Position().Length(); };
    BiomeZone* nearest = std::ranges::min(zones, {}, distance_of);
    if (distance_of(nearest) < kFarthestStartingZone && !nearest->data->starting_zone) {
        nearest->SetBiome(*drawn);
    }
}

// What stands on them

void WorldGenerator::GenerateAllTerrain() {
    for (BiomeZone* zone : zones) zone->GenerateTerrain();
}

void WorldGenerator::GenerateWalls() {
    if (!AreZonesGenerated()) return;
    const float side = 2 * map_size;
    for (const Vec3 outward : {Vec3::Right(), Vec3::Left(), Vec3::Forward(), Vec3::Back()}) {
        SceneObject& wall = engine::NewObject("wall", world);
        wall.is_static = true;
        // With a `map_size` of 200 the centre is at 210 and the thickness 20, so the wall reaches
        // from 200 to 220 and its inner face meets the map's edge. The longer walls measure 440,
        // from -220 to 220.
        wall.SetPosition(outward * (map_size + kWallThickness / 2));
        // The east and west walls fill the corners.
        wall.SetLocalScale(outward.x != 0
                               ? Vec3{kWallThickness, kWallThickness, side + 2 * kWallThickness}
                               : Vec3{side, kWallThickness, kWallThickness});
        wall.Add<engine::BoxCollider>();
        wall.Add<engine::ModelRenderer>([&](engine::ModelRenderer& renderer) {
                renderer.model = &engine::Load<engine::Model>(kWallModel);
            })
            .SetMaterial(walls_mat);
    }
}

void WorldGenerator::GenerateAllBiomesObjects() {
    for (BiomeZone* zone : zones) {
        zone->GenerateBiomeObjects();
        // Has to follow the placing of the zone's objects. Each zone is cleared, not just the one
        // under the camp, because the radius may reach across borders.
        if (camp) zone->ClearAround(camp->Position(), camp->radius);
    }
}

void WorldGenerator::GenerateAllUID() {
    for (BiomeZone* zone : zones) zone->GenerateBiomeUID();
}

void WorldGenerator::GenerateNavmesh() {
    engine::NavMeshSurface* surface = engine::NavMeshSurface::Get();
    // A surface made here hangs under `world`, so ClearWorld takes it away with the rest. Building
    // comes after the walls and objects are in place, since it has to take them into account.
    if (!surface) surface = &engine::NewObject("NavMesh", world).Add<engine::NavMeshSurface>();
    surface->Build();
}

}  // namespace Thistlewake::WorldGen
