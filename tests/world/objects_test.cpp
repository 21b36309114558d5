/*
 * Tests how objects in the world are hurt, destroyed, regrown, picked up, found and drawn, for a
 * host and a guest that must agree. A test usually describes its scene as JSON, acts through
 * direct calls, runs the game and repeats its checks on both peers, often once more after
 * Reload(). A reload replaces the objects, so pointers taken before it must be looked up again,
 * while uids and saved numbers carry over. Templates written with WriteAsset have to exist before
 * Start loads a scene that names them.
 */
#include "core/data/group_data.h"
#include "core/save/save_data.h"
#include "core/the_game.h"
#include "engine/assets/object_template.h"
#include "engine/graphics/mesh_renderer.h"
#include "net/the_network.h"
#include "player/items/player_character_inventory.h"
#include "player/survival/player_character_attribute.h"
#include "world/effects/item_anim_fx.h"
#include "world/equipment/equip_item.h"
#include "world/equipment/projectile.h"
#include "world/objects/destructible.h"
#include "world/objects/selectable.h"
#include "world/objects/spawnable.h"
#include "world_fixture.h"

namespace Thistlewake {
namespace {

using engine::Vec3;
using WorldObjects = test::WorldTest;

std::vector<Spawnable*> AllOf(std::string_view spawn_id) {
    return Spawnable::GetAllOf(SpawnData::Get(spawn_id));
}

TEST_F(WorldObjects, AFelledTreeLeavesLootAndAStumpThatOutlastASave) {
    Start(R"({"Pine": {"extends": "templates/nature/pine"},
              "Far": {"extends": "templates/nature/pine", "position": [-50, 0, 50]}})");
    guest->PlaceAt({0, 0, -20});
    host->device.Use();
    Named<Destructible>("Pine")->TakeDamage(1000);
    game.Run(3);
    EXPECT_EQ((*host)->Attributes().GetXP("gathering"), 10);
    EXPECT_EQ(guest->CopyOnServer().Attributes().GetXP("gathering"), 0) << "just out of range";

    // Finding the stump by this uid after the reload shows that it is the same object restored and
    // not a new one.
    const std::string stump_uid = AllOf("stump").at(0)->GetUID();
    const auto check = [&] {
        EXPECT_EQ(AllOf("pine").size(), 1u);
        EXPECT_EQ(Lying("wood"), 3);
        EXPECT_TRUE(Spawnable::GetByUID(stump_uid));
    };
    OnBoth(check);
    Reload();
    OnBoth(check);

    // Nobody is near the other, so that no action can reach it.
    Spawnable::GetByUID(stump_uid)->Require<Destructible>().KillNoLoot();
    Named<Destructible>("Far")->KillNoLoot();
    game.Run(2);
    Reload();
    OnBoth([&] {
        EXPECT_TRUE(Spawnable::GetAll().empty());
        EXPECT_EQ(Lying("wood"), 3);
    });
}

TEST_F(WorldObjects, WoundsGetThroughArmourAreSavedAndHeal) {
    Start(R"({"Rock": {"extends": "templates/nature/rock", "position": [3, 0, 1],
                       "components": {"Destructible": {"hp": 50, "armor": 8, "hp_regen": 1}}}})");
    Destructible* rock = Named<Destructible>("Rock");
    // Armour is subtracted, but a hit costs at least 1: 3 against 8 takes 50 to 49, and 28 against
    // 8 later takes 20 more, to 29.
    rock->TakeDamage(3);
    EXPECT_EQ(rock->hp, 49);
    game.Step(5);
    // A hit moves the rock out of place for a moment. The second hit comes while it is displaced,
    // and the rock must still return to its first position, not to the displaced one.
    EXPECT_NE(rock->Position(), Vec3(3, 0, 1));
    rock->TakeDamage(28);
    game.Run(1);
    EXPECT_LT(Distance(rock->Position(), {3, 0, 1}), 1e-4f) << "hits must not walk it away";

    Reload();
    OnBoth([] {
        EXPECT_EQ(Named<Destructible>("Rock")->hp, 29);
        EXPECT_EQ(Named<Destructible>("Rock")->GetMaxHP(), 50);
    });
    rock = Named<Destructible>("Rock");
    // Real seconds for one hour of game time, in which hp_regen gives back 1 point, from 29 to 30.
    game.Run(1 / TheGame::Get()->GetGameTimeSpeedPerSec());
    EXPECT_EQ(rock->hp, 30);
    rock->Heal(100);
    EXPECT_EQ(rock->hp, 50);

    guest->device([] { Named<Destructible>("Rock")->TakeDamage(1000); });
    game.Run(2);
    OnBoth([] { EXPECT_FALSE(Named<Destructible>("Rock")->IsDead()) << "the host decides"; });
}

