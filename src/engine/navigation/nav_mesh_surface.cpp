/*
 * Collects the static colliders of the scene, builds a NavMesh from their shapes and answers path
 * queries through the surface activated last. FindPath gives an invalid path while that surface is
 * not running or has no mesh.
 */
#include "engine/navigation/nav_mesh_surface.h"

#include "engine/physics/physics.h"

namespace engine {
namespace {

// An object counts as static when any of its ancestors is, so one flag at the top covers a whole
// branch.
bool IsStatic(const SceneObject& object) {
    return object.is_static || (object.Parent() && IsStatic(*object.Parent()));
}

}  // namespace

REGISTER_TYPE(NavMeshSurface);
REGISTER_TYPE(NavMeshDoorway);

void NavMeshSurface::Describe(Fields& fields) {
    fields("agent_radius", settings.agent_radius);
    fields("agent_height", settings.agent_height);
    fields("step_height", settings.step_height);
    fields("max_slope", settings.max_slope);
    fields("cell_size", settings.cell_size);
    fields("layers", layers);
}

void NavMeshSurface::Build() {
    std::vector<const physics::Shape*> shapes;
    std::vector<const physics::Shape*> doorways;
    for (const Collider* collider : AllColliders(layers, Triggers::Include)) {
        if (!IsStatic(collider->Object())) continue;
        if (!collider->IsTrigger()) {
            shapes.push_back(&collider->GetShape());
        } else if (const auto* doorway = collider->Object().Find<NavMeshDoorway>();
                   doorway && doorway->IsEnabled()) {
            // A trigger without an enabled doorway is left out altogether: it neither blocks the
            // ground nor marks it.
            doorways.push_back(&collider->GetShape());
        }
    }
    mesh = std::make_unique<NavMesh>(shapes, settings, doorways);
}

NavMeshSurface* NavMeshSurface::Get() {
    NavMeshSurface* surface = Instance<NavMeshSurface>();
    return surface && surface->IsRunning() ? surface : nullptr;
}

void NavMeshSurface::OnActivate() {
    Instance<NavMeshSurface>() = this;
}

void NavMeshSurface::OnBegin() {
    // A mesh made by an earlier call to Build is kept.
    if (!IsBuilt()) Build();
}

NavPath FindPath(Vec3 from, Vec3 to, int area_mask) {
    NavMeshSurface* surface = NavMeshSurface::Get();
    return surface && surface->mesh ? surface->mesh->FindPath(from, to, area_mask) : NavPath{};
}

}  // namespace engine
