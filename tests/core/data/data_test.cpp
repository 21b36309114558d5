/*
 * Checks how JSON data assets become the objects that the game looks up by id, group, level or
 * growth stage. Most tests share a fixture with a fixed order: write the assets, call Load, then
 * query the static getters of the data classes. Load adds the settings and a scene whose TheData
 * reads the folder the assets went into. The tests of merge actions, durability and fridges build
 * their objects directly and load nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/data/construction_data.h"
#include "core/data/game_data.h"
#include "core/data/group_data.h"
#include "core/data/item_data.h"
#include "core/data/level_data.h"
#include "core/data/plant_data.h"
#include "core/data/player_choice_data.h"
#include "core/data/the_data.h"
#include "core/save/player_character_data.h"
#include "core/scene/the_audio.h"
#include "engine/assets/object_template.h"
#include "engine/multiplayer/buffer.h"
#include "engine/scene/scene.h"
#include "net/objects/s_network_object.h"
#include "net/the_network.h"
#include "player/player_character.h"
#include "support/game.h"
#include "world/actions/s_action.h"

namespace Thistlewake {
namespace {

using testing::ElementsAre;

/// A device whose loader sees only what the test writes.
class DataAssets : public testing::Test {
protected:
    // The name also becomes the reference by which other assets reach this one: "base" is extended
    // as "data/trial/base". Whatever a test needs must be written before Load.
    void Write(std::string_view name, std::string_view json) {
        device.WriteAsset(engine::Format("data/trial/{}", name), json);
    }
    void Load() {
        Write("game", R"({"class": "GameData"})");
        Write("assets",
              R"({"class": "AssetData", "audio_manager": {"components": {"TheAudio": {}}}})");
        // The load_folder must match the folder in Write, or TheData finds none of the test's
        // assets.
        device.WriteAsset("scenes/Trial", R"({"children": {
            "Data": {"components": {"TheData": {"load_folder": "trial"}}},
            "Network": {"components": {"TheNetwork": {}}}}})");
        ASSERT_TRUE(engine::Scene::Current().LoadNow("Trial"));
    }

    test::Game game;
    // Must stay below game, because members are initialised in the order of declaration and this
    // one calls game.Add().
    test::Device& device = game.Add();
};

TEST_F(DataAssets, AnItemIsOneSmallFileAndTheFirstOfAnIdWins) {
    Write("base", R"({"abstract": true, "class": "ItemData", "inventory_max": 5,
                      "item_prefab": {"components": {"SNetworkObject": {}}}})");
    Write("axe",
          R"({"extends": "data/trial/base", "type": "Equipment", "item_prefab": {"scale": 2}})");
    Write("copy", R"({"extends": "data/trial/base", "id": "axe"})");
    Load();
    EXPECT_EQ(device.log->Count("There are two items with this ID: axe"), 1);

    // The two are axe and copy. The abstract base is not listed, while copy stays in the list
    // although Get("axe") returns the other one.
    ASSERT_EQ(ItemData::GetAll().size(), 2u);
    const ItemData* axe = ItemData::Get("axe");
    EXPECT_EQ(axe->Name(), "axe");
    EXPECT_EQ(axe->inventory_max, 5);
    // An item is also registered as craft data under the same id. Ids are case sensitive, so "Axe"
    // finds nothing.
    EXPECT_EQ(CraftData::Get("axe"), axe);
    EXPECT_EQ(ItemData::Get("Axe"), nullptr);
    for (const ItemData* item : ItemData::GetAll()) {
        // Loading must have registered the prefab with TheNetwork: the id worked out from the
        // prefab has to lead back to that very object.
        const auto id = Tarnwire::SNetworkObject::PrefabIdOf(*item->item_prefab);
        EXPECT_EQ(Tarnwire::TheNetwork::Get()->GetPrefab(id), item->item_prefab);
    }
    EXPECT_EQ(TheAudio::Get(), nullptr) << "only a game scene is completed";
}

TEST_F(DataAssets, ARecipeIsCountedAndItsReferenceTravels) {
    Write("fuel", R"({"class": "GroupData"})");
    Write("wood", R"({"class": "ItemData", "groups": ["data/trial/fuel"]})");
    Write("stone", R"({"class": "ItemData"})");
    Write("kiln", R"({"class": "ConstructionData", "craft_near": "data/trial/fuel",
        "craft_items": ["data/trial/wood", "data/trial/stone", "data/trial/wood"],
        "craft_fillers": ["data/trial/fuel", "data/trial/fuel"],
        "craft_requirements": ["data/trial/kiln"]})");
    Load();
    const CraftData* kiln = CraftData::Get("kiln");
    const ItemData* wood = ItemData::Get("wood");
    // The cost counts repeated entries: wood, stone, wood gives wood 2 and stone 1, and fuel
    // listed twice as a filler gives 2. The kiln may even require itself.
    const CraftCostData cost = kiln->GetCraftCost();
    EXPECT_EQ(cost.craft_items.Get(wood), 2);
    EXPECT_EQ(cost.craft_items.Get(ItemData::Get("stone")), 1);
    EXPECT_EQ(cost.craft_fillers.Get(cost.craft_near), 2);
    EXPECT_EQ(cost.craft_requirements.Get(kiln), 1);
    EXPECT_THAT(CraftData::GetAllInGroup(cost.craft_near), ElementsAre(wood));
    // One shared group is enough for a match, and an empty list such as the kiln's own groups
    // matches nothing.
    EXPECT_TRUE(wood->HasGroup(kiln->craft_fillers));
    EXPECT_FALSE(wood->HasGroup(kiln->groups));

    engine::BufferWriter writer(16, 64);
    engine::WriteRecord(writer, CraftDataRef(kiln));
    // Twelve bytes travel, not the recipe. Reading them looks up the object already registered
    // here, so the same pointer comes back, or null when it is asked for as the wrong type.
    EXPECT_EQ(writer.Length(), 4u + 2 * 4);
    engine::BufferReader reader(writer.Data());
    const auto received = engine::ReadRecord<CraftDataRef>(reader);
    EXPECT_EQ(received.Get<ConstructionData>(), kiln);
    EXPECT_EQ(received.Get<ItemData>(), nullptr);
    EXPECT_EQ(CraftDataRef().Get(), nullptr);
}

TEST_F(DataAssets, LevelsFallBackOnTheHighest) {
    for (const int level : {1, 2, 3}) {
        // The files need different names, but all three levels share the id "fishing". Level 2,
        // for example, requires 20 xp.
        Write(engine::Format("level_{}", level),
              engine::Format(
                  R"({{"class": "LevelData", "id": "fishing", "level": {}, "xp_required": {}}})",
                  level, level * 10));
    }
    Load();
    EXPECT_EQ(LevelData::GetLevel("fishing", 2)->level, 2);
    EXPECT_EQ(LevelData::GetLevel("fishing", 99)->level, 3);
    EXPECT_EQ(LevelData::GetLevel("juggling", 1), nullptr);
    // A threshold counts as reached at its exact value: 19 is still level 1 and 20 is level 2.
    // With 9, below the first threshold of 10, no level matches and the highest is returned.
    for (const auto& [xp, level] : {std::pair(10, 1), {19, 1}, {20, 2}, {500, 3}, {9, 3}}) {
        EXPECT_EQ(LevelData::GetLevelByXP("fishing", xp)->level, level) << xp;
    }
}

TEST_F(DataAssets, CharactersAreSortedAndTheDisabledOnesLeftOut) {
    Write("a", R"({"class": "PlayerChoiceData", "id": "twin", "isDisabled": true})");
    Write("b", R"({"class": "PlayerChoiceData", "id": "twin", "sort_order": 2})");
    Write("c", R"({"class": "PlayerChoiceData", "sort_order": 1})");
    Load();
    // The disabled character has the same id but does not occupy it, so the lookup finds the one
    // from file "b".
    EXPECT_EQ(PlayerChoiceData::Get("twin")->Name(), "b");
    EXPECT_THAT(PlayerChoiceData::GetAll(),
                ElementsAre(PlayerChoiceData::Get("c"), PlayerChoiceData::Get("twin")));
    EXPECT_EQ(GameData::Get()->GetRandomName(), "Player");
}

TEST_F(DataAssets, APlantOutsideItsStagesIsItsDefault) {
    Write("bean",
          R"({"class": "PlantData", "plant_prefab": {}, "growth_stage_prefabs": [{}, {}]})");
    Load();
    const PlantData& bean = *PlantData::Get("bean");
    // Stages count from 0, so two prefabs make 0 and 1 valid; -1 and 2 both give plant_prefab.
    EXPECT_EQ(bean.GetStagePrefab(1), bean.growth_stage_prefabs[1]);
    EXPECT_EQ(bean.GetStagePrefab(-1), bean.plant_prefab);
    EXPECT_EQ(bean.GetStagePrefab(2), bean.plant_prefab);
}

TEST_F(DataAssets, MissingSettingsAreReportedOnce) {
    engine::NewObject("Data").Add<TheData>([](TheData& data) { data.load_folder = "empty"; });
    EXPECT_EQ(GameData::Get(), nullptr);
    EXPECT_EQ(device.log->Count("Make sure to have GameData and AssetData"), 2);  // one for each
}

TEST(CraftData, APlayerIsOfferedWhatIsKnownOrUnlockedAndMakesSomething) {
    test::Game game;
    game.WriteAsset("data/trial/toys", R"({"class": "GroupData"})");
    game.WriteAsset("data/trial/top",
                    R"({"class": "ItemData", "groups": ["data/trial/toys"], "craftable": true})");
    game.WriteAsset("data/trial/kite", R"({"extends": "data/trial/top", "craftable": false})");
    game.WriteAsset("data/trial/void", R"({"extends": "data/trial/top", "craft_quantity": 0})");
    game.Host();
    const CraftData* top = CraftData::Get("top");
    PlayerCharacter& player = *PlayerCharacter::GetSelf();
    // Kite is left out because it is not craftable, and void because it would make 0 items,
    // although it inherits craftable from top.
    EXPECT_THAT(CraftData::GetAllCraftableInGroup(player, top->groups[0]), ElementsAre(top));
    player.GetSData()->UnlockID("kite");
    EXPECT_THAT(CraftData::GetAllCraftableInGroup(player, top->groups[0]),
                ElementsAre(CraftData::Get("kite"), top));
}

TEST(ItemData, TheFirstMergeActionThatFitsIsChosen) {
    GroupData fire, water;
    SAction plain;
    MAction fill, anything, cook;
    fill.merge_target = &water;
    cook.merge_target = &fire;
    ItemData bowl, torch;
    bowl.actions = {&plain, &fill, &anything, &cook};
    torch.groups = {&fire};
    // Plain is no merge action and fill wants water, which the torch lacks. Anything has no target
    // and so fits; cook would fit too but comes later.
    EXPECT_EQ(bowl.FindMergeAction(&torch), &anything);
    EXPECT_EQ(bowl.FindMergeAction(static_cast<const ItemData*>(nullptr)), nullptr);
    // Cook has index 3, so 4 is just past the end. GetAction accepts the -1 of a failed search and
    // gives null.
    EXPECT_EQ(bowl.GetAction(bowl.FindActionIndex(&cook)), &cook);
    EXPECT_EQ(torch.FindActionIndex(&cook), -1);
    EXPECT_EQ(bowl.GetAction(-1), nullptr);
    EXPECT_EQ(bowl.GetAction(4), nullptr);
}

TEST(ItemData, DurabilityIsARoundedPercentage) {
    struct Case {
        float full, current;
        int percent;
    };
    // The result is kept within 0 to 100, and a full durability of 0 gives 0 instead of a division
    // by zero. Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14.
    for (const Case& c : {Case{48, 12, 25},
                          {48, 60, 100},
                          {48, -3, 0},
                          {0, 5, 0},
                          {100, 12.5f, 12},
                          {100, 13.5f, 14}}) {
        ItemData item;
        item.durability = c.full;
        EXPECT_EQ(item.GetDurabilityPercent(c.current), c.percent) << c.current << " of " << c.full;
    }
}

TEST(ItemData, TheLastFridgeToLetGoRestoresTheDurability) {
    ItemData meat;
    meat.durability = 48;
    // A removal without a store must not count. If it took the counter to -1, the two stores would
    // only reach 1, and the next removal would already restore 48.
    meat.OnRemoveFromFridge();
    meat.OnStoreInFridge();
    meat.OnStoreInFridge();
    meat.OnRemoveFromFridge();
    EXPECT_EQ(meat.durability, 12);
    meat.OnRemoveFromFridge();
    EXPECT_EQ(meat.durability, 48);
    EXPECT_FALSE(meat.IsInFridge());
}

}  // namespace
}  // namespace Thistlewake