TEST_F(WorldObjects, WhoMayAttackDependsOnTeamAndTool) {
    game.WriteAsset("data/items/saw", R"({"extends": "data/items/axe",
                                          "required_item": "data/groups/tree"})");
    Start(R"({"Tree": "templates/nature/oak", "Herb": "templates/nature/reeds",
              "Wall": "templates/constructions/wall",
              "Dummy": {"extends": "templates/nature/rock",
                        "components": {"Destructible": {"required_item": null}}},
              "Friend": {"extends": "templates/nature/rock", "components":
                         {"Destructible": {"required_item": null, "target_team": "Ally"}}}})");
    // Bare hands come first because the loop equips tools and never takes one off. The expected
    // names follow the order of the inner loop, with a space after each. Herb and Friend are in no
    // list.
    const std::pair<std::string, std::string> cases[] = {
        {"", "Dummy "}, {"axe", "Tree Dummy "}, {"hammer", "Wall Dummy "}, {"saw", "Tree "}};
    for (const auto& [tool, expected] : cases) {
        if (!tool.empty()) host->Equip(tool);
        std::string targets;
        for (const std::string name : {"Tree", "Herb", "Wall", "Dummy", "Friend"}) {
            if (Named<Destructible>(name)->CanBeAttacked(host->Avatar())) targets += name + " ";
        }
        EXPECT_EQ(targets, expected) << tool;
    }
}

TEST_F(WorldObjects, ADeathSpillsTheStorageAndCountsAtOnceThoughTheBodyLingers) {
    Start(R"({"Crate": {"extends": "templates/nature/rock", "components": {"Destructible": {
        "destroy_delay": 20,
        "loots": [null, {"class": "LootData", "item": "data/items/bone", "probability": 0},
                  {"class": "LootData", "item": "data/items/hide", "quantity": 4}]}}}})");
    Destructible& crate = *Named<Destructible>("Crate");
    // Storage is keyed by the uid of the crate, so this axe belongs to it and has to be spilled
    // with its own uid and its durability of 7.
    InventoryData::Get(InventoryType::Storage, crate.GetUID())->AddItem("axe", 1, 7, "old_axe");
    crate.Kill();
    // The second call must change nothing; a repeated death would drop 8 hides.
    crate.Kill();
    game.Run(2);
    OnBoth([] {
        EXPECT_TRUE(Named<Destructible>("Crate")->IsDead());
        EXPECT_EQ(Lying("hide"), 4);
    });

    // Only 2 of the delay of 20 have passed, so the dead body still stands on both peers; the
    // reload drops the body but not the loot.
    Reload();
    OnBoth([] {
        EXPECT_FALSE(Named<Destructible>("Crate"));
        EXPECT_EQ(Lying("bone"), 0);
        EXPECT_EQ(Lying("hide"), 4);
        ASSERT_TRUE(Item::GetByUID("old_axe"));
        EXPECT_EQ(Item::GetByUID("old_axe")->GetSData()->durability, 7);
    });
}

TEST_F(WorldObjects, ARespawnIsKeptAcrossASaveAndComesOnce) {
    Start(R"({"Rock": {"extends": "templates/nature/rock", "position": [4, 0, 2], "components": {
        "Regrowth": null, "Destructible": {"is_respawn": true, "spawn_data": "data/spawns/boulder",
                                           "respawn_interval": 28, "destroy_delay": 2}}}})");
    Named<Destructible>("Rock")->KillNoLoot();
    // Long enough for the body to go after its delay of 2, but short of the 28 for the respawn,
    // which the save must carry through the reload.
    game.Run(5);
    OnBoth([] { EXPECT_TRUE(Spawnable::GetAll().empty()); });
    Reload();
    EXPECT_TRUE(Spawnable::GetAll().empty());
    game.Run(30);
    OnBoth([] {
        ASSERT_EQ(AllOf("boulder").size(), 1u);
        EXPECT_EQ(AllOf("boulder")[0]->Position(), Vec3(4, 0, 2));
    });
    test::ExpectPeersAgree(game);
}

