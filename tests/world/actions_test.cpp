/*
 * Lets a guest carry out actions on items and world objects, then reads the outcome from the
 * host's copy of that guest. Do and Merge start an action on the guest's device and run the game
 * so that the request can reach the host; Held and StackOf then read the host's inventory. Results
 * that other players can see, such as items on the ground, are checked on both peers. Some tests
 * first set values directly on the host to get a known starting point.
 */
#include "core/data/player_choice_data.h"
#include "core/save/save_data.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "player/survival/player_character_attribute.h"
#include "world/actions/s_action.h"
#include "world/building/construction.h"
#include "world/objects/destructible.h"
#include "world/objects/selectable.h"
#include "world_fixture.h"

namespace Thistlewake {
namespace {

/// The guest acts, and the host is asked what came of it.
class Actions : public test::WorldTest {
protected:
    template <class T = SAction>
    const T* Action(std::string_view id) {
        // Selects the guest's device before loading, so the action belongs to the peer that will
        // perform it. Later lookups in the same test rely on this too.
        guest->device.Use();
        return &engine::Load<T>("data/actions/" + std::string(id));
    }

    void Do(std::string_view action, std::string_view item) {
        (*guest)->DoAction(Action(action), guest->SlotOf(item));
        game.Run(2);
    }

    // The order of the items matters: first the one whose action it is, then the one it is used
    // on, as in hammer and then axe.
    void Merge(std::string_view action, std::string_view item, std::string_view other) {
        (*guest)->DoAction(Action<MAction>(action), guest->SlotOf(item), guest->SlotOf(other));
        game.Run(2);
    }

    PlayerCharacter& Truth() { return guest->CopyOnServer(); }
    // Adds up the item over the whole inventory, unlike StackOf, which reads a single stack. After
    // 5 berries are split, Held still gives 5 while StackOf gives 3.
    int Held(std::string_view item_id) {
        const PlayerCharacter& truth = Truth();
        return truth.Inventory().CountItem(ItemData::Get(item_id));
    }
    InventoryItemData& StackOf(std::string_view item_id) {
        // The slot number is found on the guest and then used in the host's inventory, so both
        // must hold the same layout by now. The item has to be there, because the result is
        // dereferenced. Writing through the returned reference changes the host's data.
        const int slot = guest->SlotOf(item_id).slot;
        return *Truth().GetInventoryData()->GetInventoryItem(slot);
    }

