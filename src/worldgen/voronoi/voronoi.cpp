/*
 * Turns sites into a Voronoi diagram cut to a square map. Four far sites are added first, then the
 * triangulation is built, each of its inner edges becomes a border between two cells, and the
 * cells are clipped. Corners are compared for exact equality along the way, so they have to be
 * copied and not worked out again for each cell. Randomness enters just in Generate, before and
 * after the work that FromSites does.
 */
#include "worldgen/voronoi/voronoi.h"

#include <algorithm>
#include <numeric>

#include "engine/scene/runtime.h"
#include "worldgen/voronoi/geometry.h"
#include "worldgen/voronoi/triangulation.h"

namespace Thistlewake::WorldGen {

using engine::Vec3;

namespace {

constexpr float kFarSiteDistance = 3;  // in half sides of the map
constexpr float kShortestEdge = 0.1f;
constexpr int kNone = Triangulation::kNone;

/// Each triangle's circumcentre. The two ends of a very short edge become one point, so that
/// dropping the edge leaves no crack between the cells.
std::vector<Vec3> FindCorners(const Triangulation& mesh) {
    std::vector<Vec3> centers;
    for (const auto& triangle : mesh.triangles) {
        centers.push_back(CalculateCircleCenter(mesh.At(triangle.v1), mesh.At(triangle.v2),
                                                mesh.At(triangle.v3)));
    }
    // Triangles whose corners are welded form a tree, and each starts as its own root.
    std::vector<int> welded_to(centers.size());
    std::iota(welded_to.begin(), welded_to.end(), 0);
    const auto root_of = [&](int t) {
        while (welded_to[t] != t) t = welded_to[t];
        return t;
    };
    for (const auto& edge : mesh.half_edges) {
        if (edge.oppositeEdge == kNone) continue;
        const int neighbour = mesh.half_edges[edge.oppositeEdge].t;
        if (Distance(centers[edge.t], centers[neighbour]) < kShortestEdge) {
            // Joining root to root keeps earlier welds. Three centres in a row, 0.08 apart, become
            // one point although the outer two are 0.16 apart. The opposite half-edge comes to the
            // same pair again and changes nothing.
            welded_to[root_of(neighbour)] = root_of(edge.t);
        }
    }
    std::vector<Vec3> corners;
    for (int t = 0; t < std::ssize(centers); ++t) corners.push_back(centers[root_of(t)]);
    return corners;
}

/// The cells with their edges, in the order in which the triangles first touch their sites.
std::vector<VoronoiCell> GenerateVoronoiDiagram(const Triangulation& mesh) {
    const std::vector<Vec3> corners = FindCorners(mesh);
    std::vector<VoronoiCell> cells;
    std::vector<int> cell_of(mesh.vertices.size(), kNone);
    for (const auto& triangle : mesh.triangles) {
        for (int side = 0, e = triangle.halfEdge; side < 3; ++side) {
            const auto& edge = mesh.half_edges[e];
            // Moves on before the hull test, whose `continue` would otherwise leave the walk on
            // the same half-edge.
            e = edge.nextEdge;
            if (edge.oppositeEdge == kNone) continue;

            const int site = mesh.StartOf(edge);
            if (cell_of[site] == kNone) {
                cell_of[site] = static_cast<int>(cells.size());
                cells.push_back({.sitePos = mesh.At(site)});
            }
            // A border runs from the centre across the edge to the centre on this side. The
            // opposite half-edge gives the same border, reversed, to the other site. Welded ends
            // are equal copies, so the test below drops that border.
            const Vec3 from = corners[mesh.half_edges[edge.oppositeEdge].t], to = corners[edge.t];
            if (from != to) cells[cell_of[site]].edges.push_back({from, to, mesh.At(site)});
        }
    }
    // A far site may have no edges but those of the hull.
    for (int site = 0; site < std::ssize(cell_of); ++site) {
        if (cell_of[site] == kNone) cells.push_back({.sitePos = mesh.At(site)});
    }
    return cells;
}

std::vector<Vec3> ChainBorder(const std::vector<VoronoiEdge>& edges) {
    std::vector<Vec3> border;
    // The edges come in no useful order, so each next one is looked up by its start. A->B, B->C,
    // C->A gives B, C, A, and the size test then ends the walk round the ring. A cell without
    // edges gives an empty border.
    for (auto edge = edges.begin(); edge != edges.end() && border.size() < edges.size();) {
        border.push_back(edge->v2);
        edge = std::ranges::find(edges, edge->v2, &VoronoiEdge::v1);
    }
    return border;
}

/// A far site's cell is open, so it has no border to chain. It reaches the map only when there are
/// very few sites.
std::vector<Vec3> CutOpenCell(Vec3 site, std::span<const Vec3> sites, float h) {
    std::vector<Plane> bisectors;
    for (const Vec3 other : sites) {
        // The normal points to `site`, so the half that is nearer to it is kept. Skipping equal
        // positions leaves out the site itself and avoids a normal of length 0.
        if (other != site) bisectors.push_back({(site + other) / 2, (site - other).Normalized()});
    }
    return ClipPolygon({{-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h}}, bisectors);
}

void ClipDiagram(Voronoi& diagram, float h) {
    std::vector<Plane> sides;
    for (const Vec3 inward : {Vec3::Right(), Vec3::Forward(), Vec3::Left(), Vec3::Back()}) {
        sides.push_back({inward * -h, inward});
    }
    // Relies on FromSites appending exactly as many far sites as the map has sides, after all the
    // others.
    const auto far_sites = std::span(diagram.sites).last(sides.size());
    for (VoronoiCell& cell : diagram.cells) {
        const bool is_open = std::ranges::count(far_sites, cell.sitePos) > 0;
        cell.borderCoordinates = is_open ? CutOpenCell(cell.sitePos, diagram.sites, h)
                                         : ClipPolygon(ChainBorder(cell.edges), sides);
    }
}

}  // namespace

Voronoi Voronoi::Generate(float map_size, float nb_points) {
    engine::Random& random = engine::Rng();
    std::vector<Vec3> sites;
    // A fraction rounds up: 2.5 gives 3 sites. Zero or less gives none but the far ones.
    while (static_cast<float>(sites.size()) < nb_points) {
        const float x = random.Range(-map_size, map_size);
        const float z = random.Range(-map_size, map_size);
        sites.push_back({x, 0, z});
    }
    Voronoi diagram = FromSites(map_size, std::move(sites));
    // Three draws for each cell, also for those outside the map. Leaving them out or moving them
    // would shift whatever is drawn from the shared generator afterwards, and so change the world
    // that a seed gives.
    for (VoronoiCell& cell : diagram.cells) {
        for (float* channel : {&cell.color.r, &cell.color.g, &cell.color.b}) {
            *channel = random.Value();
        }
    }
    return diagram;
}

Voronoi Voronoi::FromSites(float map_size, std::vector<Vec3> sites) {
    // With half a side of 200 these lie 600 from the centre. Their order affects the
    // triangulation, and through it the order of the cells.
    for (const Vec3 way : {Vec3::Forward(), Vec3::Back(), Vec3::Right(), Vec3::Left()}) {
        sites.push_back(way * (kFarSiteDistance * map_size));
    }
    Voronoi diagram{std::move(sites)};
    diagram.cells = GenerateVoronoiDiagram(Triangulation(diagram.sites));
    ClipDiagram(diagram, map_size);
    return diagram;
}

}  // namespace Thistlewake::WorldGen
