/*
 * Builds a zone's floor from its border polygon and supplies the polygon tests that `BiomeArea`
 * scatters with. The biome and the border points come first, then `GenerateTerrain`, and then
 * `GenerateBiomeObjects`, which takes the floor as the sign that the terrain exists. Floor, water
 * wall and drinking surface are all prisms from `MakePrism`, differing in height, layer and use.
 */
#include "worldgen/biome_zone.h"

#include <numeric>

#include "engine/graphics/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene.h"
#include "net/objects/s_network_object.h"
#include "world/objects/selectable.h"
#include "worldgen/biome_data.h"
#include "worldgen/world_gen_tool.h"
#include "worldgen/world_generator.h"

namespace Thistlewake::WorldGen {

using engine::Mesh;
using engine::MeshRenderer;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Heights are added to the biome's elevation, bottoms are not. At elevation 0 the wall reaches
// from -10 to 5 and the drinking surface from -1 to 1.
constexpr float kFloorBottom = -10;
constexpr float kWaterWallHeight = 5;
constexpr float kDrinkHeight = 1;
constexpr float kDrinkBottom = -1;

void AddVertex(Mesh& mesh, Vec3 position, Vec3 normal, engine::Vec2 uv) {
    mesh.vertices.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
}

void MakeDrinkable(SceneObject& water) {
    water.Require<engine::Collider>().SetTrigger(true);
    auto& replicated = water.Add<Tarnwire::SNetworkObject>();
    replicated.GenerateID();
    replicated.MarkAsSceneObject();
    water.Add<Selectable>([](Selectable& select) {
        select.type = SelectableType::InteractSurface;
        // Without a generator the surface is still made, but gets no action or group here.
        const WorldGenerator* generator = WorldGenerator::Get();
        if (generator && generator->water_action) select.actions = {generator->water_action};
        if (generator && generator->water_group) select.groups = {generator->water_group};
    });
}

}  // namespace

REGISTER_TYPE(BiomeZone);

void BiomeZone::SetBiome(const BiomeData& biome) {
    data = &biome;
    Object().name = biome.id;
}

void BiomeZone::AddPoint(SceneObject& point) {
    points.emplace_back(point);
    // Keeps `border[i]` as the position of `points[i]`; the geometry and the tests read just
    // `border`.
    border.push_back(point.Position());
}

// Terrain

void BiomeZone::GenerateTerrain() {
    // A lone child may be the floor, which can be rebuilt; more children count as scattered
    // objects, which `ClearTerrain` would destroy.
    if (AreObjectsGenerated() || !data) return;
    ClearTerrain();
    Object().name = data->id;
    floor = MakePrism("floor", Object(), kFloorLayer, 0, kFloorBottom);
    floor->is_static = true;
    floor->Require<MeshRenderer>().SetMaterial(data->floor_material);
    if (data->is_water) GenerateWater();
}

void BiomeZone::GenerateWater() {
    if (!floor) return;
    floor->SetLayer(kWaterLayer);

    // Wall and drinking surface hang below the floor, not the zone: `ClearBiomeObjects` then
    // spares them along with the floor, and `AreObjectsGenerated` doesn't count them.
    SceneObject& wall =
        MakePrism("water-collider", *floor, kWaterWallLayer, kWaterWallHeight, kFloorBottom);
    wall.is_static = true;
    wall.Require<MeshRenderer>().SetEnabled(false);

    SceneObject& drink = MakePrism("water-drink", *floor, kWaterLayer, kDrinkHeight, kDrinkBottom);
    drink.Require<MeshRenderer>().SetEnabled(false);
    MakeDrinkable(drink);
}

SceneObject& BiomeZone::MakePrism(std::string name, SceneObject& parent, int layer, float offset,
                                  float bottom) const {
    Mesh mesh;
    CreateFloorMesh(mesh, offset, bottom);
    SceneObject& prism = engine::NewObject(std::move(name), &parent);
    prism.SetLayer(layer);
    auto& collider = prism.Add<engine::MeshCollider>();
    collider.SetConvex(true);
    // The collider reads the mesh before the renderer takes it over by move.
    collider.SetMesh(mesh.vertices, mesh.triangles);
    prism.Add<MeshRenderer>().SetMesh(std::move(mesh));
    return prism;
}

