#pragma once

#include <vector>

#include "engine/base/math.h"

namespace Thistlewake::WorldGen {

struct VoronoiEdge {
    engine::Vec3 v1, v2;   ///< With the site on the right.
    engine::Vec3 sitePos;  ///< The site that it bounds.
};

struct VoronoiCell {
    engine::Vec3 sitePos;
    engine::Color color;
    std::vector<VoronoiEdge> edges;
    /// Clipped to the map, clockwise. Neighbours share their points exactly.
    std::vector<engine::Vec3> borderCoordinates;
};

/// A square map divided into the cells of the points nearest to each site.
///
/// Saved worlds are rebuilt from their seeds, so the draws and the order of the cells must stay.
struct Voronoi {
    /// The last four lie far outside the map, and close the cells of the others.
    std::vector<engine::Vec3> sites;
    /// Also those outside the map, which have no border left.
    std::vector<VoronoiCell> cells;

    /// Draws the sites, and then the cells' colours, from the shared generator. `map_size` is half
    /// the side of the square.
    static Voronoi Generate(float map_size, float nb_points);
    /// The same for given sites within the map, which may coincide or lie in lines. Draws nothing.
    static Voronoi FromSites(float map_size, std::vector<engine::Vec3> sites);
};

}  // namespace Thistlewake::WorldGen