TEST_F(WorldObjects, RegrowthNeedsRoomAndGroundAndTime) {
    game.WriteAsset("templates/sure_birch", R"({"extends": "templates/nature/birch", "components":
        {"Regrowth": {"range": 6, "max": 2, "probability": 1, "duration": 5}}})");
    Start(R"({"Crowded": "templates/sure_birch",
              "Last": {"extends": "templates/sure_birch", "position": [2, 0, 0]},
              "Adrift": {"extends": "templates/sure_birch", "position": [80, 0, 0]}})");
    const auto fell = [&](std::string_view name) {
        Named<Destructible>(name)->KillNoLoot();
        game.Run(1);
        return SaveData::Get()->world_regrowth.size();
    };
    // The order matters: Crowded falls while Last still stands 2 away, within the range of 6, and
    // gets no regrowth; Last then falls with no neighbour and gets one. Adrift, far out at x = 80,
    // gets none.
    EXPECT_EQ(fell("Adrift"), 0u);
    EXPECT_EQ(fell("Crowded"), 0u);
    EXPECT_EQ(fell("Last"), 1u);

    Reload();
    // 4 of the duration of 5 bring no tree and 1 more does, so the wait goes on across the reload.
    TheGame::Get()->SkipTime(4);
    EXPECT_TRUE(AllOf("birch").empty());
    TheGame::Get()->SkipTime(1);
    game.Run(2);
    EXPECT_TRUE(SaveData::Get()->world_regrowth.empty());
    OnBoth([] {
        ASSERT_EQ(AllOf("birch").size(), 1u);
        EXPECT_LE(Distance(AllOf("birch")[0]->Position(), {2, 0, 0}), 6);
    });
}

TEST_F(WorldObjects, WhatSpreadsWhileItStandsStopsAtItsCap) {
    game.WriteAsset("templates/mother_birch", R"({"extends": "templates/nature/birch", "components":
        {"Regrowth": {"type": "OnCreate", "range": 6, "max": 2, "probability": 1, "duration": 1}}})");
    Start(R"({"Alone": "templates/mother_birch",
              "Twin": {"extends": "templates/mother_birch", "position": [20, 0, 0]},
              "OtherTwin": {"extends": "templates/mother_birch", "position": [22, 0, 0]}})");
    TheGame::Get()->SkipTime(2);
    game.Run(2);
    // Alone gains one neighbour and reaches its cap of 2; the twins, 2 apart, are at the cap from
    // the start. That makes 3 + 1 = 4, though there was time for a second round.
    EXPECT_EQ(AllOf("birch").size(), 4u);
}

TEST_F(WorldObjects, ItemsSettleSpoilAndAreEatenOrTakenForGood) {
    Start(R"({"Flint": {"extends": "templates/items/flint", "position": [2, 0, -5]}})");
    const auto drop = [](std::string_view id, Vec3 pos, int quantity) {
        return engine::Ref(*Item::Create(ItemData::Get(id), pos, quantity));
    };
    // The meat starts 10 above the ground and the berries 2 below it, and both end at height 0.
    // The fiber at height 25 stays where it is.
    const auto meat = drop("meat", {0, 10, 0}, 3);
    const auto buried = drop("berries", {1, -2, 0}, 1);
    const auto adrift = drop("fiber", {0, 25, 0}, 2);
    EXPECT_FALSE(guest->device([] { return Item::Create(ItemData::Get("wood"), {}); }));
    guest->device.Use();
    (*guest)->Interact(*Named<Selectable>("Flint"));
    host->device.Use();
    game.Run(4);
    EXPECT_NEAR(meat->Position().y, 0, 0.01);
    EXPECT_NEAR(buried->Position().y, 0, 0.01);
    EXPECT_EQ(adrift->Position().y, 25);
    OnBoth([] { EXPECT_EQ(Lying("meat"), 3); });

    // Eats one of the 2 pieces of fiber, so 1 has to remain after the reload.
    adrift->EatItem();
    TheGame::Get()->SkipTime(61);
    Reload();
    EXPECT_EQ(guest->Count("flint"), 1);
    OnBoth([] {
        EXPECT_FALSE(Named<Item>("Flint"));
        EXPECT_EQ(Lying("meat") + Lying("berries"), 0);
        EXPECT_EQ(Lying("rot"), 3);
        EXPECT_EQ(Lying("fiber"), 1);
    });
}