void BiomeZone::CreateFloorMesh(Mesh& mesh, float offset, float bottom) const {
    // `AddMeshEdge` finds the corners by index, so the top has to be added first and the bottom
    // second, before any side.
    AddMeshFace(mesh, Vec3::Up(), data->elevation + offset, true);
    AddMeshFace(mesh, Vec3::Down(), bottom, true);
    AddMeshEdge(mesh);
    mesh.RecalculateBounds();
}

void BiomeZone::AddMeshFace(Mesh& mesh, Vec3 normal, float elevation, bool local) const {
    const int center = static_cast<int>(mesh.vertices.size());
    const auto add = [&](Vec3 point) {
        // The border's own heights are dropped; each face is flat at `elevation`.
        const Vec3 position = (local ? point - Position() : point).WithY(elevation);
        AddVertex(mesh, position, normal, FindUV(position));
    };
    add(FindZoneCenter());
    for (const Vec3 point : border) add(point);

    const int count = static_cast<int>(border.size());
    for (int i = 0; i < count; ++i) {
        // A fan around the centre. With four points and the centre at 0, the top gets (0, 1, 2),
        // (0, 2, 3), (0, 3, 4) and (0, 4, 1); the bottom swaps the last two of each, so that it
        // faces down.
        const int v = center + 1 + i, w = center + 1 + (i + 1) % count;
        normal.y > 0 ? mesh.AddTriangle(center, v, w) : mesh.AddTriangle(center, w, v);
    }
}

void BiomeZone::AddMeshEdge(Mesh& mesh) const {
    const int count = static_cast<int>(border.size());
    // With four points, the top's corners are 1 to 4, the bottom's centre is 5 and its corners are
    // 6 to 9.
    const int top = 1, bottom = count + 2;  // each face starts with its centre
    const Vec3 center = FindZoneCenter() - Position();
    const auto outward = [&](int i) {
        return (mesh.vertices[top + i] - center).Flat().Normalized();
    };
    for (int i = 0; i < count; ++i) {
        const int next = (i + 1) % count;
        // Sums the directions to both corners: for (1, 1) and (1, -1) around the origin, the side
        // faces (1, 0).
        const Vec3 normal = (outward(i) + outward(next)).Normalized();
        // Each side gets four vertices of its own, since those of the faces carry normals that
        // point up or down.
        for (const int corner : {top + i, bottom + i, top + next, bottom + next}) {
            const Vec3 position = mesh.vertices[corner];
            AddVertex(mesh, position, normal, FindUVEdge(position));
        }
        const int n = static_cast<int>(mesh.vertices.size());
        // The last four vertices are this corner's top and bottom, then the next one's. For the
        // first of four sides they are 10 to 13, giving (10, 11, 13) and (10, 13, 12).
        mesh.AddTriangle(n - 4, n - 3, n - 1);
        mesh.AddTriangle(n - 4, n - 1, n - 2);
    }
}

Vec3 BiomeZone::FindZoneCenter() const {
    // Avoids a division by zero. Otherwise the result is the mean of the corners, which need not
    // be the centre of the area.
    if (border.empty()) return Position();
    return std::accumulate(border.begin(), border.end(), Vec3{}) /
           static_cast<float>(border.size());
}

// Scattering

void BiomeZone::GenerateBiomeObjects() {
    if (IsTerrainGenerated()) BiomeArea::GenerateBiomeObjects();
}

bool BiomeZone::IsInsideZone(Vec3 pos) const {
    return WorldGenTool::IsPointInPolygon(pos, border);
}

bool BiomeZone::IsNearPolyEdge(Vec3 pos, float size) const {
    if (size < kLeastMargin) return false;
    for (std::size_t i = 0; i < border.size(); ++i) {
        // The remainder joins the last point to the first, closing the border.
        const Vec3 next = border[(i + 1) % border.size()];
        if (WorldGenTool::GetEdgeDist(pos, border[i], next) < size) return true;
    }
    return false;
}

float BiomeZone::AreaSize() const {
    return WorldGenTool::AreaSizePolygon(border);
}

engine::Bounds BiomeZone::AreaBounds() const {
    // The box also covers places beyond the polygon; `IsInsideZone` sorts those out after the
    // draw.
    return {WorldGenTool::GetPolygonMin(border), WorldGenTool::GetPolygonMax(border)};
}

std::optional<Vec3> BiomeZone::FindGround(float x, float z) const {
    // The floor is flat, so no search is needed and every place has ground.
    return Vec3{x, data ? data->elevation : 0, z};
}

}  // namespace Thistlewake::WorldGen
