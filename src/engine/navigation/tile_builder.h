#pragma once

#include <memory>
#include <vector>

#include "engine/navigation/nav_mesh.h"

namespace engine::navigation {

/// The side of a tile, in cells.
constexpr int kTileCells = 48;

struct TileBytesDeleter {
    void operator()(unsigned char* bytes) const;
};

/// One square of a navigation mesh. Tiles share nothing, so each can be built on its own thread.
struct Tile {
    int x = 0;
    int z = 0;
    Bounds bounds;
    /// Every shape that reaches into `bounds` or within TileBorder() of it.
    std::vector<const physics::Shape*> shapes;
    /// Likewise for the volumes whose ground is a doorway.
    std::vector<const physics::Shape*> doorways;

    /// The built tile as Detour takes it; null where there is nothing to walk on.
    std::unique_ptr<unsigned char, TileBytesDeleter> bytes;
    int size = 0;
};

/// How far a tile must see past its edges to line up with its neighbours.
float TileBorder(const NavSettings& settings);

/// False when Recast gives up on the tile.
bool BuildTile(Tile& tile, const NavSettings& settings);

}  // namespace engine::navigation
