#pragma once

#include <vector>

#include "engine/base/function_ref.h"
#include "engine/base/math.h"

namespace Thistlewake {

/// A path that was asked for, and the answer.
struct NavMeshToolPath {
    engine::Vec3 from;
    engine::Vec3 to;
    int layerMask = 0;  ///< The navigation areas that it may cross.
    bool completed = false;
    /// The path goes all the way. One that does not still lists its corners.
    bool success = false;
    std::vector<engine::Vec3> path;
};

namespace NavMeshTool {

/// Computes the path at once, and hands it to `callback` before it returns.
void CalculatePath(engine::Vec3 from, engine::Vec3 to, int layerMask,
                   engine::FunctionRef<void(const NavMeshToolPath&)> callback);

}  // namespace NavMeshTool
}  // namespace Thistlewake