    void TearDown() override { test::ExpectPeersAgree(game); }
};

TEST_F(Actions, SplitEatAndDropEachHappenOnce) {
    Start();
    guest->Give("berries", 5);
    Do("split", "berries");
    EXPECT_EQ(StackOf("berries").quantity, 3);
    EXPECT_EQ(Held("berries"), 5);

    Truth().Attributes().SetAttribute(AttributeType::Hunger, 50);
    Do("eat", "berries");
    // Eating adds 8 to the 50 set above. The tolerance leaves room for the value drifting while
    // the game runs.
    EXPECT_NEAR(Truth().Attributes().GetAttributeValue(AttributeType::Hunger), 58, 0.5);

    Do("drop", "berries");
    // The first stack held 3, one was eaten, and the drop took the remaining 2. What is left is
    // the other half of the split.
    EXPECT_EQ(Held("berries"), 2);
    OnBoth([] { EXPECT_EQ(Lying("berries"), 2); });

    guest->Give("wood");
    Do("split", "wood");
    // A stack of one cannot be split and must come through unchanged.
    EXPECT_EQ(StackOf("wood").quantity, 1);
}

TEST_F(Actions, EquipPutsOnAndTakesOff) {
    Start();
    guest->Give("straw_hat");
    // One action works both ways: given a pocket it puts the hat on, given the equipment slot it
    // takes the hat off.
    Do("equip", "straw_hat");
    EXPECT_TRUE(Truth().EquipData()->HasEquippedItem(EquipSlot::Head));
    (*guest)->DoAction(Action("equip"), {(*guest)->EquipData(), static_cast<int>(EquipSlot::Head)});
    game.Run(2);
    EXPECT_FALSE(Truth().EquipData()->HasEquippedItem(EquipSlot::Head));
    EXPECT_EQ(Held("straw_hat"), 1);
}

TEST_F(Actions, APumpkinIsCutOnABladeOnly) {
    Start();
    for (const char* id : {"pumpkin", "axe", "flint"}) guest->Give(id);
    // Flint is no blade, so the pumpkin must not be used up.
    Merge("slice_pumpkin", "pumpkin", "flint");
    EXPECT_EQ(Held("pumpkin"), 1);
    Merge("slice_pumpkin", "pumpkin", "axe");
    EXPECT_EQ(Held("pumpkin"), 0);
    EXPECT_EQ(Held("pumpkin_slice"), 1);
    EXPECT_EQ(Held("axe"), 1);
}

TEST_F(Actions, ATreasureOpensIntoCoinsThatATapTurnsToGold) {
    Start();
    guest->Give("treasure", 2);
    Do("open_treasure", "treasure");
    const int coins = Held("coin");
    // Read before the coins are tapped, because the last check needs the amount from before.
    const int gold = Truth().GetSData()->gold;
    // The yield is one of two amounts, so the test keeps the count it got and expects one gold for
    // each coin: 20 coins raise the gold by 20.
    EXPECT_TRUE(coins == 20 || coins == 50) << coins;
    EXPECT_EQ(Held("treasure"), 1);

    (*guest)->DoClickAction(Action<AAction>("pocket_coins"), guest->SlotOf("coin"));
    game.Run(2);
    EXPECT_EQ(Held("coin"), 0);
    EXPECT_EQ(Truth().GetSData()->gold, gold + coins);
}

TEST_F(Actions, AScrollIsSpentOnlyWhenItTeachesSomething) {
    Start();
    for (int i = 0; i < 2; ++i) {
        guest->Give("scroll");
        Do("learn_smithing", "scroll");
        // In the first round the scroll teaches and is used up, leaving 0. In the second the
        // recipe is already known, so the new scroll stays and 1 is left.
        EXPECT_EQ(Held("scroll"), i);
        EXPECT_TRUE(Truth().Crafting().HasLearnt("sword"));
    }
}

TEST_F(Actions, AHammerMendsToolsAndBuildingsUpToNew) {
    Start(R"({"Wall": {"extends": "templates/constructions/wall", "position": [2, 0, -7]}})");
    for (const char* id : {"hammer", "axe", "berries"}) guest->Give(id);
    const float uses = StackOf("hammer").durability;
    StackOf("axe").durability = 60;
    Merge("repair", "hammer", "axe");
    // One repair gives 25: 60 becomes 85, and the next stops at 100 instead of reaching 110.
    EXPECT_EQ(StackOf("axe").durability, 85);
    Merge("repair", "hammer", "axe");
    EXPECT_EQ(StackOf("axe").durability, 100);
    Merge("repair", "hammer", "berries");
    // Only the two repairs of the axe cost a use. Berries cannot be mended, so that attempt is
    // free.
    EXPECT_EQ(StackOf("hammer").durability, uses - 2);

    OnBoth([] { Named<Destructible>("Wall")->TakeDamage(63); });
    // With no second item given, the hammer works on the damaged wall and spends its third use.
    Do("repair", "hammer");
    EXPECT_EQ(StackOf("hammer").durability, uses - 3);
    Reload();
    OnBoth([] { EXPECT_EQ(Named<Destructible>("Wall")->hp, 62); });

    // A kit that is put away during the act mends nothing.
    (*guest)->DoAction(Action<MAction>("repair"), guest->SlotOf("hammer"), guest->SlotOf("axe"));
    (*guest)->Inventory().DropItem(guest->SlotOf("hammer").slot);
    // Set after the repair was started and the hammer dropped. Had the repair gone through, this
    // would end at 35.
    StackOf("axe").durability = 10;
    game.Run(3);
    EXPECT_EQ(StackOf("axe").durability, 10);
}

TEST_F(Actions, APondQuenchesAndFillsBowlsWithinReach) {
    Start(R"({"Pond": {"extends": "templates/things/base", "components": {
        "Selectable": {"groups": ["data/groups/water"], "actions": ["data/actions/drink_pond"]}}}})");
    guest->Give("bowl", 2);
    Do("fill_bowl", "bowl");
    // Too far from the pond, the action must leave both bowls empty. Once the guest is moved
    // closer, one of the two is filled.
    EXPECT_EQ(Held("bowl_water"), 0);
    guest->PlaceAt({0, 0, -1.5f});
    Do("fill_bowl", "bowl");
    EXPECT_EQ(Held("bowl_water"), 1);
    EXPECT_EQ(Held("bowl"), 1);

    Truth().Attributes().SetAttribute(AttributeType::Thirst, 20);
    // Loaded on a line of its own because Action also selects the guest's device. Arguments of one
    // call have no fixed order of evaluation, so Named could otherwise look for the pond on the
    // other peer.
    const SAction* drink = Action("drink_pond");
    (*guest)->DoAction(drink, Named<Selectable>("Pond"));
    game.Run(2);
    EXPECT_NEAR(Truth().Attributes().GetAttributeValue(AttributeType::Thirst), 55, 0.5);
}

TEST_F(Actions, WhatIsJustInAGuestsReachIsInReachOnTheHost) {
    Start(R"({"Pond": {"extends": "templates/things/base", "position": [2, 0, 0],
                       "components": {"Selectable": {"groups": ["data/groups/water"]}}}})");
    guest->Give("bowl");
    guest->KeyDown(engine::Key::W);
    // Stops at the first moment the guest sees itself in range while still walking, when the
    // host's copy may lag behind. The assertion ends the test here if the pond is never reached.
    ASSERT_TRUE(game.RunUntil([&] {
        const PlayerCharacter& walker = guest->Avatar();
        return Named<Selectable>("Pond")->IsInUseRange(walker);
    }));
    (*guest)->DoAction(Action("fill_bowl"), guest->SlotOf("bowl"));
    (*guest)->DisableControls();
    (*guest)->StopMove();
    game.Run(2);
    EXPECT_EQ(Held("bowl_water"), 1);
}

