#include "engine/navigation/tile_builder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/physics/shape.h"

namespace engine::navigation {
namespace {

constexpr float kCellHeight = 0.1f;
/// Smaller patches of ground, such as the top of a stump, are dropped. In cells.
constexpr int kMinRegionArea = 12;
/// How far a polygon's edge may stray from the cells it stands for. In cells.
constexpr float kMaxEdgeError = 1.1f;
constexpr int kMaxEdgeCells = 40;
/// Forgives the rounding in a quotient that is meant to be whole.
constexpr float kRoundingSlack = 1e-3f;
/// Recast's own mark for the ground in a doorway; any other than its null and walkable areas.
constexpr unsigned char kDoorwayGround = 1;

int CellsToCover(float length, float cell) {
    return static_cast<int>(std::ceil(length / cell - kRoundingSlack));
}

int BorderCells(const NavSettings& settings) {
    return CellsToCover(settings.agent_radius, settings.cell_size) + 3;
}

/// Takes one tile through Recast's stages: voxels, open space, outlines, polygons.
class TileBuilder {
public:
    TileBuilder(Tile& target, const NavSettings& nav_settings)
        : tile(target),
          settings(nav_settings),
          height(CellsToCover(settings.agent_height, kCellHeight)),
          climb(static_cast<int>(settings.step_height / kCellHeight + kRoundingSlack)),
          border(BorderCells(settings)) {}

    bool Build() { return Voxelize() && FindOpenSpace() && MakePolygons() && Pack(); }

private:
    bool Voxelize();
    void CloseInsideOf(const physics::Shape& shape);
    bool FindOpenSpace();
    void MarkDoorway(const physics::Shape& doorway);
    void SeparateDoorways();
    bool MakePolygons();
    bool Pack();

    Tile& tile;
    const NavSettings& settings;
    const int height;
    const int climb;
    const int border;

