#pragma once

#include <span>

#include "engine/base/math.h"

/// Polygons on the ground plane, given by their corners in order.
namespace Thistlewake::WorldGen::WorldGenTool {

using Polygon = std::span<const engine::Vec3>;

float AreaSizePolygon(Polygon points);
/// The corners of the bounding box, at height 0.
engine::Vec3 GetPolygonMin(Polygon points);
engine::Vec3 GetPolygonMax(Polygon points);
bool IsPointInPolygon(engine::Vec3 point, Polygon points);
/// To the whole line through `a` and `b`; to `a` when they coincide.
float GetEdgeDist(engine::Vec3 pos, engine::Vec3 a, engine::Vec3 b);
/// 0 for a point inside.
float GetPolygonDist(engine::Vec3 point, Polygon points);

}  // namespace Thistlewake::WorldGen::WorldGenTool
