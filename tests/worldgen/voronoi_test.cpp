/*
 * Checks Voronoi diagrams by their properties instead of by stored results: the cells cover the
 * square, hold what is nearest to their sites and share their edges exactly. The two Expect
 * helpers use fatal assertions, which end the helper but not its caller, so the loop over seeds
 * asks HasFailure before it goes on. The last test covers the plane geometry helpers.
 */
#include "worldgen/voronoi/voronoi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/device.h"
#include "worldgen/voronoi/geometry.h"
#include "worldgen/world_gen_tool.h"

namespace Thistlewake::WorldGen {
namespace {

using engine::Vec3;

constexpr float kHalf = 200;

// Both ends must have the same x, or the same z, and that value must be 200 or -200. An edge from
// (200, 50) to (50, 200) touches the rim at both ends but does not run along it.
bool IsOnRim(Vec3 a, Vec3 b) {
    const auto at_rim = [](float u, float v) {
        return std::abs(std::abs(u) - kHalf) < 0.01f && std::abs(u - v) < 0.01f;
    };
    return at_rim(a.x, b.x) || at_rim(a.z, b.z);
}

/// The cells fill the square, and each holds the points nearest to its site.
void ExpectTiling(const Voronoi& diagram) {
    // Adds up signed triangles between the origin and each border edge; for a cell away from the
    // origin the surplus cancels out. The whole square comes to 4 * 200 * 200 = 160000.
    double area = 0;
    for (const VoronoiCell& cell : diagram.cells) {
        const std::vector<Vec3>& border = cell.borderCoordinates;
        for (std::size_t i = 0; i < border.size(); ++i) {
            // Signed, so that a cell that runs the wrong way round is noticed.
            area -= IsAPointLeftOfVector({}, border[i], border[(i + 1) % border.size()]) / 2;
            const auto distance_to = [&](Vec3 site) { return Distance(site, border[i]); };
            const Vec3 nearest = std::ranges::min(diagram.sites, {}, distance_to);
            ASSERT_LT(distance_to(cell.sitePos), distance_to(nearest) + 0.4f);
            ASSERT_LT(std::max(std::abs(border[i].x), std::abs(border[i].z)), kHalf + 0.01f);
        }
    }
    ASSERT_NEAR(area, 4 * kHalf * kHalf, 1);
}

/// Each edge within the map is walked once in each direction, between the very same points.
void ExpectNoCrack(const Voronoi& diagram) {
    // Holds edges still waiting for their reverse. (1, 2) to (3, 4) is stored as {1, 2, 3, 4}, and
    // the neighbour's walk back erases that key. Floats are compared exactly, so the slightest
    // mismatch stays behind as a crack.
    std::set<std::array<float, 4>> unmatched;
    for (const VoronoiCell& cell : diagram.cells) {
        const std::vector<Vec3>& border = cell.borderCoordinates;
        for (std::size_t i = 0; i < border.size(); ++i) {
            const Vec3 a = border[i], b = border[(i + 1) % border.size()];
            if (IsOnRim(a, b) || unmatched.erase({b.x, b.z, a.x, a.z})) continue;
            unmatched.insert({a.x, a.z, b.x, b.z});
        }
    }
    ASSERT_EQ(unmatched.size(), 0u);
}

TEST(Voronoi, TheCellsOfAThousandSeedsTileTheSquare) {
    test::Devices devices;
    devices.Add();
    for (int seed = 0; seed < 1000 && !HasFailure(); ++seed) {
        SCOPED_TRACE(seed);
        engine::Rng().Seed(seed);
        const Voronoi diagram = Voronoi::Generate(kHalf, 100);
        ASSERT_EQ(diagram.sites.size(), 104u);
        ExpectTiling(diagram);
        ExpectNoCrack(diagram);
    }
    EXPECT_EQ(Voronoi::Generate(kHalf, 2.5f).sites.size(), 3u + 4);
}

TEST(Voronoi, DegenerateSitesStillTileIt) {
    // The factors 3 and 2 shuffle the columns and rows, so the 25 points come unsorted: i = 7
    // gives (-80, 0, 0).
    std::vector<Vec3> grid;
    for (int i = 0; i < 25; ++i)
        grid.push_back({(i * 3 % 5 - 2) * 80.f, 0, (i / 5 * 2 % 5 - 2) * 80.f});
    const std::pair<const char*, std::vector<Vec3>> cases[] = {
        {"none", {}},
        {"one, in a corner", {{-200, 0, -200}}},
        {"twins", {{5, 0, 5}, {-60, 0, 20}, {5, 0, 5}}},
        {"twins in a column", {{5, 0, 5}, {5, 0, 20}, {5, 0, 5}}},
        {"a column between the far sites", {{0, 0, 50}, {0, 0, -50}, {0, 0, 0}}},
        {"a row", {{-100, 0, 0}, {0, 0, 0}, {100, 0, 0}, {50, 0, 0}}},
        {"a border through the corners", {{-50, 0, 50}, {50, 0, -50}}},
        {"a grid", grid},
    };
    for (const auto& [what, sites] : cases) {
        SCOPED_TRACE(what);
        ExpectTiling(Voronoi::FromSites(kHalf, sites));
    }
}

TEST(GroundGeometry, TouchingIsNotCrossingAndALevelCornerFoolsNobody) {
    const Edge across{{-1, 0, 0}, {1, 0, 0}};
    EXPECT_TRUE(AreEdgesIntersecting(across, {{0, 0, -1}, {0, 0, 1}}));
    EXPECT_FALSE(AreEdgesIntersecting(across, {{0, 0, 0}, {0, 0, 1}}));
    EXPECT_FALSE(AreEdgesIntersecting(across, across));

    const std::vector<Vec3> diamond{{0, 0, 2}, {2, 0, 0}, {0, 0, -2}, {-2, 0, 0}};
    EXPECT_TRUE(WorldGenTool::IsPointInPolygon({1, 0, 0}, diamond));
    EXPECT_FALSE(WorldGenTool::IsPointInPolygon({-3, 0, 0}, diamond));
    EXPECT_FLOAT_EQ(WorldGenTool::GetPolygonDist({5, 0, 0}, diamond), 3);
    // Measured to the endless line and with height: 3 and 4 give 5. The nearer end of the edge is
    // over 9 away.
    EXPECT_FLOAT_EQ(WorldGenTool::GetEdgeDist({9, 3, 4}, across.v1, across.v2), 5);
}

}  // namespace
}  // namespace Thistlewake::WorldGen
