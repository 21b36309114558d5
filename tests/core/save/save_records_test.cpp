/*
 * Exercises the rules of the save records: stacks and durability, player progress, the assignment
 * of ids, and the merging of two worlds. The fixture writes its own items and levels to a
 * simulated device, so the numbers traced in the tests, such as 20 wood to a stack, come from its
 * constructor. Some tests use the free-standing chest and player, others the new world.
 * Inventories are compared as text, which covers slot, item, quantity and order at once.
 */
#include <gmock/gmock.h>

#include <climits>

#include "core/data/group_data.h"
#include "core/save/cloud_save_config.h"
#include "support/device.h"
#include "support/saves.h"

namespace Thistlewake {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// A device with a few items and levels whose numbers the designers will not change.
class SaveRecords : public testing::Test {
protected:
    SaveRecords() {
        device.WriteAsset("data/t_meal", R"({"class": "GroupData"})");
        Item("t_wood", R"("inventory_max": 20)");
        Item("t_bowl", R"("durability_type": "UsageCount", "durability": 8)");
        // Spoils after two hours and names the bowl as what remains of it.
        Item("t_soup", R"("durability_type": "Spoilage", "durability": 2,
                          "container_data": "data/t_bowl", "groups": ["data/t_meal"])");
        Item("t_torch", R"("type": "Equipment", "weapon_type": "WeaponMelee",
                           "durability_type": "UsageTime", "durability": 3)");
        Item("t_bag", R"("type": "Equipment", "bag_size": 4)");
        Level(1, 0, R"(["SpeedBoost", 1])");
        // A bonus is a type, a value and, optionally, the group it applies to. Two of the same
        // type let the tests tell the general value from the one for meals.
        Level(2, 100, R"(["SpeedBoost", 2], ["SpeedBoost", 4, "data/t_meal"], ["ArmorBoost", 8])");
    }

    // The fields are pasted into the JSON as they are, so they must be complete members without
    // outer braces. Doubled braces in the pattern come out as single ones.
    void Item(const char* id, const char* fields) {
        device.WriteAsset(engine::Format("data/{}", id),
                          engine::Format(R"({{"class": "ItemData", "id": "{}", {}}})", id, fields));
    }
    void Level(int level, int xp, const char* bonuses) {
        device.WriteAsset(engine::Format("data/t_cook{}", level),
                          engine::Format(R"({{"class": "LevelData", "id": "t_cook", "level": {},
                                              "xp_required": {}, "unlock_bonuses": [{}]}})",
                                         level, xp, bonuses));
    }
    static const GroupData* Meal() { return &engine::Load<GroupData>("data/t_meal"); }

    /// "slot:item*quantity" for each stack, in map order.
    static std::vector<std::string> Stacks(const InventoryData& inventory) {
        std::vector<std::string> stacks;
        for (const auto& [slot, stack] : inventory.items) {
            stacks.push_back(engine::Format("{}:{}*{}", slot, stack->item_id, stack->quantity));
        }
        return stacks;
    }

    // Members are initialised in the order they are declared: the device needs the set, and the
    // new game needs a device. The constructor's body writes the assets after all of them.
    test::Devices devices;
    test::Device& device = devices.Add();
    SaveData& world = *SaveData::NewGame("world");
    InventoryData chest{InventoryType::Storage, "chest"};
    PlayerCharacterData player{0};
};

TEST_F(SaveRecords, AddItemNeedsRoomForTheWholeQuantity) {
    chest.size = 3;
    chest.AddItemAt("t_wood", 1, 18, 0, "");
    // Slot 1 holds 18 of 20, so five more don't fit and go whole to the free slot 0 instead of
    // being split. The next two do fit there, 18 + 2 = 20.
    EXPECT_EQ(chest.AddItem("t_wood", 5, 0, ""), 0);
    EXPECT_EQ(chest.AddItem("t_wood", 2, 0, ""), 1);
    EXPECT_EQ(chest.AddItem("unknown", 900, 0, ""), 2);
    EXPECT_EQ(chest.AddItem("unknown", 99, 0, ""), 2);

    // The chest has three slots, all in use, and the unknown item is full at 900 + 99 = 999. Wood
    // has room for 15 in slot 0, which holds 5; 16 would make 21 and is refused with -1, as is a
    // quantity of zero.
    EXPECT_FALSE(chest.CanTakeItem("unknown", 1));
    EXPECT_TRUE(chest.CanTakeItem("t_wood", 15));
    EXPECT_EQ(chest.AddItem("t_wood", 16, 0, ""), -1);
    EXPECT_EQ(chest.AddItem("t_wood", 0, 0, ""), -1);
    chest.AddItemAt("t_bowl", 0, 1, 0, "");
    // The bowl did not displace the wood in slot 0. Slot 1 comes first because the map keeps the
    // order in which slots were filled.
    EXPECT_THAT(Stacks(chest), ElementsAre("1:t_wood*20", "0:t_wood*5", "2:unknown*999"));
}