TEST_F(WorldObjects, WhatOnlyTheHostRemovedStaysGoneWhenTheSceneComesBack) {
    Start(R"({"Carrot": {"extends": "templates/items/carrot", "position": [6, 0, 6]}})");
    host->device.Use();
    // The scene describes this carrot, so a restart would build it again unless its removal is
    // remembered.
    Named<Item>("Carrot")->EatItem();
    game.Run(1);
    Tarnwire::TheNetwork::Get()->RestartScene();
    game.Run(1);
    game.WaitUntilReady();
    game.Run(2);
    OnBoth([] { EXPECT_TRUE(Item::GetAll().empty()); });
}

TEST_F(WorldObjects, TwoStacksOfOneUidBothOutlastASave) {
    Start();
    // Two stacks of 5 share a uid. A save that kept one entry for each uid would lose a stack and
    // leave 5.
    for (const float x : {1.f, 2.f}) Item::Create(ItemData::Get("wood"), {x, 0, 0}, 5, 0, "twin");
    Reload();
    EXPECT_EQ(Lying("wood"), 10);
}

TEST_F(WorldObjects, AnItemThatCollectsItselfGoesToTheNearestPlayerOnce) {
    Start(R"({"Wood": {"extends": "templates/items/wood", "position": [20, 0, 0],
                       "components": {"Item": {"auto_collect_range": 3, "quantity": 2}}}})");
    EXPECT_EQ(Lying("wood"), 2);
    // Both places are 2 from the wood, inside its range of 3. The guest is put there first and has
    // to get both pieces, with none copied to the host or left lying.
    guest->PlaceAt({20, 0, -2});
    host->PlaceAt({20, 0, 2});
    test::ExpectPeersAgree(game);
    EXPECT_EQ(guest->Count("wood"), 2);
    EXPECT_EQ(host->Count("wood") + Lying("wood"), 0);
}

TEST_F(WorldObjects, QueriesSeeOnlyWhatIsSpawnedAndPutSurfacesLast) {
    Start(R"({"Pond": {"extends": "templates/things/base", "position": [-5, 0, 0], "components": {
                  "BoxCollider": {"size": [8, 1, 8], "is_trigger": true},
                  "Selectable": {"type": "InteractSurface", "groups": ["data/groups/water"],
                                 "actions": ["data/actions/drink_pond"]}}},
              "Stick": {"extends": "templates/items/stick", "position": [2.5, 0, 0]},
              "Far": {"extends": "templates/nature/oak", "position": [0, 0, 55]}})");
    const auto nearest = [](std::string group, float range = 999) {
        return Selectable::GetNearestGroup(&engine::Load<GroupData>("data/groups/" + group), {},
                                           range);
    };
    OnBoth([&] {
        Selectable* pond = Named<Selectable>("Pond");
        // The box is 8 wide around x = -5, so it reaches from -9 to -1 and its nearest edge is 1
        // from the origin.
        EXPECT_EQ(pond->GetClosestInteractPoint({}), Vec3(-1, 0, 0));
        // From the origin the stick at 2.5 wins although the water's edge is nearer. From the edge
        // itself the pond wins, with the stick 3.5 away.
        EXPECT_EQ(Selectable::GetNearestAutoInteract({}, 5), Named<Selectable>("Stick"));
        EXPECT_EQ(Selectable::GetNearestAutoInteract({-1, 0, 0}, 5), pond);
        // The pond counts as 2 away here, though its edge is at 1, and the range is exclusive.
        EXPECT_EQ(nearest("water", 2.01f), pond);
        EXPECT_FALSE(nearest("water", 2));
        EXPECT_FALSE(nearest("tree"));
    });
    // The oak at z = 55 was not found even with a range of 999. With the guest at z = 30, 25 away
    // from it, both peers have to find it.
    guest->PlaceAt({0, 0, 30});
    game.Run(2);
    OnBoth([&] { EXPECT_EQ(nearest("tree"), Named<Selectable>("Far")); });
}

