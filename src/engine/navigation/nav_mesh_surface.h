#pragma once

#include <memory>

#include "engine/navigation/nav_mesh.h"
#include "engine/scene/component.h"

namespace engine {

/// Holds a scene's navigation mesh, made from the solid colliders on and under its static objects.
class NavMeshSurface final : public Component {
public:
    NavSettings settings;
    LayerMask layers = LayerMask::All();

    void Describe(Fields& fields) override;

    /// Builds from the colliders that are on now, and replaces the mesh there was. A surface that
    /// nobody has built by the time it begins builds itself.
    void Build();
    bool IsBuilt() const { return mesh != nullptr; }

    /// The surface that was switched on last, if it is still on.
    static NavMeshSurface* Get();

private:
    friend NavPath FindPath(Vec3 from, Vec3 to, int area_mask);

    void OnActivate() override;
    void OnBegin() override;

    std::unique_ptr<NavMesh> mesh;
};

/// Makes doorways of the trigger colliders on its static object: the ground within them is kept
/// out of paths that can get round them (kDoorwayArea). Seen when the surface is built.
class NavMeshDoorway final : public Component {};

/// A way over the scene's navigation mesh; invalid when the scene has none.
NavPath FindPath(Vec3 from, Vec3 to, int area_mask = kWalkableArea);

}  // namespace engine