TEST_F(SaveRecords, StacksAreReplacedAndShareTheirDurability) {
    chest.AddItemAt("t_soup", 0, 3, 20, "old");
    const auto held = chest.GetInventoryItem(0);
    // Joining stacks weighs durability by quantity: (3 * 20 + 1 * 4) / 4 = 16. The stack takes the
    // newer uid.
    chest.AddItemAt("t_soup", 0, 1, 4, "new");
    chest.RemoveItemAt(0, 2);

    // Changes put a new stack in the slot, so a pointer taken earlier still shows the old
    // quantity.
    EXPECT_EQ(held->quantity, 3);
    EXPECT_EQ(chest.GetInventoryItem(0)->durability, 16);
    EXPECT_EQ(chest.GetInventoryItem(0)->uid, "new");
    EXPECT_EQ(chest.CountItemInGroup(Meal()), 2);
    EXPECT_EQ(chest.GetFirstItemInGroup(Meal()), chest.GetInventoryItem(0));

    // Two such stacks add up to more than an int can hold, so the count has to stop at INT_MAX.
    chest.AddItemAt("t_soup", 0, INT_MAX, 1, "");
    chest.AddItemAt("t_soup", 1, INT_MAX, 1, "");
    EXPECT_EQ(chest.CountItem("t_soup"), INT_MAX) << "a peer's numbers never wrap";
}

TEST_F(SaveRecords, RemoveItemTakesFromStacksInTheirOrder) {
    chest.AddItemAt("t_wood", 7, 5, 0, "");
    chest.AddItemAt("t_bowl", 1, 1, 0, "");
    chest.AddItemAt("t_wood", 2, 4, 0, "");
    // Slot 7 was filled first, so its 5 go first and the other 2 come from slot 2, leaving 2 of 4.
    chest.RemoveItem("t_wood", 7);
    EXPECT_THAT(Stacks(chest), ElementsAre("1:t_bowl*1", "2:t_wood*2"));
    // Asking for more than there is takes what is left. The swap that follows has an empty slot on
    // one side and so simply moves the bowl.
    chest.RemoveItem("t_wood", 50);
    chest.SwapItemSlots(4, 1);
    EXPECT_THAT(Stacks(chest), ElementsAre("4:t_bowl*1"));
}

TEST_F(SaveRecords, FoodSpoilsAnywhereButToolsWearOnlyWhenEquipped) {
    InventoryData& worn = *world.GetInventory(InventoryType::Equipment, 0);
    EXPECT_EQ(worn.GetEquippedWeaponSlot(), EquipSlot::None);
    worn.EquipItem(EquipSlot::Backpack, "t_bag", 0, "");
    worn.EquipItem(EquipSlot::Hand, "t_torch", 3, "");
    EXPECT_EQ(worn.GetEquippedWeaponSlot(), EquipSlot::Hand);
    chest.AddItem("t_torch", 1, 3, "");
    chest.AddItem("t_soup", 4, 2, "");

    // After three hours the equipped torch has gone from 3 to 0 and vanishes, while the one in the
    // chest is untouched. The soup runs out in the second hour and leaves four bowls, which wear
    // by use, not by time, and so still have 8 after the third.
    for (int hour = 0; hour < 3; ++hour) {
        worn.UpdateAllDurability(1);
        chest.UpdateAllDurability(1);
    }

    EXPECT_THAT(Stacks(worn), ElementsAre("50:t_bag*1"));
    EXPECT_THAT(Stacks(chest), ElementsAre("0:t_torch*1", "1:t_bowl*4"));
    EXPECT_EQ(chest.GetInventoryItem(1)->durability, 8);
}