TEST_F(WorldObjects, AnOutlineIsMadeByTheFirstHoverAndOnlyOnce) {
    Start(R"({"Oak": "templates/nature/oak"})");
    Selectable& oak = *Named<Selectable>("Oak");
    const auto shown = [&] {
        // Counts the meshes: 1 for the plain oak, 2 with the outline. Another outline made by the
        // second hover would give 3.
        return oak.Object().FindAllInChildren<engine::MeshRenderer>().size();
    };
    EXPECT_FALSE(oak.outline);
    for (int i = 0; i < 2; ++i) {
        oak.SetHover(true);
        EXPECT_EQ(shown(), 2u);
        oak.SetHover(false);
        EXPECT_EQ(shown(), 1u);
    }
}

TEST_F(WorldObjects, AnArrowBendsOntoItsCourseAndPassesWhatItCannotHurt) {
    Start(R"({"Oak": {"extends": "templates/nature/oak", "position": [1.25, 0, 5]},
              "Butt": {"extends": "templates/nature/oak", "position": [1.25, 0, 9],
                       "components": {"Destructible": {"attack_melee_only": false}}}})");
    const auto& source = engine::Load<engine::ObjectTemplate>("templates/projectiles/arrow");
    const engine::Ref arrow = engine::Instantiate(source, {0, 1, 0}).Require<Projectile>();
    arrow->dir = Vec3::Forward();
    arrow->damage = 12;
    // Both trees stand at x = 1.25 and the arrow starts at 0, so it has to bend to reach them. It
    // passes the oak unspent and takes 12 off the one behind: 100 - 12 = 88.
    arrow->SetInitialCurve(Vec3::Right(), 2);
    game.Run(1);
    EXPECT_FALSE(arrow);
    EXPECT_EQ(Named<Destructible>("Oak")->hp, 100);
    EXPECT_EQ(Named<Destructible>("Butt")->hp, 88);
}

TEST_F(WorldObjects, AnEquippedModelFollowsItsAttachPointsAndEndsWithThem) {
    Start();
    const auto attach = [](Vec3 pos) {
        auto& point = engine::NewObject("Foot").Add<EquipAttach>();
        point.Object().SetPosition(pos);
        return engine::Ref(point);
    };
    const engine::Ref boots =
        engine::Instantiate(*ItemData::Get("boots")->equipped_prefab).Require<EquipItem>();
    // One point serves as the main target and as the left foot; its scale of 2 goes to the whole
    // model, and its destruction ends the boots.
    boots->target = boots->target_left = attach({1, 0, 0});
    boots->target_right = attach({2, 0, 0});
    boots->target->scale = 2;
    game.Step(5);
    EXPECT_EQ(boots->Object().LocalScale(), Vec3::One() * 2);
    EXPECT_EQ(boots->child_left->Position(), Vec3(1, 0, 0));
    EXPECT_EQ(boots->child_right->Position(), Vec3(2, 0, 0));
    boots->target->Object().Destroy();
    game.Step(2);
    EXPECT_FALSE(boots);
}

TEST_F(WorldObjects, AWateringCanSpraysDuringItsOwnAnimationOnly) {
    Start();
    host->Equip("watering_can");
    game.Step(3);
    const auto& effect =
        (*host)->Inventory().GetEquippedItemMesh(EquipSlot::Hand)->Require<ItemAnimFX>();
    (*host)->TriggerAnim("Dig", {}, 1);
    // Another animation must leave the spray off. The Water one lasts 1, so the spray is on at 0.9
    // and off at 1.1.
    EXPECT_FALSE(effect.fx->IsActiveSelf());
    (*host)->TriggerAnim("Water", {}, 1);
    game.Run(0.9);
    EXPECT_TRUE(effect.fx->IsActiveSelf());
    game.Run(0.2);
    EXPECT_FALSE(effect.fx->IsActiveSelf());
}

}  // namespace
}  // namespace Thistlewake