    rcContext context{false};
    rcHeightfield voxels;
    rcCompactHeightfield open_space;
    rcPolyMesh polygons;
};

bool TileBuilder::Voxelize() {
    const Vec3 margin{TileBorder(settings), 0, TileBorder(settings)};
    const Vec3 low = tile.bounds.min - margin;
    const Vec3 high = tile.bounds.max + margin;
    const int side = kTileCells + 2 * border;
    if (!rcCreateHeightfield(&context, voxels, side, side, &low.x, &high.x, settings.cell_size,
                             kCellHeight)) {
        return false;
    }

    const float min_upness = std::cos(settings.max_slope * kDegToRad);
    bool ok = true;
    for (const physics::Shape* shape : tile.shapes) {
        shape->ForEachTriangle({low, high}, [&](const physics::Triangle& t) {
            const Vec3 normal = Cross(t[1] - t[0], t[2] - t[0]);
            const bool walkable = normal.y > min_upness * normal.Length();
            // The underside of the lowest ground is as wide as the map, and roofs nothing.
            if (normal.y < 0 && std::max({t[0].y, t[1].y, t[2].y}) < low.y + kCellHeight) return;
            ok &= rcRasterizeTriangle(&context, &t[0].x, &t[1].x, &t[2].x,
                                      walkable ? RC_WALKABLE_AREA : RC_NULL_AREA, voxels, climb);
        });
    }
    for (const physics::Shape* shape : tile.shapes) CloseInsideOf(*shape);
    return ok;
}

// Recast sees surfaces only, and would take the ground within a large rock for a room.
void TileBuilder::CloseInsideOf(const physics::Shape& shape) {
    const Vec3 origin{voxels.bmin[0], voxels.bmin[1], voxels.bmin[2]};
    const Vec3 low = shape.GetBounds().min - origin;
    const Vec3 high = shape.GetBounds().max - origin;
    const auto column = [&](float along) {
        return static_cast<int>(std::clamp(along / voxels.cs, 0.f, voxels.width - 1.f));
    };
    const int last_x = column(high.x);
    const int last_z = column(high.z);
    for (int z = column(low.z); z <= last_z; ++z) {
        for (int x = column(low.x); x <= last_x; ++x) {
            for (rcSpan* span = voxels.spans[x + z * voxels.width]; span; span = span->next) {
                const float knee = static_cast<float>(span->smax + climb) * kCellHeight;
                if (span->area == RC_NULL_AREA || knee > high.y) continue;
                const Vec3 point{(x + 0.5f) * voxels.cs, knee, (z + 0.5f) * voxels.cs};
                if (shape.Contains(origin + point)) span->area = RC_NULL_AREA;
            }
        }
    }
}

bool TileBuilder::FindOpenSpace() {
    rcFilterLowHangingWalkableObstacles(&context, climb, voxels);
    rcFilterWalkableLowHeightSpans(&context, height, voxels);
    if (!rcBuildCompactHeightfield(&context, height, climb, voxels, open_space) ||
        !rcErodeWalkableArea(&context, CellsToCover(settings.agent_radius, settings.cell_size),
                             open_space)) {
        return false;
    }
    for (const physics::Shape* doorway : tile.doorways) MarkDoorway(*doorway);
    return true;
}

// A cell belongs to the doorway when a walker standing on it would be within a cell of the volume.
// That errs on the wide side, so that a thin doorway is neither skipped between two rows of cells
// nor dropped as too small a patch; a way round it has to keep clear of its sides anyway.
void TileBuilder::MarkDoorway(const physics::Shape& doorway) {
    const Vec3 origin{open_space.bmin[0], open_space.bmin[1], open_space.bmin[2]};
    const float cell = open_space.cs;
    const Vec3 low = doorway.GetBounds().min - origin;
    const Vec3 high = doorway.GetBounds().max - origin;
    const auto column = [&](float along, int count) {
        return static_cast<int>(std::clamp(along / cell, 0.f, count - 1.f));
    };
    const float waist = settings.agent_height / 2;
    for (int z = column(low.z - cell, open_space.height);
         z <= column(high.z + cell, open_space.height); ++z) {
        for (int x = column(low.x - cell, open_space.width);
             x <= column(high.x + cell, open_space.width); ++x) {
            const rcCompactCell& spans = open_space.cells[x + z * open_space.width];
            const unsigned end = spans.index + static_cast<unsigned>(spans.count);
            for (unsigned i = spans.index; i < end; ++i) {
                if (open_space.areas[i] == RC_NULL_AREA) continue;
                const float floor = static_cast<float>(open_space.spans[i].y) * open_space.ch;
                const Vec3 body =
                    origin + Vec3{(x + 0.5f) * cell, floor + waist, (z + 0.5f) * cell};
                const Vec3 gap = doorway.ClosestPoint(body) - body;
                if (std::abs(gap.y) <= waist && gap.WithY(0).Length() <= cell) {
                    open_space.areas[i] = kDoorwayGround;
                }
            }
        }
    }
}

// Layers join neighbouring regions whatever their ground, so each patch of doorway is given a
// region of its own: its polygons then carry its mark.
void TileBuilder::SeparateDoorways() {
    const auto in_doorway = [&](unsigned i) {
        const unsigned short region = open_space.spans[i].reg;
        return open_space.areas[i] == kDoorwayGround && region != 0 &&
               (region & RC_BORDER_REG) == 0;
    };
    std::vector<bool> done(open_space.spanCount);
    std::vector<std::array<int, 2>> open;
    for (int z = 0; z < open_space.height; ++z) {
        for (int x = 0; x < open_space.width; ++x) {
            const rcCompactCell& cell = open_space.cells[x + z * open_space.width];
            const unsigned end = cell.index + static_cast<unsigned>(cell.count);
            for (unsigned first = cell.index; first < end; ++first) {
                if (done[first] || !in_doorway(first)) continue;
                const auto region = ++open_space.maxRegions;
                done[first] = true;
                open.push_back({x + z * open_space.width, static_cast<int>(first)});
                while (!open.empty()) {
                    const auto [column, i] = open.back();
                    open.pop_back();
                    rcCompactSpan& span = open_space.spans[i];
                    span.reg = region;
                    for (int dir = 0; dir < 4; ++dir) {
                        if (rcGetCon(span, dir) == RC_NOT_CONNECTED) continue;
                        const int next_column =
                            column + rcGetDirOffsetX(dir) + rcGetDirOffsetY(dir) * open_space.width;
                        const int next = static_cast<int>(open_space.cells[next_column].index) +
                                         rcGetCon(span, dir);
                        if (done[next] || !in_doorway(next)) continue;
                        done[next] = true;
                        open.push_back({next_column, next});
                    }
                }
            }
        }
    }
}

bool TileBuilder::MakePolygons() {
    rcContourSet outlines;
    if (!rcBuildLayerRegions(&context, open_space, border, kMinRegionArea)) return false;
    if (!tile.doorways.empty()) SeparateDoorways();
    return rcBuildContours(&context, open_space, kMaxEdgeError, kMaxEdgeCells, outlines) &&
           rcBuildPolyMesh(&context, outlines, DT_VERTS_PER_POLYGON, polygons);
}

bool TileBuilder::Pack() {
    if (polygons.npolys == 0) return true;
    for (int i = 0; i < polygons.npolys; ++i) {
        polygons.flags[i] = static_cast<unsigned short>(
            polygons.areas[i] == kDoorwayGround ? kWalkableArea | kDoorwayArea : kWalkableArea);
    }

    dtNavMeshCreateParams params{};
    params.verts = polygons.verts;
    params.vertCount = polygons.nverts;
    params.polys = polygons.polys;
    params.polyAreas = polygons.areas;
    params.polyFlags = polygons.flags;
    params.polyCount = polygons.npolys;
    params.nvp = polygons.nvp;
    params.tileX = tile.x;
    params.tileY = tile.z;
    rcVcopy(params.bmin, polygons.bmin);
    rcVcopy(params.bmax, polygons.bmax);
    params.walkableHeight = settings.agent_height;
    params.walkableRadius = settings.agent_radius;
    params.walkableClimb = settings.step_height;
    params.cs = settings.cell_size;
    params.ch = kCellHeight;

    unsigned char* bytes = nullptr;
    if (!dtCreateNavMeshData(&params, &bytes, &tile.size)) return false;
    tile.bytes.reset(bytes);
    return true;
}

}  // namespace

void TileBytesDeleter::operator()(unsigned char* bytes) const {
    dtFree(bytes);
}

float TileBorder(const NavSettings& settings) {
    return static_cast<float>(BorderCells(settings)) * settings.cell_size;
}

bool BuildTile(Tile& tile, const NavSettings& settings) {
    return tile.shapes.empty() || TileBuilder(tile, settings).Build();
}

}  // namespace engine::navigation
