/*
 * Builds navigation surfaces over simple colliders and checks the paths that FindPath gives across
 * them. The fixture makes a device and an object with a NavMeshSurface; a test adds colliders, has
 * the surface built by Build or by a device step, and then asks for paths. Colliders that change
 * afterwards call for another Build. Walk tests a path leg by leg with physics rays, so its
 * verdict rests on the colliders and not on the mesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "support/colliders.h"
#include "support/device.h"

namespace engine {
namespace {

using test::AddBox;
using test::AddFloor;
using test::AddPrism;

class Navigation : public testing::Test {
protected:
    /// Checks that the path is complete and that nothing stands in it; gives its length.
    static float Walk(Vec3 from, Vec3 to) {
        const NavPath path = FindPath(from, to);
        EXPECT_TRUE(path.IsComplete());
        // An ASSERT cannot be used in a function that returns a value, and front() of an empty
        // list is undefined, hence the early return.
        if (path.corners.empty()) return 0;
        EXPECT_LT(Distance(path.corners.front(), from), 0.3f);
        EXPECT_LT(Distance(path.corners.back(), to), 0.3f);

        float length = 0;
        for (size_t i = 1; i < path.corners.size(); ++i) {
            const Vec3 leg = path.corners[i] - path.corners[i - 1];
            // The ray runs one unit above the ground, so that walls are hit and the floor is not.
            // Its reach is given in world units, whatever the length of the direction.
            EXPECT_FALSE(Raycast({path.corners[i - 1] + Vec3::Up(), leg}, leg.Length())) << i;
            length += leg.Length();
        }
        return length;
    }

    test::Devices devices;
    test::Device& device = devices.Add();
    NavMeshSurface& surface = NewObject("NavMesh").Add<NavMeshSurface>();
};

TEST_F(Navigation, PathCrossesPrismsAndTilesAndFindsTheDoorInAWall) {
    AddPrism({{-40, 0, -30}, {-40, 0, 30}, {-3, 0, 30}, {-17, 0, -30}});
    AddPrism({{-17, 0, -30}, {-3, 0, 30}, {40, 0, 30}, {40, 0, -30}});
    // The two walls leave z = 9.9 to 11.8 open at x = 0. Rounding the near edge at about z = 10.4
    // gives 2 * sqrt(30² + 10.4²) = 63.5.
    AddBox({0, 1.5f, -10.1f}, {0.1f, 3, 40});
    AddBox({0, 1.5f, 21.8f}, {0.1f, 3, 20});
    devices.Step();  // the surface builds itself
    EXPECT_NEAR(Walk({-30, 0, 0}, {30, 0, 0}), 63.5, 2);
}

TEST_F(Navigation, OnlySolidStaticCollidersAreInTheWay) {
    AddFloor(30);
    AddBox({-3, 1, 0}, {1, 2, 30}).SetTrigger(true);
    AddBox({0, 1, 0}, {1, 2, 30}).Object().is_static = false;
    Collider& wall = AddBox({3, 1, 0}, {1, 2, 30});
    surface.Build();

    const NavPath cut_off = FindPath({-10, 0, 0}, {10, 0, 0});
    EXPECT_EQ(cut_off.status, NavPathStatus::Partial);
    ASSERT_FALSE(cut_off.corners.empty());
    // The wall's near face is at x = 2.5, so the partial path gets past the trigger and the
    // movable box and ends just short of it.
    EXPECT_NEAR(cut_off.corners.back().x, 1.9, 0.6);

    wall.SetEnabled(false);
    surface.Build();
    EXPECT_TRUE(FindPath({-10, 0, 0}, {10, 0, 0}).IsComplete());
}

TEST_F(Navigation, GoalInsideAnObstacleIsReachedAtItsSide) {
    AddFloor(30);
    AddBox({5, 2.5f, 0}, {2.4f, 5, 12});
    SceneObject& tree = NewObject("tree");
    tree.is_static = true;
    tree.SetPosition({-5, 1, 0});
    tree.Add<CapsuleCollider>().SetHeight(8);
    surface.Build();

    for (const Vec3 goal : {Vec3{5, 0, 0}, Vec3{-5, 0, 0}}) {
        const NavPath path = FindPath({}, goal);
        ASSERT_TRUE(path.IsComplete());
        EXPECT_TRUE(OverlapSphere(path.corners.back() + Vec3::Up(), 0.1f).empty());
    }
    Walk({-10, 0, 0}, {});
}

TEST_F(Navigation, ADoorwayIsCrossedOnlyToReachItOrWhatLiesBeyondItAlone) {
    AddFloor(30);
    for (const float side : {-1.f, 1.f}) AddBox({side * 2.2f, 1, 0}, {0.9f, 2, 0.9f});
    BoxCollider& doorway = AddBox({0, 1.5f, 0}, {3, 3, 0.4f});
    doorway.SetTrigger(true);
    doorway.Object().Add<NavMeshDoorway>();
    const auto crosses_doorway = [](const NavPath& path) {
        for (size_t i = 1; i < path.corners.size(); ++i) {
            // With a hundred samples to a leg, even one 20 units long is sampled every 0.2, well
            // within the doorway's depth of 0.4.
            for (float along = 0; along <= 1; along += 0.01f) {
                const Vec3 at = Lerp(path.corners[i - 1], path.corners[i], along);
                if (std::abs(at.x) < 1.5f && std::abs(at.z) < 0.2f) return true;
            }
        }
        return false;
    };
    surface.Build();

    const NavPath behind = FindPath({0, 0, -5}, {0.5f, 0, 4});
    ASSERT_TRUE(behind.IsComplete());
    EXPECT_FALSE(crosses_doorway(behind)) << "it goes round the pillars";
    const NavPath into = FindPath({0, 0, -5}, {0.3f, 0, 0.1f});
    ASSERT_TRUE(into.IsComplete());
    EXPECT_LT(Distance(into.corners.back(), {0.3f, 0, 0.1f}), 0.3f);
    const NavPath back = FindPath({0, 0, 5}, {0, 0, -4});
    EXPECT_TRUE(back.IsComplete() && !crosses_doorway(back));

    // Walls on either side leave no way round.
    for (const float side : {-1.f, 1.f}) AddBox({side * 9, 1, 0}, {13, 2, 0.9f});
    // The new walls reach from 2.5 to 15.5 on both sides and overlap the pillars, which end at
    // 2.65, so only the doorway stays open.
    surface.Build();
    const NavPath through = FindPath({0, 0, -5}, {0.5f, 0, 4});
    ASSERT_TRUE(through.IsComplete());
    EXPECT_TRUE(crosses_doorway(through));
    EXPECT_LT(Distance(through.corners.back(), {0.5f, 0, 4}), 0.3f);
}

TEST_F(Navigation, GentleRampLeadsUpAndSteepOneDoesNot) {
    AddFloor(60);
    AddBox({10, 2, 0}, {20, 4, 20});
    for (const float slope : {25.f, 60.f}) {
        const Quat tilt = Quat::Euler(0, 0, slope);
        // The ramp's upper edge, (6, 0.5) in its own space, lands on the platform's edge at (0, 4)
        // for both slopes. The lower end dips under the floor: at 25 degrees it is at 4 - 12 * sin
        // 25 = -1.1.
        Collider& ramp = AddBox(Vec3{0, 4, 0} + tilt * Vec3{-6, -0.5f, 0}, {12, 1, 4});
        ramp.Object().SetRotation(tilt);
        surface.Build();
        EXPECT_EQ(FindPath({-20, 0, 0}, {10, 4, 0}).IsComplete(), slope < 45) << slope;
        ramp.Object().DestroyNow();
    }
}

TEST_F(Navigation, LongWindingPathThroughAForestIsComplete) {
    AddFloor(150);
    for (int i = 0; i < 1500; ++i) AddBox(Rng().InCircle(68) + Vec3::Up(), {0.6f, 2, 0.6f});
    // Walls with an even i end at z = 65 and those with an odd i begin at z = -65, so the path has
    // to wind between them. That makes 137 + 4 * 130 + 137 = 794 in z alone.
    for (int i = -2; i <= 2; ++i) AddBox({25.f * i, 1, i % 2 ? 5.f : -5.f}, {1, 2, 140});
    surface.Build();
    EXPECT_GT(Walk({-72, 0, -72}, {72, 0, -72}), 700);
}

TEST_F(Navigation, PathIsInvalidWithoutGroundUnderItsEnds) {
    const auto is_invalid = [](const NavPath& path) {
        return path.status == NavPathStatus::Invalid && path.corners.empty();
    };
    surface.Build();
    EXPECT_TRUE(is_invalid(FindPath({}, {5, 0, 0})));

    AddFloor(30);
    surface.Build();
    EXPECT_TRUE(FindPath({}, {5, 0, 0}).IsComplete());
    EXPECT_TRUE(is_invalid(FindPath({}, {50, 0, 0})));
    EXPECT_TRUE(is_invalid(FindPath({std::numeric_limits<float>::quiet_NaN(), 0, 0}, {})));
    EXPECT_TRUE(is_invalid(FindPath({}, {5, 0, 0}, /*area_mask=*/2)));

    AddBox({90'000, 0, 90'000});
    surface.Build();
    EXPECT_TRUE(device.log->Contains("too wide"));

    surface.Object().DestroyNow();
    EXPECT_TRUE(is_invalid(FindPath({}, {5, 0, 0})));
}

}  // namespace
}  // namespace engine
