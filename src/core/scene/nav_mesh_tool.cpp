/*
 * Searches for a path on the spot and passes the request and its result to the callback as one
 * record.
 */
#include "core/scene/nav_mesh_tool.h"

#include <utility>

#include "engine/navigation/nav_mesh_surface.h"

namespace Thistlewake::NavMeshTool {

void CalculatePath(engine::Vec3 from, engine::Vec3 to, int layerMask,
                   engine::FunctionRef<void(const NavMeshToolPath&)> callback) {
    engine::NavPath found = engine::FindPath(from, to, layerMask);
    // The record is a temporary, so a callback must copy what it wants to keep.
    callback({.from = from,
              .to = to,
              .layerMask = layerMask,
              .completed = true,
              .success = found.IsComplete(),
              .path = std::move(found.corners)});
}

}  // namespace Thistlewake::NavMeshTool
