/*
 * Runs the scattering for a region marked by a collider. In `Runtime` mode, `OnBegin` settles the
 * world seed behind a curtain, and `GenerateRandomWorld` then derives the area's seed, places the
 * objects, gives them uids and stores the world seed, in that order.
 */
#include "worldgen/biome_generator.h"

#include "core/scene/physics_tool.h"
#include "ui/toolkit/black_panel.h"

namespace Thistlewake::WorldGen {

using engine::Vec3;

REGISTER_TYPE(BiomeGenerator);

void BiomeGenerator::Describe(engine::Fields& fields) {
    BiomeArea::Describe(fields);
    fields("mode", mode);
    fields("zone", zone);
    fields("floor_layer", floor_layer);
}

void BiomeGenerator::OnBegin() {
    if (mode == WorldGeneratorMode::Runtime) {
        const ScriptPause pause;
        BlackPanel* curtain = BlackPanel::Get();
        if (curtain) curtain->Show(true);
        GeneratedOrLoadWorld();
        if (curtain) curtain->Hide(false);
    }
    // Comes last, because the scattering measures places against this collider.
    if (zone) zone->SetEnabled(false);
}

void BiomeGenerator::GenerateRandomWorld(int new_world_seed) {
    world_seed = new_world_seed;
    // Starts from `original_seed`, as `seed` is overwritten here and would pile up world seeds if
    // it were added to again.
    seed = AddSeeds(original_seed, world_seed);
    GenerateBiomeObjects();
    GenerateBiomeUID();
    SaveWorld();
}

void BiomeGenerator::ClearBiomeObjects() {
    // `ClearChildren` with null would destroy every child, so without a zone just the lists are
    // emptied.
    zone ? ClearChildren(&zone->Object()) : ForgetObjects();
}

bool BiomeGenerator::IsInsideZone(Vec3 pos) const {
    return zone && Distance(zone->ClosestPoint(pos), pos) < kLeastMargin;
}

bool BiomeGenerator::IsNearEdge(Vec3 pos, float size) const {
    if (size < kLeastMargin) return false;
    const Vec3 towards_box = (AreaBounds().ClosestPoint(pos) - pos).Flat().Normalized();
    return !IsInsideZone(pos + towards_box * size);
}

float BiomeGenerator::AreaSize() const {
    const Vec3 size = AreaBounds().Size();
    return size.x * size.z;
}

engine::Bounds BiomeGenerator::AreaBounds() const {
    // Without a zone the box is empty and `IsInsideZone` refuses every place, so nothing is
    // scattered.
    return zone ? zone->GetBounds() : engine::Bounds{};
}

std::optional<Vec3> BiomeGenerator::FindGround(float x, float z) const {
    const engine::Bounds box = AreaBounds();
    // Searches from the middle of the box with half its height as reach: for a box from -2 to 6,
    // that is 4 around 2.
    const auto ground =
        PhysicsTool::FindGroundPosition({x, box.Center().y, z}, box.Extents().y, floor_layer);
    return ground ? std::optional(ground.ground_pos) : std::nullopt;
}

}  // namespace Thistlewake::WorldGen
