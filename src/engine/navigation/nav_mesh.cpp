/*
 * Builds a Detour mesh from collision shapes and finds paths on it. The constructor lays a grid of
 * tiles over the shapes, builds the tiles in parallel, joins them into one mesh and labels each
 * polygon with its island of linked polygons. FindPath decides whether doorways may be crossed and
 * leaves the work to Search, which moves both ends onto the mesh and chooses by the labels how
 * hard to search. When nothing could be built there are no labels, and FindPath answers with an
 * invalid path.
 */
#include "engine/navigation/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/base/log.h"
#include "engine/navigation/tile_builder.h"
#include "engine/os/parallel_for.h"
#include "engine/physics/shape.h"

namespace engine {
namespace {

using navigation::Tile;

/// Detour shares this many bits between a tile's number and a polygon's number within it.
constexpr int kPolygonNameBits = 22;
/// Leaves 1,024 polygons to each tile.
constexpr int kMaxTiles = 4096;

/// The most that Detour can search, which a path across a whole map may need.
constexpr int kThoroughSearchNodes = 65535;
/// For a goal known to be out of reach, where a thorough search would flood the map.
constexpr int kBriefSearchNodes = 1024;
constexpr int kMaxPathPolygons = 8192;
constexpr int kMaxCorners = 2048;

/// How far the ends of a path may be from walkable ground.
constexpr Vec3 kSnapReach{2, 3, 2};

float TileSide(const NavSettings& settings) {
    return navigation::kTileCells * settings.cell_size;
}

/// Covers the shapes with tiles and deals each shape to those it reaches. Empty if too many.
std::vector<Tile> LayOutTiles(std::span<const physics::Shape* const> shapes,
                              std::span<const physics::Shape* const> doorways,
                              const NavSettings& settings) {
    Bounds all = shapes.front()->GetBounds();
    for (const physics::Shape* shape : shapes) {
        all.Include(shape->GetBounds().min);
        all.Include(shape->GetBounds().max);
    }
    const Vec3 low = all.min;
    const float side = TileSide(settings);
    const Vec3 span = all.Size() / side;
    // Negated so that a NaN fails as well, and tested before the casts below. A span of 2.5 by 1.2
    // tiles counts as 3.5 * 2.2 = 7.7 and becomes 3 columns by 2 rows.
    if (!(side > 0 && (span.x + 1) * (span.z + 1) <= kMaxTiles)) return {};

    const int columns = static_cast<int>(span.x) + 1;
    const int rows = static_cast<int>(span.z) + 1;
    const Vec3 size{side, all.Size().y + settings.agent_height, side};
    std::vector<Tile> tiles(columns * rows);
    for (int i = 0; i < columns * rows; ++i) {
        Tile& tile = tiles[i];
        tile.x = i % columns;
        tile.z = i / columns;
        const Vec3 corner = low + Vec3{tile.x * side, 0, tile.z * side};
        tile.bounds = {corner, corner + size};
    }

    const float border = navigation::TileBorder(settings);
    // A shape also goes to each tile whose border it touches. With a side of 20 and a border of 2,
    // one from 21 to 25 gives 19 / 20 and 27 / 20, so it goes to columns 0 and 1 though it lies
    // within column 1. The clamp keeps what reaches past the grid in its outer tiles.
    const auto index = [&](float along, int count) {
        return std::clamp(static_cast<int>(along / side), 0, count - 1);
    };
    const auto deal = [&](std::span<const physics::Shape* const> those, auto into) {
        for (const physics::Shape* shape : those) {
            const Vec3 from = shape->GetBounds().min - low;
            const Vec3 to = shape->GetBounds().max - low;
            for (int z = index(from.z - border, rows); z <= index(to.z + border, rows); ++z) {
                for (int x = index(from.x - border, columns); x <= index(to.x + border, columns);
                     ++x) {
                    (tiles[z * columns + x].*into).push_back(shape);
                }
            }
        }
    };
    deal(shapes, &Tile::shapes);
    deal(doorways, &Tile::doorways);
    return tiles;
}

}  // namespace

struct NavMesh::Data {
    bool Assemble(std::vector<Tile>& tiles, float tile_side);
    void FindIslands();
    void FloodIsland(dtPolyRef first);