TEST_F(SaveRecords, MovesBetweenInventoriesNeverPutABagIntoABag) {
    InventoryData bag(InventoryType::Bag, "bag");
    chest.AddItem("t_bag", 1, 0, "");
    chest.AddItem("t_wood", 15, 0, "");
    // 15 + 15 exceeds the limit of 20, so the second load gets slot 2 of its own.
    chest.AddItem("t_wood", 15, 0, "");

    SaveData::SwapInventoryItems(chest, 0, bag, 0);
    // The same move with the arguments exchanged, since the rule must hold whichever side the bag
    // is on.
    SaveData::SwapInventoryItems(bag, 0, chest, 0);
    EXPECT_THAT(Stacks(bag), IsEmpty());

    SaveData::SwapInventoryItems(chest, 1, bag, 3);
    // The bag can't be combined into the wood, but the second load of wood can. Combining is not
    // held to the limit that AddItem keeps, so the stack reaches 30. Combining a slot with itself
    // must neither double nor lose it.
    SaveData::CombineInventoryItems(chest, 0, bag, 3);
    SaveData::CombineInventoryItems(chest, 2, bag, 3);
    SaveData::CombineInventoryItems(bag, 3, bag, 3);
    EXPECT_THAT(Stacks(chest), ElementsAre("0:t_bag*1"));
    EXPECT_THAT(Stacks(bag), ElementsAre("3:t_wood*30"));
}

TEST_F(SaveRecords, AttributesAreClampedAndTheLongerBonusWins) {
    player.SetAttributeValue(AttributeType::Health, 120, 100);
    EXPECT_EQ(player.GetAttributeValue(AttributeType::Health), 100);
    player.AddAttributeValue(AttributeType::Health, -130, 100);
    EXPECT_EQ(player.GetAttributeValue(AttributeType::Health), 0);

    player.AddTimedBonus(BonusType::SpeedBoost, 1, 5);
    // Value doesn't matter, only time: 2 for the same 5 loses to the bonus already there, while 3
    // for 6 replaces it.
    player.AddTimedBonus(BonusType::SpeedBoost, 2, 5);
    EXPECT_EQ(player.GetTotalTimedBonus(BonusType::SpeedBoost), 1);
    player.AddTimedBonus(BonusType::SpeedBoost, 3, 6);
    EXPECT_EQ(player.GetTotalTimedBonus(BonusType::SpeedBoost), 3);
    // A bonus without time left counts as nothing even while its entry is still in the map.
    player.timed_bonus_effects[BonusType::SpeedBoost]->time = 0;
    EXPECT_EQ(player.GetTotalTimedBonus(BonusType::SpeedBoost), 0);
}

TEST_F(SaveRecords, OnlyTheCurrentLevelGivesItsBonuses) {
    player.GainXP("t_cook", 40);
    EXPECT_EQ(player.GetLevelBonusValue(BonusType::SpeedBoost), 1);
    // Raises the experience from 40 to the 100 that level 2 requires. Its bonus of 2 replaces the
    // 1 of level 1; a sum would give 3.
    player.GainLevel("t_cook");
    EXPECT_EQ(player.GetXP("t_cook"), 100);
    EXPECT_EQ(player.GetLevelBonusValue(BonusType::SpeedBoost), 2);
    EXPECT_EQ(player.GetLevelBonusValue(BonusType::SpeedBoost, Meal()), 4);
    EXPECT_TRUE(player.IsLevelRefresh());

    // The flag is still up from the last gain, so it must be cleared to show that a level past the
    // last one and an unknown track raise none.
    player.ClearRefresh();
    player.GainLevel("t_cook");
    player.GainLevel("no_such_track");
    EXPECT_EQ(player.GetLevel("t_cook"), 2);
    EXPECT_FALSE(player.IsLevelRefresh());
}

TEST_F(SaveRecords, CountsThatReachZeroGoAndThePeersAreTold) {
    // Calls that change nothing must not cause a refresh: there is no such count, no such pet, and
    // the id is empty.
    player.ResetCraftCount("axe");
    player.RemovePet("dog");
    player.AddKillCount("", 1);
    EXPECT_FALSE(player.IsFullRefresh());

    player.AddCraftCount("axe", 2);
    player.AddKillCount("axe", 3);
    // Clearing here ties the flag checked below to the count that falls from 2 to 0.
    player.ClearRefresh();
    player.AddCraftCount("axe", -2);
    EXPECT_TRUE(player.crafted_count.empty());
    EXPECT_EQ(player.GetKillCount("axe"), 3);
    EXPECT_TRUE(player.IsFullRefresh());
}

