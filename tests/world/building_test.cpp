/*
 * Checks where a building may be placed, how its preview looks and moves, and what becomes of it
 * once it stands. Preview starts a building in build mode on the host and leaves it unfinished,
 * while Build puts up a complete one at once. Tests on finished buildings run the game before they
 * ask both peers, and some also look into the save data, since buildings must survive a reload and
 * destroyed ones must stay gone.
 */
#include "core/save/save_data.h"
#include "core/the_game.h"
#include "engine/graphics/mesh_renderer.h"
#include "player/controls/player_controls.h"
#include "world/building/buildable.h"
#include "world/building/construction.h"
#include "world/building/craft_station.h"
#include "world/objects/selectable.h"
#include "world_fixture.h"

namespace Thistlewake {
namespace {

using engine::Quat;
using engine::Vec3;

class Building : public test::WorldTest {
protected:
    // Order matters: the building is created in build mode, given the host's avatar as its
    // builder, and only then moved. The preview stays in the scene until the caller finishes or
    // destroys it.
    Buildable& Preview(std::string_view id, Vec3 pos, float yaw = 0) {
        Buildable& preview =
            *Construction::CreateBuildMode(ConstructionData::Get(id), {})->GetBuildable();
        preview.StartBuild(&host->Avatar());
        preview.SetBuildPositionTemporary(pos, {0, yaw, 0});
        return preview;
    }

    static Construction& Build(std::string_view id, Vec3 pos, float yaw = 0) {
        return *Construction::Create(ConstructionData::Get(id), pos, Quat::Yaw(yaw));
    }
};

TEST_F(Building, APreviewNeedsFreeFlatFloor) {
    Start(R"({"Oak": {"extends": "templates/nature/oak", "position": [10, 0, 0]},
              "Stick": {"extends": "templates/items/stick", "position": [14, 0, 0]},
              "Lake": {"layer": 4, "position": [20, 0, 0],
                       "components": {"BoxCollider": {"size": [4, 0.2, 4]}}}})");
    Build("wall", {0, 0, 0});
    Build("floor", {0, 0, 10});
    // Touching is allowed, overlapping is not. A wall moved by 1 still covers part of the one at
    // the origin, while one moved by 2 merely meets its end. Floors follow the same rule at 0.4
    // and 2. Loose items and players do not block a spot, but trees and water do.
    const struct {
        const char* what;
        const char* id;
        Vec3 pos;
        float yaw;
        bool is_valid;
    } cases[] = {
        {"on a wall", "wall", {0, 0, 0}, 0, false},
        {"half on a wall", "wall", {1, 0, 0}, 0, false},
        {"in line", "wall", {2, 0, 0}, 0, true},
        {"in a corner", "wall", {1, 0, 1}, 90, true},
        {"on a tree", "workbench", {10.9f, 0, 0}, 0, false},
        {"on an item", "workbench", {14, 0, 0}, 0, true},
        {"on a player", "workbench", {2, 0, -8}, 0, true},
        {"on water", "workbench", {20, 0, 0}, 0, false},
        {"over the edge", "workbench", {59.8f, 0, 0}, 0, false},
        {"in the air", "workbench", {5, 1, 5}, 0, false},
        {"on a floor", "workbench", {0, 0, 10}, 0, true},
        {"floor on floor", "floor", {0.4f, 0, 10}, 0, false},
        {"floor beside floor", "floor", {2, 0, 10}, 0, true},
    };
    for (const auto& test : cases) {
        Buildable& preview = Preview(test.id, test.pos, test.yaw);
        EXPECT_EQ(preview.CheckIfCanBuild(), test.is_valid) << test.what;
        // Removed at once, so that it cannot get in the way of the next case.
        preview.Object().DestroyNow();
    }

    Buildable& ragged = Preview("workbench", {59.8f, 0, 0});
    // The same spot at the edge was refused in the table above; without the need for a flat floor
    // it is accepted.
    ragged.build_flat_floor = false;
    EXPECT_TRUE(ragged.CheckIfCanBuild());