TEST_F(Actions, UsingAnObjectRunsItsFirstAutomaticActionThatFits) {
    Start(R"({"Reeds": {"extends": "templates/nature/reeds", "position": [2, 0, -5], "components":
                  {"Selectable": {"actions": ["data/actions/attack", "data/actions/pick"]}}},
              "Birch": {"extends": "templates/nature/birch", "position": [5, 0, -5]}})");
    const auto use = [&](std::string_view name) {
        // Named has to find the guest's own object, so the guest's device is selected first.
        guest->device.Use();
        (*guest)->Interact(*Named<Selectable>(name));
        game.Run(6);
    };
    use("Reeds");
    // Attack comes first in the list but does not fit the reeds, so pick runs and leaves 3 fiber.
    OnBoth([] { EXPECT_EQ(Lying("fiber"), 3); });
    use("Birch");
    OnBoth([] { EXPECT_EQ(Named<Destructible>("Birch")->hp, 60); });
    guest->Equip("axe");
    use("Birch");
    OnBoth([] { EXPECT_EQ(Lying("wood"), 2); });
}

TEST_F(Actions, FruitIsPickedByHandAndLeavesItsPlantStanding) {
    Start(R"({"berries": {"extends": "templates/nature/berry_bush", "position": [2, 0, -4]},
              "apple": {"extends": "templates/nature/apple_tree", "position": [6, 0, -4]},
              "cactus_fruit": {"extends": "templates/nature/cactus", "position": [10, 0, -4]}})");
    // Each plant is named after the id of its fruit, so one string finds the object and counts the
    // harvest.
    for (const char* fruit : {"berries", "apple", "cactus_fruit"}) {
        guest->device.Use();
        (*guest)->Interact(*Named<Selectable>(fruit));
        game.Run(4);
        EXPECT_GE(Held(fruit), 2) << fruit;
        OnBoth([&] {
            // Looking the plant up again also requires that it still exists on both peers; only
            // its fruit is hidden.
            EXPECT_FALSE(Named<Selectable>(fruit)->Object().FindChild("Fruit")->IsActive());
        });
    }
}

TEST_F(Actions, AConstructionKeepsItsWearBetweenTheGroundAndThePocket) {
    // Kit and stool refer to each other, the kit through build_data and the stool through
    // take_item_data, so the item can become a building and turn back.
    game.WriteAsset("data/items/kit", R"({"extends": "data/items/wood", "durability": 9,
        "durability_type": "UsageCount", "actions": ["data/actions/build"],
        "build_data": "data/constructions/stool"})");
    game.WriteAsset("data/constructions/stool", R"({"extends": "data/constructions/workbench",
        "take_item_data": "data/items/kit",
        "construction_prefab": {"extends": "templates/constructions/workbench", "components": {
            "Construction": {"data": "data/constructions/stool"},
            "Selectable": {"actions": ["data/actions/take"]}}}})");
    Start();
    guest->Give("kit");
    // Differs from the 9 of a new kit, so a 4 later on shows that the wear was carried over and
    // not reset.
    StackOf("kit").durability = 4;
    Do("build", "kit");
    EXPECT_FALSE((*host)->Crafting().IsBuildMode());
    (*guest)->Crafting().BuildMoveAt({2, 0, -5});
    game.Run(5);
    EXPECT_EQ(Held("kit"), 0);
    ASSERT_EQ(Construction::GetAll().Count(), 1);
    EXPECT_EQ(Construction::GetAll().Find()->GetSData()->durability, 4);

    const SAction* take = Action("take");
    // Two requests in a row for the same stool must yield one kit, not two.
    for (int i = 0; i < 2; ++i) {
        (*guest)->DoAction(take, Construction::GetAll().Find()->GetSelectable());
    }
    game.Run(3);
    EXPECT_EQ(Held("kit"), 1);
    EXPECT_EQ(StackOf("kit").durability, 4);
    EXPECT_TRUE(SaveData::Get()->built_constructions.empty());
    OnBoth([] { EXPECT_TRUE(Construction::GetAll().empty()); });
}

TEST_F(Actions, CharmsWorkOnEveryPeerAndWearOff) {
    Start();
    for (const char* id : {"druid_charm", "firefly_jar", "homestone"}) guest->Give(id);
    const auto expect = [&](std::string_view shape, bool has_fireflies) {
        for (test::Device* device : {&host->device, &guest->device}) {
            EXPECT_EQ(guest->CopyOn(*device).data->id, shape);
            EXPECT_EQ(engine::Scene::Current().FindObject("fireflies") != nullptr, has_fireflies);
        }
    };
    Do("become_bramble", "druid_charm");
    // A second use while already changed must not turn the guest back.
    Do("become_bramble", "druid_charm");
    Do("free_fireflies", "firefly_jar");
    Do("go_home", "homestone");
    expect("bramble", true);
    EXPECT_LT(Truth().Position().Length(), 0.5f);
    // Long enough for both the shape and the fireflies to run out.
    game.Run(45);
    expect("bram", false);
}

}  // namespace
}  // namespace Thistlewake