TEST_F(SaveRecords, NewcomersGetTheLowestFreeIdUntilTheWorldIsFull) {
    for (const int id : {3, 0, 1}) world.GetPlayerCharacter(id)->username = std::to_string(id);
    // With 0, 1 and 3 taken out of four, there is still room for a new name. FindPlayerID then
    // claims 2 for it, which fills the world; known names keep their ids, and others get -1.
    EXPECT_TRUE(world.HasPlayerID("new", 4));
    EXPECT_EQ(world.FindPlayerID("new", 4), 2);
    EXPECT_EQ(world.FindPlayerID("3", 4), 3);
    EXPECT_EQ(world.FindPlayerID("late", 4), -1);
    EXPECT_FALSE(world.HasPlayerID("late", 4));
    EXPECT_TRUE(world.HasPlayerID("new", 4));

    EXPECT_EQ(InventoryData::Get(InventoryType::Bag, 3)->uid, "player_3");
    // Must be asked before Get, which creates the inventory when it is absent.
    EXPECT_FALSE(world.HasEquipInventory(3));
    EXPECT_EQ(InventoryData::Get(InventoryType::Equipment, 3)->uid, "player_equip_3");
}

TEST_F(SaveRecords, TheEmptyUidStoresNothing) {
    world.SetCustomInt("", 1);
    world.RemoveObject("");
    world.SetCharacterPosition("", "Shore", {}, {});
    EXPECT_FALSE(world.GetInventory(InventoryType::Storage, ""));
    EXPECT_EQ(world.unique_ids.size() + world.removed_objects.size() + world.scene_objects.size(),
              0u);
}

TEST_F(SaveRecords, ACreatureIsRememberedInOnePlaceOnly) {
    const auto tamed = world.AddCharacter("dog", "Shore", {}, {});
    // A character that has a record of its own is moved there, and no scene object may appear
    // beside it. The uid "placed" has no such record and gets a scene object.
    world.SetCharacterPosition(tamed->uid, "Cave", {1, 2, 3}, {});
    EXPECT_EQ(tamed->scene, "Cave");
    EXPECT_EQ(tamed->pos.z, 3);
    EXPECT_TRUE(world.scene_objects.empty());

    world.SetCharacterPosition("placed", "Shore", {1, 2, 3}, {});
    EXPECT_EQ(world.GetOrCreateSceneObject("placed", "Shore")->pos.z, 3);
    // Asking with another scene starts the object afresh, so its position is back at zero.
    EXPECT_EQ(world.GetOrCreateSceneObject("placed", "Cave")->pos.z, 0);
    EXPECT_EQ(world.GetSceneObject("placed")->scene, "Cave");
}

TEST_F(SaveRecords, ARepeatedSeedDoesNotReplaceWhatWasBuilt) {
    for (int sitting = 0; sitting < 3; ++sitting) {
        // The same seed offers the same uid each time, so a uid already in use has to be passed
        // over or the constructions would overwrite each other.
        engine::Rng().Seed(42);
        world.AddConstruction("cairn", "Shore", {}, {}, 1);
    }
    EXPECT_EQ(world.built_constructions.size(), 3u);
}

TEST_F(SaveRecords, AMergeTakesTheMapsThatTheConfigNames) {
    const auto cloud = MakeLargeWorld(15);
    cloud->day = 3;
    cloud->day_time = 12.5f;
    world.SetCustomInt("own", 1);
    world.AddPlant("leek", "Shore", {}, {}, 0);
    const auto own_plant = world.AddPlant("leek", "Shore", {}, {}, 0);

    world.MergeFrom(nullptr, nullptr);
    // Without a config the time and the players are taken over, but inventories and dropped items
    // are not. The time is two full days and 12.5 hours: 2 * 24 + 12.5 = 60.5.
    world.MergeFrom(cloud.get(), nullptr);
    EXPECT_EQ(world.GetTotalTime(), 60.5f);
    EXPECT_EQ(world.filename, "world");
    EXPECT_EQ(world.GetPlayerCharacter(5), cloud->GetPlayerCharacter(5));
    EXPECT_EQ(world.inventories.size(), 1u);
    EXPECT_TRUE(world.dropped_items.empty());

    CloudSaveConfig config;
    config.overrideSowedPlants = false;
    world.MergeFrom(cloud.get(), &config);
    EXPECT_EQ(world.dropped_items.size(), 1u);
    EXPECT_EQ(world.GetSowedPlant(own_plant->uid), own_plant);

    // The cloud's map replaces the own one instead of joining it: one plant remains, not three.
    config.overrideSowedPlants = true;
    world.MergeFrom(cloud.get(), &config);
    EXPECT_EQ(world.sowed_plants.size(), 1u);
    EXPECT_EQ(world.GetCustomInt("own"), 1);
    EXPECT_TRUE(world.spawn_delays.empty());
}

}  // namespace
}  // namespace Thistlewake
