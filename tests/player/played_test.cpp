/*
 * Plays whole stories with taps and key presses, once from the host's seat and once from that of a
 * guest on a bad link. Start stages the scenery, seats the player and a companion, and has to come
 * first, since both are empty until then. Results are read on the player's own device and, where
 * others must see them, on the copy that the companion or the server holds. At the end TearDown
 * demands that the peers agree.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/data/construction_data.h"
#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/the_game.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "player/survival/player_character_attribute.h"
#include "player/survival/player_character_combat.h"
#include "support/player.h"
#include "world/actions/s_action.h"
#include "world/building/buildable.h"
#include "world/building/construction.h"
#include "world/equipment/equip_item.h"
#include "world/objects/destructible.h"
#include "world/objects/item.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

using engine::Key;
using engine::Vec3;

// The seat decides both the link, which is bad only for the guest, and whether the player under
// test is the host's device or one that joins.
enum class Seat { Host, LossyGuest };

/// One story, played by the host or by a guest on a bad link. A friend stands by, and in the end
/// all of them must agree on what happened.
class PlayedTest : public testing::TestWithParam<Seat> {
protected:
    void Start(std::string_view scenery = "{}") {
        test::Player host(game, game.Host(game.Stage(scenery)));
        // In the guest's seat the host is a third person in the scene, so it is moved out of the
        // way of the story, which begins at the origin.
        if (GetParam() == Seat::LossyGuest) host.PlaceAt({-3, 0, -6});
        me.emplace(game, GetParam() == Seat::Host ? host.device : game.Join("bram"));
        companion.emplace(game, game.Join("sage"));
        companion->PlaceAt({3, 0, -6});
        me->PlaceAt({});
    }

    void TearDown() override {
        // Without a finished Start there may be no player, and then there is nothing to compare.
        if (me) test::ExpectPeersAgree(game);
    }

    PlayerCharacter& Me() { return me->Avatar(); }
    // Looks in the current scene, so the answer depends on whose device is current; a story that
    // needs a certain peer's scene selects that device first.
    static engine::SceneObject* Find(std::string_view name) {
        return engine::Scene::Current().FindObject(name);
    }
    static std::string_view Pose(const PlayerCharacter& avatar) {
        return avatar.Object().FindInChildren<engine::Animator>()->StateName();
    }
    static int Count(std::string_view construction) {
        return Construction::CountInRange(ConstructionData::Get(construction), {}, 99);
    }

    /// Taps each item that lies about until all are in the pockets.
    void PickUpEverything() {
        // Looks for the nearest item afresh on each try, after 1.5 seconds for the walk to the
        // last one, so a missed tap is simply repeated. The limit of 30 tries, 45 seconds in
        // total, keeps an unreachable item from hanging the test.
        for (int tries = 0; tries < 30; ++tries) {
            game.Run(1.5);
            const Vec3 here = Me().Position();
            const Item* item = Item::GetNearest(here);
            if (!item) return;
            // The tap is aimed slightly above the item's origin, to hit the item and not the
            // ground beneath it.
            me->TapOn(item->Position() + Vec3{0, 0.1f, 0});
        }
        // FAIL returns from this helper only; the story that called it goes on to its own checks.
        FAIL() << "something cannot be picked up";
    }

    test::Game game{GetParam() == Seat::Host ? engine::LinkConditions{} : test::kBadLink};
    // Optional, because a player can be made only once Start has staged the story's scenery.
    std::optional<test::Player> me, companion;
};

INSTANTIATE_TEST_SUITE_P(, PlayedTest, testing::Values(Seat::Host, Seat::LossyGuest),
                         [](const auto& info) {
                             return info.param == Seat::Host ? "Host" : "LossyGuest";
                         });

TEST_P(PlayedTest, WalksRoundAWallAndJumps) {
    Start(
        R"({"Wall": {"static": true, "position": [0, 1, 3], "components": {"BoxCollider": {"size": [8, 2, 1]}}}})");
    const Vec3 behind{0, 0, 7};
    me->TapOn(behind);
    float widest = 0;
    // The condition doubles as a probe that notes the widest swing. The wall is 8 wide and centred
    // on x = 0, so its ends are at 4 and -4, and a walk that goes round it must pass beyond 4.
    ASSERT_TRUE(game.RunUntil([&] {
        widest = std::max(widest, std::abs(Me().Position().x));
        return !Me().IsAutoMove();
    }));
    EXPECT_GT(widest, 4);
    game.Run(2);
    EXPECT_LT(Distance(Me().Position(), behind), 0.3);
    EXPECT_LT(Distance(me->CopyOn(companion->device).Position(), behind), 0.6);

    me->Press(Key::LeftControl);
    float highest = 0;
    // The comma makes the condition false whatever the height, so the full 1.5 seconds run and the
    // peak of the jump is caught. The result is not checked for that reason.
    game.RunUntil([&] { return highest = std::max(highest, Me().Position().y), false; }, 1.5);
    EXPECT_GT(highest, 0.7);
    EXPECT_LT(highest, 1.4);
    EXPECT_TRUE(Me().IsGrounded());
}

TEST_P(PlayedTest, SwimsAcrossAPondThatIsWalledForOthers) {
    // The ground ends at z = 2 and begins again at z = 8, and the pond fills the gap. So z > 6 is
    // still in the water and z > 10 is on the far bank, while the wall at z = 2 stands across the
    // way in.
    Start(R"({
        "Ground": {"components": {"BoxCollider": {"center": [0, -0.5, -8], "size": [40, 1, 20]},
                                  "BoxCollider#far": {"center": [0, -0.5, 18], "size": [40, 1, 20]}}},
        "Pond": {"layer": 4, "position": [0, -0.6, 5], "components": {"BoxCollider": {"size": [40, 1, 6]}}},
        "Shore": {"layer": 14, "position": [0, 1, 2], "components": {"BoxCollider": {"size": [40, 4, 0.2]}}}})");
    me->KeyDown(Key::W);
    ASSERT_TRUE(game.RunUntil([&] { return Me().Position().z > 6; }));
    EXPECT_EQ(Pose(Me()), "Swim");
    EXPECT_LT(Me().GetMove().Length(), Me().move_speed * 0.7);
    EXPECT_TRUE(me->CopyOn(companion->device).IsSwimming());

    ASSERT_TRUE(game.RunUntil([&] { return Me().Position().z > 10; }));
    EXPECT_FALSE(Me().IsSwimming());
    me->KeyUp(Key::W);

    // A walk to a point goes on after the pause at each shore.
    me->PlaceAt({0, 0, 14});
    const Vec3 home{0, 0, -3};
    // Without the navmesh the avatar heads straight for the point, from z = 14 to z = -3, and so
    // has to swim the pond.
    Me().use_navmesh = false;
    Me().MoveTo(home);
    game.Run(9);
    EXPECT_LT(Distance(Me().Position(), home), 0.3);
}

TEST_P(PlayedTest, ClimbsALadderThatOnlyItsOwnKeysLetGoOf) {
    // The tower's top is at y = 3 and its front at z = 3.2, just behind the ladder. The jump
    // offset of 1.2 from z = 3 ends at 4.2, above the roof.
    Start(R"({
        "Tower": {"layer": 9, "position": [0, 1.5, 5.2], "components": {"BoxCollider": {"size": [4, 3, 4]}}},
        "Ladder": {"position": [0, 0, 3], "components": {
            "SNetworkObject": {}, "BoxCollider": {"center": [0, 1.5, 0], "size": [0.8, 3, 0.1]},
            "Selectable": {}, "Ladder": {"top_jump_offset": [0, 0.1, 1.2]}}}})");
    me->TapOn({0, 1, 3});
    ASSERT_TRUE(game.RunUntil([&] { return Me().IsClimbing(); }));
    me->HoldKey(Key::W, 0.5);
    const float height = Me().Position().y;
    EXPECT_GT(height, 1);

    // The companion presses the keys that climb and let go. They must act on its own avatar only,
    // so the height stays the same.
    companion->HoldKey(Key::W, 0.5);
    companion->Press(Key::LeftControl);
    game.Run(2);
    EXPECT_FLOAT_EQ(Me().Position().y, height);
    EXPECT_EQ(Pose(me->CopyOn(companion->device)), "Climb");

    me->KeyDown(Key::W);
    // W stays down until the climb ends by itself at the top; after that the avatar should stand
    // on the roof at height 3.
    ASSERT_TRUE(game.RunUntil([&] { return !Me().IsClimbing(); }));
    me->KeyUp(Key::W);
    game.Run(3);
    EXPECT_NEAR(Me().Position().y, 3, 0.15);
    EXPECT_FALSE(me->CopyOnServer().IsClimbing());
    EXPECT_LT(Distance(me->CopyOnServer().Position(), Me().Position()), 0.6);
}

TEST_P(PlayedTest, CraftsAnAxeFellsATreeAndBuildsAWallThatLasts) {
    Start(R"({
        "Stick#1": {"extends": "templates/items/stick", "position": [-2, 0, 1]},
        "Stick#2": {"extends": "templates/items/stick", "position": [-4, 0, 1]},
        "Flint": {"extends": "templates/items/flint", "position": [-3, 0, -1]},
        "Oak": {"extends": "templates/nature/oak", "position": [3, 0, 3]},
        "Boulder": {"extends": "templates/nature/boulder", "position": [-2, 0, 6]}})");
    PickUpEverything();
    Me().Crafting().StartCraftingOrBuilding(ItemData::Get("axe"));
    ASSERT_TRUE(game.RunUntil([&] { return me->Count("axe") == 1; }));
    EXPECT_EQ(me->Count("stick") + me->Count("flint"), 0);
    const int axe = me->SlotOf("axe").slot;
    Me().Inventory().EquipItem(axe);
    game.Run(2);
    EXPECT_TRUE(me->CopyOn(companion->device).Inventory().GetEquippedWeaponMesh());

    me->TapOn({3, 1, 3});
    ASSERT_TRUE(game.RunUntil([&] { return Me().IsAttacking() && Pose(Me()) == "Attack"; }));
    // The tree is looked for on the player's own device, because Find uses the current scene.
    ASSERT_TRUE(game.RunUntil([&] { return me->device([] { return !Find("Oak"); }); }));
    PickUpEverything();
    const int wood = me->Count("wood");
    ASSERT_GE(wood, 2);
    EXPECT_GT(Me().Attributes().GetXP("gathering"), 0);

    me->PlaceAt({});
    Me().Crafting().StartCraftingOrBuilding(ConstructionData::Get("wall"));
    // The boulder occupies this spot, so the tap must neither place the wall nor leave build mode,
    // and the wood stays unspent.
    me->TapOn({-2, 0, 6});
    game.Run(3);
    EXPECT_TRUE(Me().Crafting().IsBuildMode());
    EXPECT_FALSE(Me().Crafting().ClickedBuild());
    EXPECT_EQ(me->Count("wood"), wood);

    const Vec3 spot{-6, 0, -2};
    me->TapOn(spot);
    game.Run(8);
    EXPECT_EQ(me->Count("wood"), wood - 2);
    test::ExpectPeersAgree(game);

    game.SaveAndReload();
    game.Run(2);
    EXPECT_EQ(me->Count("wood"), wood - 2);
    // After the reload the felled oak may be missing from the scene or be there unspawned; both
    // count as gone.
    EXPECT_FALSE(Find("Oak") && Find("Oak")->Require<Selectable>().IsSpawned());
    EXPECT_EQ(Count("wall"), 1);
    EXPECT_TRUE(Construction::GetNearest(spot, 0.1f));
}

TEST_P(PlayedTest, ABuildThatTakesTimeLandsOnItsSpotOrCostsNothing) {
    game.WriteAsset("data/constructions/slow_wall",
                    R"({"extends": "data/constructions/wall", "craft_duration": 2})");
    game.WriteAsset("data/items/wall_kit",
                    R"({"extends": "data/items/wood", "build_data": "data/constructions/slow_wall",
                                              "durability_type": "UsageCount", "durability": 7})");
    Start();
    me->Give("wall_kit", 2);
    const Vec3 spot{-5, 0, 2};
    // The slot is looked up anew for each attempt. The lambda returns once crafting has begun,
    // which is after the walk to the spot.
    const auto start_building = [&] {
        const InventorySlot kit = me->SlotOf("wall_kit");
        Me().Crafting().BuildModeFromItem(kit);
        me->TapOn(spot);
        return game.RunUntil([&] { return Me().Crafting().IsCrafting(); });
    };

    ASSERT_TRUE(start_building());
    // Half a second into a build of 2 seconds the player cancels. The 4 seconds that follow are
    // enough for a build that was not really stopped to finish and use up a kit.
    game.Run(0.5);
    me->Press(Key::Backspace);
    game.Run(4);
    EXPECT_EQ(me->Count("wall_kit"), 2);
    // The result is not needed: the call makes the server's world current, and the next line
    // counts the constructions there.
    me->CopyOnServer();
    EXPECT_TRUE(Construction::GetAll().empty());

    ASSERT_TRUE(start_building());
    // The same key pressed by the companion must not cancel the player's build.
    companion->Press(Key::Backspace);
    game.Run(5);
    EXPECT_EQ(me->Count("wall_kit"), 1);
    me->CopyOnServer();
    EXPECT_EQ(Construction::GetAll().Count(), 1);
    const Construction* wall = Construction::GetNearest(spot, 0.1f);
    ASSERT_TRUE(wall);
    // The kit's durability of 7 has to pass on to the wall built from it.
    EXPECT_EQ(wall->GetSData()->durability, 7);
}

TEST_P(PlayedTest, ShootsUntilALevelIsGained) {
    Start(R"({"Dummy": {"position": [0, 0, 4], "components": {
        "SNetworkObject": {}, "UniqueID": {"unique_id": "dummy"}, "Selectable": {},
        "BoxCollider": {"center": [0, 0.5, 0]},
        "Destructible": {"hp": 1, "attack_melee_only": false, "xp": 60, "xp_type": "hunting"}}}})");
    me->Equip("bow");
    me->Give("arrow", 3);
    me->Press(Key::LeftShift);
    ASSERT_TRUE(game.RunUntil([&] { return Me().Attributes().GetLevel("hunting") == 2; }));
    game.Run(3);
    EXPECT_LT(Me().Position().Length(), 0.5) << "it was within bowshot";
    EXPECT_LT(me->Count("arrow"), 3);
    // Exactly 60, the xp of one dummy: the kill is rewarded once, though several peers see it.
    EXPECT_EQ(Me().Attributes().GetXP("hunting"), 60);
    EXPECT_TRUE(Me().Crafting().HasLearnt("boots"));
}

TEST_P(PlayedTest, EatsStarvesDiesAndIsRevivedByAFriend) {
    Start();
    me->Give("berries", 2);
    // Attributes are set on the server's copy, from which they reach the player's own device.
    me->CopyOnServer().Attributes().SetAttribute(AttributeType::Hunger, 10);
    game.Run(2);
    const InventorySlot berries = me->SlotOf("berries");
    Me().DoAction(&engine::Load<SAction>("data/actions/eat"), berries);
    game.Run(3);
    EXPECT_EQ(me->Count("berries"), 1);
    // The tolerance of 1 leaves room for the hunger that drains while the game runs.
    EXPECT_NEAR(Me().Attributes().GetAttributeValue(AttributeType::Hunger),
                10 + berries.GetItem()->eat_hunger, 1);

    me->CopyOnServer().Attributes().SetAttribute(AttributeType::Hunger, 0);
    me->CopyOnServer().Attributes().SetAttribute(AttributeType::Health, 2);
    ASSERT_TRUE(game.RunUntil([&] { return Me().IsDead(); }));
    me->HoldKey(Key::W, 1);
    EXPECT_LT(Me().Position().Length(), 0.1);

    // This guest joins after the death, so it can show the pose only from the state it is sent,
    // not from having seen the event.
    test::Player latecomer(game, game.Join());
    game.Run(3);
    EXPECT_EQ(Pose(me->CopyOn(latecomer.device)), "Death");

    // The body must be the companion's own copy, as the action is started on that device.
    Selectable& body = *me->CopyOn(companion->device).Object().FindInChildren<Selectable>();
    (*companion)->DoAction(body.GetAction(0), &body);
    ASSERT_TRUE(game.RunUntil([&] { return !Me().IsDead(); }));
    game.Run(3);
    EXPECT_NEAR(Me().Attributes().GetAttributeValue(AttributeType::Health), 50, 1);
    EXPECT_EQ(Pose(Me()), "Idle");
}

TEST_P(PlayedTest, APausePanelSilencesOnlyItsOwnPlayer) {
    Start(R"({"Flint": {"extends": "templates/items/flint", "position": [-3, 0, 2]}})");
    // The host's handle in Start was local, so the first device is wrapped again. In the host's
    // seat it is the player itself, and the companion opens the panel instead.
    test::Player host(game, *game.All().front());
    test::Player& other = GetParam() == Seat::Host ? *companion : host;
    other.Press(Key::Escape);
    game.Run(1);
    ASSERT_FALSE(other->IsControlsEnabled());

    PickUpEverything();
    game.Run(2);
    EXPECT_EQ(me->Count("flint"), 1);
}

TEST_P(PlayedTest, OneUseIsOneUseOnEveryPeer) {
    Start(
        R"({"Bell": {"position": [0, 0, 4], "components": {"SNetworkObject": {}, "BoxCollider": {}, "Selectable": {}}}})");
    std::vector<int> rings(game.All().size());
    for (size_t i = 0; i < rings.size(); ++i) {
        // Use makes this peer's device current, so that Find returns its own bell. The index is
        // captured by value to tie the handler to that peer's counter.
        game.All()[i]->Use();
        Find("Bell")->Require<Selectable>().onUse.Subscribe(
            [&rings, i](PlayerCharacter&) { ++rings[i]; });
    }
    const auto expect_rings = [&](int count) {
        // Four seconds give a late or repeated ring time to arrive, so the count must be exact on
        // each peer.
        game.Run(4);
        EXPECT_EQ(rings, std::vector(rings.size(), count));
    };

    // A walk to it that the player gives up, only to stroll past it.
    me->TapOn({0, 0.4f, 4});
    // The key takes over from the walk to the bell. Though W leads towards it, the abandoned use
    // must not ring it.
    me->HoldKey(Key::W, 1);
    expect_rings(0);
    me->TapOn({0, 0.4f, 4});
    expect_rings(1);
    me->Press(Key::Space);
    expect_rings(2);
}

}  // namespace
}  // namespace Thistlewake