    dtNavMesh mesh;
    dtNavMeshQuery thorough_search;
    dtNavMeshQuery brief_search;
    /// For each polygon, the first of those that can be walked to from it.
    std::unordered_map<dtPolyRef, dtPolyRef> island_of;
    bool has_doorways = false;

    // Room for results, reused by each search, so one mesh must not be searched from two threads
    // at once.
    std::vector<dtPolyRef> corridor = std::vector<dtPolyRef>(kMaxPathPolygons);
    std::vector<Vec3> corners = std::vector<Vec3>(kMaxCorners);
};

bool NavMesh::Data::Assemble(std::vector<Tile>& tiles, float tile_side) {
    const Vec3 origin = tiles.front().bounds.min;
    // The bits needed to number the tiles: 6 tiles take bit_width(5) = 3, which leaves 1 << 19 =
    // 524,288 polygons to each; 4,096 tiles take 12 and leave 1 << 10.
    const int tile_bits = static_cast<int>(std::bit_width(tiles.size() - 1));
    const dtNavMeshParams params{.orig = {origin.x, origin.y, origin.z},
                                 .tileWidth = tile_side,
                                 .tileHeight = tile_side,
                                 .maxTiles = static_cast<int>(tiles.size()),
                                 .maxPolys = 1 << (kPolygonNameBits - tile_bits)};
    if (dtStatusFailed(mesh.init(&params))) return false;

    bool whole = true;
    for (Tile& tile : tiles) {
        // Not counted as a loss here: a tile that failed to build is reported through BuildTile's
        // result.
        if (!tile.bytes) continue;
        const auto& header = *reinterpret_cast<const dtMeshHeader*>(tile.bytes.get());
        // A polygon number past the limit would run into the bits of the tile number. A tile left
        // out keeps its bytes, which are freed with the list, and the others still go in.
        if (header.polyCount > params.maxPolys ||
            dtStatusFailed(
                mesh.addTile(tile.bytes.get(), tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            whole = false;
            continue;
        }
        (void)tile.bytes.release();  // the mesh frees them from now on
    }
    if (dtStatusFailed(thorough_search.init(&mesh, kThoroughSearchNodes)) ||
        dtStatusFailed(brief_search.init(&mesh, kBriefSearchNodes))) {
        return false;
    }
    FindIslands();
    return whole;
}

void NavMesh::Data::FindIslands() {
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        // The other overload of getTile, for a mesh that is not const, is private in Detour.
        const dtMeshTile* tile = std::as_const(mesh).getTile(i);
        if (!tile->header) continue;
        for (int polygon = 0; polygon < tile->header->polyCount; ++polygon) {
            FloodIsland(mesh.getPolyRefBase(tile) | static_cast<dtPolyRef>(polygon));
        }
    }
}

void NavMesh::Data::FloodIsland(dtPolyRef first) {
    if (!island_of.try_emplace(first, first).second) return;
    std::vector<dtPolyRef> open{first};
    while (!open.empty()) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* polygon = nullptr;
        mesh.getTileAndPolyByRefUnsafe(open.back(), &tile, &polygon);
        open.pop_back();
        for (auto link = polygon->firstLink; link != DT_NULL_LINK; link = tile->links[link].next) {
            const dtPolyRef neighbour = tile->links[link].ref;
            // Labelled when found, not when taken from the list, so none is put on it twice. The
            // area flags are not looked at, so a doorway joins the ground on both its sides into
            // one island.
            if (island_of.try_emplace(neighbour, first).second) open.push_back(neighbour);
        }
    }
}

NavMesh::NavMesh(std::span<const physics::Shape* const> shapes, const NavSettings& settings,
                 std::span<const physics::Shape* const> doorways)
    : data(std::make_unique<Data>()) {
    if (shapes.empty()) return;
    data->has_doorways = !doorways.empty();
    std::vector<Tile> tiles = LayOutTiles(shapes, doorways, settings);
    if (tiles.empty()) {
        LogError("[NavMesh] The colliders spread too wide for cells of {} m.", settings.cell_size);
        return;
    }

    std::atomic<bool> built = true;
    ParallelFor(tiles.size(), [&](size_t i) {
        // Each call works on its own tile, and the flag is only ever set to false, so the order of
        // the calls does not matter.
        if (!navigation::BuildTile(tiles[i], settings)) built = false;
    });
    // Assemble stands first because || would skip it after a failed tile, and the ground that did
    // build would be lost.
    if (!data->Assemble(tiles, TileSide(settings)) || !built) {
        LogError("[NavMesh] Some of the ground was too intricate and has been left out.");
    }
}

NavMesh::~NavMesh() = default;

// A doorway may lead somewhere else altogether, so that walking through it by chance would do
// harm. It is crossed on the way to a goal in it, or to one that cannot be reached around it.
NavPath NavMesh::FindPath(Vec3 from, Vec3 to, int area_mask) {
    if (data->island_of.empty()) return {};
    if (!data->has_doorways) return Search(from, to, area_mask, true);
    dtQueryFilter any_ground;
    any_ground.setIncludeFlags(static_cast<unsigned short>(area_mask));
    dtPolyRef goal = 0;
    Vec3 on_ground = to;
    if (physics::IsInWorld(to)) {
        data->brief_search.findNearestPoly(&to.x, &kSnapReach.x, &any_ground, &goal, &on_ground.x);
    }
    unsigned short goal_flags = 0;
    if (goal == 0 || dtStatusFailed(data->mesh.getPolyFlags(goal, &goal_flags))) return {};
    if (goal_flags & kDoorwayArea) return Search(from, to, area_mask, true);

    NavPath around = Search(from, to, area_mask, false);
    if (around.IsComplete()) return around;
    // Only a path that gets all the way justifies crossing a doorway; failing that, the one that
    // stays out is returned.
    NavPath through = Search(from, to, area_mask, true);
    return through.IsComplete() ? through : around;
}

NavPath NavMesh::Search(Vec3 from, Vec3 to, int area_mask, bool through_doorways) {
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(area_mask));
    // Doorway ground is walkable ground as well, with flags 1 | 2 = 3, so a mask of 1 would let it
    // in; the exclusion is what keeps it out.
    if (!through_doorways) filter.setExcludeFlags(kDoorwayArea);
    const auto snap = [&](Vec3& point) {
        dtPolyRef polygon = 0;
        // A copy, since `point` is also where the result goes. A point outside the world, or with
        // no ground in reach, gives 0 and so an invalid path.
        const Vec3 near = point;
        if (!physics::IsInWorld(near)) return polygon;
        data->brief_search.findNearestPoly(&near.x, &kSnapReach.x, &filter, &polygon, &point.x);
        return polygon;
    };
    const dtPolyRef start = snap(from);
    const dtPolyRef goal = snap(to);
    if (start == 0 || goal == 0) return {};

    // Islands ignore the filter, so ground joined only by a doorway counts as connected even when
    // doorways are excluded.
    const bool connected = data->island_of[start] == data->island_of[goal];
    const dtNavMeshQuery& search = connected ? data->thorough_search : data->brief_search;
    int length = 0;
    search.findPath(start, goal, &from.x, &to.x, &filter, data->corridor.data(), &length,
                    kMaxPathPolygons);
    if (length == 0) return {};

    int count = 0;
    const dtStatus status =
        search.findStraightPath(&from.x, &to.x, data->corridor.data(), length,
                                &data->corners.front().x, nullptr, nullptr, &count, kMaxCorners);
    if (dtStatusFailed(status)) return {};

    // A corridor that stops short ends in another polygon than the goal; with more corners than
    // fit, only the first 2,048 are kept. Either makes the path partial.
    const bool complete =
        data->corridor[length - 1] == goal && !dtStatusDetail(status, DT_BUFFER_TOO_SMALL);
    return {complete ? NavPathStatus::Complete : NavPathStatus::Partial,
            {data->corners.begin(), data->corners.begin() + count}};
}

}  // namespace engine
