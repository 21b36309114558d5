#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/physics/shape.h"
#include "engine/scene/ref.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace engine::physics {

class Grid;

/// What the world knows of one collider, as of its last `World::Sync`.
struct Proxy {
    Bounds bounds;
    int layer = 0;
    bool is_trigger = false;
    /// Waits for `OverlapTracker` to look at it.
    bool overlaps_are_stale = false;
    /// The last search of a grid that reported it.
    std::uint64_t last_search = 0;
    /// Counts up as colliders first enter the world. Results are ordered by it, never by address.
    std::uint64_t serial = 0;
    Collider* collider = nullptr;
    Ref<RigidBody> body;
    /// None while it is out of the world.
    Grid* grid = nullptr;

    Shape shape;
    std::vector<Ref<Collider>> overlaps;
};

inline void SortBySerial(std::vector<Proxy*>& proxies) {
    std::ranges::sort(proxies, {}, &Proxy::serial);
}

}  // namespace engine::physics