    Buildable& behind_wall = Preview("workbench", {0, 0, 2});
    // With gamepad controls, the spot behind the wall is refused as long as the position is only
    // temporary. SetBuildPosition settles it, and the same spot passes.
    PlayerControls::Get()->gamepad_controls = true;
    EXPECT_FALSE(behind_wall.CheckIfCanBuild());
    behind_wall.SetBuildPosition({0, 0, 2});
    EXPECT_TRUE(behind_wall.CheckIfCanBuild());
}

TEST_F(Building, APreviewSnapsToItsGridAndRisesButNeverSinks) {
    Start();
    // Position and turn both snap: x 1.5 and z 2.5 go to 2, and 130 degrees to the nearest quarter
    // turn, 90. The height of -1 is raised to 0.
    Buildable& wall = Preview("wall", {1.5f, -1, 2.5f}, 130);
    EXPECT_LT(Distance(wall.Position(), {2, 0, 2}), 1e-3f);
    EXPECT_LT(Angle(wall.Rotation(), Quat::Yaw(90)), 0.1f);
    // So fine a grid is not applied: 1.27 stays as it is and does not become 1.25. A height above
    // the ground is kept.
    wall.grid_size = 0.05f;
    wall.SetBuildPositionTemporary({1.27f, 0.3f, 0});
    EXPECT_EQ(wall.Position(), Vec3(1.27f, 0.3f, 0));
}

TEST_F(Building, APreviewIsATintedGhostThatNothingCountsUntilItIsFinished) {
    Start(R"({"Oak": "templates/nature/oak"})");
    const ConstructionData* data = ConstructionData::Get("workbench");
    Buildable& bench = Preview("workbench", {});
    const auto look = [&]() -> const engine::Material& {
        // The tint follows the position only when the game updates, so each look runs two steps
        // first.
        game.Step(2);
        return bench.Require<engine::MeshRenderer>().GetMaterial();
    };
    bench.SetBuildPosition({});
    // The oak occupies this spot, so the ghost is red; at the free spot below it is white, and
    // half transparent in both.
    EXPECT_EQ(look().color, engine::Color(0.9f, 0, 0, 0.5f));
    bench.SetBuildPosition({5, 0, 0});
    EXPECT_EQ(look().color, engine::Color(1, 1, 1, 0.5f));
    EXPECT_TRUE(look().IsBlended());
    EXPECT_TRUE(bench.Require<engine::Collider>().IsTrigger());
    // Until it is finished the bench must not count as built, serve as a craft station or enter
    // the save.
    EXPECT_EQ(Craftable::CountSceneObjects(data), 0);
    EXPECT_FALSE(CraftStation::GetNearestInRange({5, 0, 1}));
    EXPECT_TRUE(SaveData::Get()->built_constructions.empty());

    bench.FinishBuild();
    EXPECT_EQ(look().color, engine::Color{});
    EXPECT_FALSE(look().IsBlended());
    EXPECT_FALSE(bench.Require<engine::Collider>().IsTrigger());
    game.Run(2);
    OnBoth([] {
        EXPECT_EQ(Craftable::CountSceneObjects(ConstructionData::Get("workbench")), 1);
        // The station's range ends between 2.9 and 3.01, measured from the bench at z 0.
        EXPECT_TRUE(CraftStation::GetNearestInRange({5, 0, 2.9f}));
        EXPECT_FALSE(CraftStation::GetNearestInRange({5, 0, 3.01f}));
    });
}

TEST_F(Building, WhatIsBuiltOrKnockedDownStaysSoAfterASave) {
    Start(R"({"Old": {"extends": "templates/constructions/wall", "position": [8, 0, 0]}})");
    // The id is kept as a string because the objects themselves do not outlast the reload.
    const std::string kept = Build("fence", {0, 0, 3}, 90).GetUID();
    Construction& doomed = Build("wall", {4, 0, 0});
    // Gives the guest time to receive the new buildings before two of them are knocked down.
    game.Run(2);
    doomed.Kill();
    Named<Construction>("Old")->Kill();
    game.Run(2);
    const auto check = [&] {
        EXPECT_EQ(Construction::GetAll().Count(), 1);
        // An assertion, because the next line dereferences the result.
        ASSERT_TRUE(Construction::GetByUID(kept));
        EXPECT_LT(Angle(Construction::GetByUID(kept)->Rotation(), Quat::Yaw(90)), 0.1f);
        // Asks the guest's device in both rounds of OnBoth. The 2 wood come from the two fallen
        // walls.
        EXPECT_EQ(guest->device([] { return Lying("wood"); }), 2);
    };
    OnBoth(check);
    Reload();
    OnBoth(check);
    EXPECT_EQ(guest->CopyOnServer().GetSData()->GetKillCount("wall"), 2);
}

TEST_F(Building, AConstructionFallsWithItsFloorOrWhenItsTimeIsUp) {
    // The prefab has to name the tent's own data, or it would keep that of the wall it extends.
    game.WriteAsset("data/constructions/tent", R"({"extends": "data/constructions/wall",
        "durability_type": "Spoilage", "durability": 3,
        "construction_prefab": {"extends": "templates/constructions/wall", "components": {
            "Construction": {"data": "data/constructions/tent"},
            "Buildable": {"auto_destroy": true}}}})");
    Start();
    Construction& floor = Build("floor", {0, 2, 0});
    // A Ref can be tested after its object is gone, which a plain reference does not allow.
    const engine::Ref upstairs = Build("tent", {0, 2.08f, 0});
    const engine::Ref grounded = Build("tent", {6, 0, 0});
    game.Run(2);
    // Shows that the tent stands while its floor does, so its fall below is due to the floor.
    EXPECT_TRUE(upstairs);
    floor.Kill();
    game.Run(0.6);
    EXPECT_FALSE(upstairs);
    EXPECT_TRUE(grounded);
    // Skips as much time as the tent's durability of 3, which is what brings down the one on the
    // ground.
    TheGame::Get()->SkipTime(3);
    game.Run(2);
    OnBoth([] { EXPECT_TRUE(Construction::GetAll().empty()); });
    EXPECT_TRUE(SaveData::Get()->built_constructions.empty());
}

}  // namespace
}  // namespace Thistlewake
