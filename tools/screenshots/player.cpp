/*
 * Shows the player at work in a small staged clearing, felling a tree or placing a wall. Clearing
 * prepares the scene and the camera, and each picture checks the state of the game before it
 * shoots.
 */
#include "support/player.h"

#include "core/data/construction_data.h"
#include "core/save/save_data.h"
#include "picture.h"
#include "player/items/player_character_craft.h"
#include "player/survival/player_character_combat.h"
#include "world/building/buildable.h"

namespace Thistlewake {
namespace {

// The pictures rely on these places: felling taps the oak at its own x and z, and build_invalid
// sets the wall against the rock.
constexpr std::string_view kClearing = R"({
    "Oak": {"extends": "templates/nature/oak", "position": [2.8, 0, -0.3]},
    "Pine#1": {"extends": "templates/nature/pine", "position": [-7, 0, 5]},
    "Pine#2": {"extends": "templates/nature/pine", "position": [-4.5, 0, 7.5]},
    "Birch": {"extends": "templates/nature/birch", "position": [7.5, 0, 4]},
    "Stump": {"extends": "templates/nature/stump", "position": [-0.5, 0, 4.5]},
    "Berries": {"extends": "templates/nature/berry_bush", "position": [5.5, 0, -2.5]},
    "Rock": {"extends": "templates/nature/rock", "position": [-4, 0, 2]},
    "Wood": {"extends": "templates/items/wood", "position": [0.6, 0, 3.8]}})";

/// A woodsman in a clearing, late in the morning, seen from nearby.
struct Clearing {
    Clearing() {
        SaveData::Get()->day_time = 11;
        test::PoseForPictures();
        me.PlaceAt({});
        me.MoveMouse(me.OnScreen({0, 0, -1}));
        me.Scroll(2.5f);
        game.Run(4);
    }

    void PreviewWall(engine::Vec3 spot, bool is_valid) {
        me.Give("wood", 4);
        me->Crafting().StartCraftingOrBuilding(ConstructionData::Get("wall"));
        me.MoveMouse(me.OnScreen(spot));
        game.Run(2);
        // Guards against a picture that shows the wrong state. The rock stands at (-4, 0, 2), so
        // the spot (-3.6, 0, 1.6) lies under 0.6 from it and is refused, while (-2.2, 0, -0.5) is
        // about 3 away and is accepted.
        ASSERT_EQ(me->Crafting().GetCurrentBuildable()->CheckIfCanBuild(), is_valid);
        test::Shoot(game);
    }

    test::Game game;
    test::Player me{game, game.Host(game.Stage(kClearing), "bram")};
};

PICTURE(felling) {
    Clearing clearing;
    test::Player& me = clearing.me;
    me.Equip("axe");
    me.DragMouse({400, 200}, {400, 650}, 0.5, engine::MouseButton::Right);
    clearing.game.Run(1);
    me.TapOn({2.8f, 0.8f, -0.3f});
    int blows = 0;
    me->Combat().onAttackHit.Subscribe([&](AttackTarget&) { ++blows; });
    // Stops at the second blow; the 0.05 seconds after it show the stroke just landed.
    ASSERT_TRUE(clearing.game.RunUntil([&] { return blows == 2; }));
    clearing.game.Run(0.05);
    test::Shoot(clearing.game);
}

PICTURE(build_valid) {
    Clearing().PreviewWall({-2.2f, 0, -0.5f}, true);
}

PICTURE(build_invalid) {
    Clearing().PreviewWall({-3.6f, 0, 1.6f}, false);
}

}  // namespace
}  // namespace Thistlewake
