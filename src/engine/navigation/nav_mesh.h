#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/base/math.h"

namespace engine {

namespace physics {
class Shape;
}

/// All walkable ground belongs to area 0.
constexpr int kWalkableArea = 1;
/// Ground within a doorway, which is walkable ground as well. A path crosses a doorway only when
/// its goal lies in one, or when there is no other way to the goal.
constexpr int kDoorwayArea = 2;

/// Who is going to walk the mesh, in metres and degrees.
struct NavSettings {
    float agent_radius = 0.4f;
    float agent_height = 1.8f;
    float step_height = 0.4f;
    float max_slope = 45;
    /// The grain of the mesh. Halving it makes the build four times as slow.
    float cell_size = 0.4f;
};

enum class NavPathStatus {
    Complete,
    /// The goal cannot be reached: the path ends as near to it as one can walk.
    Partial,
    /// The start or the goal is not near walkable ground.
    Invalid,
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    /// From the start to the end, both included and both moved onto the mesh.
    std::vector<Vec3> corners;

    bool IsComplete() const { return status == NavPathStatus::Complete; }
};

/// The walkable ground on and among some shapes.
class NavMesh {
public:
    /// Builds on all cores and returns when done. The result does not depend on their number.
    /// The ground inside `doorways` is marked as such; they are not in the way themselves.
    NavMesh(std::span<const physics::Shape* const> shapes, const NavSettings& settings,
            std::span<const physics::Shape* const> doorways = {});
    ~NavMesh();

    NavPath FindPath(Vec3 from, Vec3 to, int area_mask);

private:
    NavPath Search(Vec3 from, Vec3 to, int area_mask, bool through_doorways);

    struct Data;
    std::unique_ptr<Data> data;
};

}  // namespace engine
