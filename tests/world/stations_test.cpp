/*
 * Sends a guest and a host to things that store, change or hand out items, then counts what lies
 * in the bag, the container and on the ground. A station is either built by the host through
 * StartWith or loaded from JSON, and the guest then works it with taps, drags and panel slots.
 * PassHours and Reload come between the steps, so timers and contents have to survive them.
 * Contents reads the host's save, while Carried counts what the guest holds. The lossy fixture
 * offers the same helpers over a bad link, where moves can be delayed or cross.
 */
#include <gmock/gmock.h>

#include "core/data/group_data.h"
#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/the_game.h"
#include "engine/scene/scene.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "player/survival/player_character_attribute.h"
#include "support/homestead.h"
#include "ui/stations/container_panels.h"
#include "world/building/construction.h"
#include "world/stations/containers.h"
#include "world/stations/firepit.h"
#include "world/stations/furnace.h"
#include "world/stations/item_provider.h"
#include "world/stations/item_stack.h"

namespace Thistlewake {
namespace {

using testing::IsEmpty;

constexpr engine::Vec3 kSpot{0, 0, 3};
// The same place half a unit up, so that a tap meets the station's body and not the ground at its
// foot.
constexpr engine::Vec3 kStation{0, 0.5f, 3};

class StationsTest : public test::HomesteadTest {
protected:
    explicit StationsTest(engine::LinkConditions link = {}) : HomesteadTest(link) {}

    /// The host builds it by hand, so that it begins its life as a preview without a uid.
    void StartWith(std::string_view construction) {
        Start();
        test::Player& builder = host->player;
        // The builder stands three units aside to keep the site clear, and goes back home at the
        // end. Tests can then take the host to be away from the station.
        const Vec3 home = builder->Position();
        builder.PlaceAt(kSpot + Vec3{3, 0, 0});
        PlayerCharacterCraft& crafting = builder->Crafting();
        crafting.CraftConstructionBuildMode(ConstructionData::Get(construction), false);
        game.Run(0.5);
        builder.TapOn(kSpot);
        // The end of build mode is the sign that the tap has placed the construction, so this
        // waits for it and not for a fixed time.
        ASSERT_TRUE(game.RunUntil([&] { return !builder->Crafting().IsBuildMode(); }));
        game.Run(1);
        builder.PlaceAt(home);
    }
    /// The station's inventory on the host.
    InventoryData& Contents() {
        // The uid, which the preview did not have yet, is the key to the station's inventory in
        // the save. The station must therefore be fully built before this is called.
        const std::string uid = The<Construction>(*server).GetUID();
        return *SaveData::Get()->GetInventory(uid);
    }
    void ExpectTidyScreen() {
        // LayoutFaults takes no device, so the guest's is made current first.
        client->Use();
        EXPECT_THAT(test::LayoutFaults(), IsEmpty());
    }
};

class LossyStationsTest : public StationsTest {
protected:
    LossyStationsTest() : StationsTest(test::kBadLink) {}
};

TEST_F(LossyStationsTest, MeatDraggedOntoAFireIsCooked) {
    StartWith("campfire");
    me->Carry({{"meat", 2}});
    me->player.PlaceAt(kSpot - engine::Vec3{0, 0, 1.2f});
    game.Run(1);
    // Both screen points are taken once and serve both drags. That holds while the guest stands
    // still and the second piece of meat stays in the same pocket. The first piece goes by touch,
    // the second by mouse.
    const engine::Vec2 pocket = me->Where(Pocket("meat"));
    const engine::Vec2 fire = me->player.OnScreen(kStation);

    me->Drag(pocket, fire);
    game.Run(5);
    EXPECT_EQ(Carried("meat_cooked"), 1);
    me->DragMouse(pocket, fire);
    game.Run(5);
    EXPECT_EQ(Carried("meat_cooked"), 2);
}

TEST_F(LossyStationsTest, AFireWarmsAndCooksOnlyWhileItHasFuel) {
    StartWith("campfire");
    me->Carry({{"meat", 2}, {"stick", 2}});
    UseOn("meat", kStation, 4);
    EXPECT_EQ(Carried("meat_cooked"), 1);

    PassHours(7);
    Reload();
    // Seven hours burned and 4.8 left put the first load at about twelve. Host and guest must
    // agree on the rest after the reload.
    EXPECT_NEAR(The<Firepit>(*server).GetFuel(), 4.8f, 0.3f);
    EXPECT_NEAR(The<Firepit>(*client).GetFuel(), 4.8f, 0.3f);
    const auto heat = [](PlayerCharacter& player) {
        return player.Attributes().GetAttributeValue(AttributeType::Heat);
    };
    const float by_the_fire = heat(Guest());
    // StartWith sent the host back home, so the host's heat shows what the guest would have
    // without the fire.
    EXPECT_GT(by_the_fire, heat(host->player.Avatar()) + 5);

    PassHours(5.5f);
    Reload();
    // Another 5.5 hours are more than the 4.8 that were left, so the fire is out and the second
    // piece of meat must stay raw.
    EXPECT_FALSE(The<Firepit>(*client).IsOn());
    UseOn("meat", kStation, 4);
    EXPECT_EQ(Carried("meat"), 1);

    me->Click({640, 600}, engine::MouseButton::Right);
    UseOn("stick", kStation);
    EXPECT_EQ(Carried("stick"), 1);
    // The fire was empty, so all of this fuel comes from the one stick that was used.
    EXPECT_NEAR(The<Firepit>(*server).GetFuel(), 3, 0.1f);
    UseOn("meat", kStation, 4);
    EXPECT_EQ(Carried("meat_cooked"), 2);
}

TEST_F(LossyStationsTest, AFurnaceFinishesItsBatchAndRefusesAnotherKindMeanwhile) {
    StartWith("furnace");
    me->Carry({{"iron_ore", 5}, {"wood", 3}});
    // Four ores make two bars. The first two uses take two each, and the third finds a single ore
    // left and adds nothing.
    for (const char* item : {"iron_ore", "iron_ore", "iron_ore"}) UseOn(item, kStation, 2);
    me->Click({640, 600}, engine::MouseButton::Right);
    UseOn("wood", kStation, 2);
    EXPECT_EQ(Carried("iron_ore"), 1);
    // Wood is refused while the furnace holds iron, and the refusal must not cost the guest a
    // piece.
    EXPECT_EQ(Carried("wood"), 3);

    Reload();
    EXPECT_EQ(The<Furnace>(*client).CountItemSpace(), 4);
    EXPECT_EQ(Lying("iron_bar"), 0);
    PassHours(0.5f);
    EXPECT_EQ(Lying("iron_bar"), 2);
    Reload();
    EXPECT_FALSE(The<Furnace>(*server).HasItem());
    // The bars were out before the reload, so a batch that was still saved as unfinished would
    // show here as more than two.
    EXPECT_EQ(Lying("iron_bar"), 2);
}

TEST_F(LossyStationsTest, TwoPlayersAtOneChestNeitherDoubleNorLoseAnItem) {
    StartWith("chest");
    host->player.PlaceAt({1.5f, 0, 3});
    me->Carry({{"wood", 7}, {"stone", 4}});
    host->Carry({{"flint", 5}});
    Use(kStation);
    // The guest opened the chest, so the panel must not appear on the host's screen.
    EXPECT_FALSE(host->Sees("Chest/Slot1"));
    ExpectTidyScreen();
    Put("wood", "Chest/Slot1");
    Reload();

    Use(kStation);
    host->TouchWorld(kStation);
    game.Run(1);
    ASSERT_EQ(host->Shown("Chest/Slot1"), "7 wood");
    // Both pick a stack up first, so that the two moves cross on the wire.
    const auto race = [&](const char* mine, const char* hosts, const char* to) {
        me->Touch(mine);
        host->Touch(hosts);
        me->Tap(to);
        host->Tap(to);
        game.Run(4);
    };
    // In the first race both players grab the same seven wood. In the second, two different
    // stacks, stone and flint, head for the same empty slot.
    race("Chest/Slot1", "Chest/Slot1", "Inventory/Slot9");
    race("Inventory/Slot2", "Inventory/Slot1", "Chest/Slot3");

    // Who wins is left open; what must hold is the sum over chest, guest and host. The seven wood
    // may end as 0 + 7 + 0 or as 0 + 0 + 7.
    for (const auto& [item, total] : {std::pair{"wood", 7}, {"stone", 4}, {"flint", 5}}) {
        const int in_chest = Contents().CountItem(item);
        const int with_guest = Carried(item);
        EXPECT_EQ(in_chest + with_guest + host->player.Count(item), total) << item;
    }
    EXPECT_EQ(Contents().CountItem("wood"), 0);
    EXPECT_EQ(me->Shown("Chest/Slot3"), host->Shown("Chest/Slot3"));
    // Two empty slots would also look alike, so this makes sure that one of the two moves went
    // through.
    EXPECT_NE(me->Shown("Chest/Slot3"), "");

    // A panel closes for two reasons: the host's because its player has moved away, the guest's
    // because the chest itself is gone.
    host->player.PlaceAt({4, 0, 3});
    EXPECT_FALSE((*server)(StoragePanel::IsAnyVisible));
    The<Construction>(*server).Kill();
    game.Run(2);
    EXPECT_FALSE((*client)(StoragePanel::IsAnyVisible));
}

TEST_F(StationsTest, AnIceboxIsStockedOnceAndStewInItSpoilsIntoItsBowl) {
    Start(R"({"Icebox": {"extends": "templates/constructions/icebox", "position": [0, 0, 3],
        "components": {"Fridge": {"starting_items": ["data/items/egg"]}}}})");
    // The stew has so little durability left, 0.02, that it spoils within the two hours even in an
    // icebox.
    me->Carry({{"stew", 1, 0.02f}});
    Use(kStation);
    ExpectTidyScreen();
    me->Touch("Icebox/Slot1");
    // The egg is taken out before the reload, so stocking the icebox a second time would show as
    // an egg in Contents.
    me->Touch("Inventory/Slot5");
    Put("stew", "Icebox/Slot2");
    Reload();
    PassHours(2);
    EXPECT_EQ(Carried("egg"), 1);
    EXPECT_EQ(Contents().CountItem("egg"), 0);
    EXPECT_EQ(Contents().CountItem("stew"), 0);
    EXPECT_EQ(Contents().CountItem("bowl"), 1);
}

TEST_F(StationsTest, TwoFridgesGiveAKindItsFullDurabilityBack) {
    StartWith("icebox");
    Build("icebox", {3, 0, 3});
    server->Use();
    const ItemData& meat = *ItemData::Get("meat");
    // Copied by value, because storing changes the durability in the very ItemData that meat
    // refers to.
    const float full = meat.durability;
    const std::vector<Fridge*> fridges = Fridge::GetAll().FindAll();
    // The first fridge is given the meat twice and the second once. A single removal and the loss
    // of the second fridge must still bring back the full figure, so a repeated store may not
    // count twice.
    for (Fridge* fridge : {fridges[0], fridges[0], fridges[1]}) fridge->StoreItem(meat);
    fridges[0]->RemoveItem(meat);
    EXPECT_EQ(meat.durability, full / 4);
    fridges[1]->Require<Construction>().Kill();
    game.Run(1);
    server->Use();
    EXPECT_EQ(meat.durability, full);
}

TEST_F(LossyStationsTest, AMixedPieWaitsInThePotUntilItIsCollected) {
    StartWith("cooking_pot");
    me->Carry({{"wheat"}, {"egg"}, {"stone"}, {"apple"}});
    Use(kStation);
    ExpectTidyScreen();
    Put("wheat", "Pot/Slot1");
    Put("egg", "Pot/Slot2");
    Put("stone", "Pot/Slot3");
    game.Run(1);
    // This failed attempt must leave wheat, egg and stone in their slots, since the next one adds
    // nothing but the apple.
    me->Touch("Mix");
    EXPECT_EQ(me->Shown("Pot/Result"), "") << "it lacks a fruit";
    Put("apple", "Pot/Slot4");
    game.Run(1);
    me->Touch("Mix");
    game.Run(1);

    Reload();
    Use(kStation);
    EXPECT_EQ(me->Shown("Pot/Result"), "1 pie");
    me->Touch("Pot/Result");
    // The second touch follows without a run in between, so it may be sent before the first is
    // answered. It must not yield a second pie.
    me->Touch("Pot/Result");
    game.Run(1);
    EXPECT_EQ(Carried("pie"), 1);
    // Wheat, egg and apple are used up. The stone has no part in a pie and is the one entry left.
    EXPECT_EQ(Contents().items.size(), 1);
    EXPECT_EQ(Contents().CountItem("stone"), 1);
}

TEST_F(StationsTest, ThreeShardsFuseIntoAGem) {
    Start();
    // Three separate stacks, one for each slot, hold 2 + 1 + 1 = 4 shards. Fusing takes three of
    // them, which leaves one shard beside the gem.
    me->Carry({{"gem_shard", 2}, {"gem_shard"}, {"gem_shard"}});
    me->LongPress("Inventory/Slot1");
    me->Touch("Fuse");
    EXPECT_FALSE(host->Sees("Synthesis/Slot1"));
    Put("gem_shard", "Synthesis/Slot1");
    me->Touch("Synthesis/Fuse");
    EXPECT_TRUE(me->Sees("These do not fuse."));
    ExpectTidyScreen();
    Put("gem_shard", "Synthesis/Slot2");

    // The grid is half filled at this point, and the first two stacks have to be there again after
    // the reload.
    Reload();
    me->Touch("SynthesisButton");
    Put("gem_shard", "Synthesis/Slot3");
    me->Touch("Synthesis/Fuse");
    EXPECT_TRUE(me->Sees("A gem!"));
    server->Use();
    const auto grid = SaveData::Get()->GetInventory("gem_shard");
    EXPECT_EQ(grid->CountItem("gem_shard"), 1);
    EXPECT_EQ(grid->CountItemInGroup(&engine::Load<GroupData>("data/groups/gem")), 1);
}

TEST_F(StationsTest, ASynthesisOutputThatDoesNotFitGoesToThePlayer) {
    // The recipe wants fuel in each of fifteen slots. The string starts with the first, so the
    // loop adds the other fourteen.
    std::string inputs = R"("data/groups/fuel")";
    for (int slot = 1; slot < 15; ++slot) inputs += R"(, "data/groups/fuel")";
    game.WriteAsset("data/synthesis", R"({"class": "ItemSynthesisData", "itemSynthesisGroups": [{
        "synthesizedItems": [["data/groups/gem_shard", 1]], "itemsToSynthesize": [)" +
                                          inputs + "]}]}");
    Start();
    for (test::Device* device : {server, client}) {
        device->Use();
        const auto grid = InventoryData::Get(InventoryType::Synthesis, "gem_shard");
        // With two wood in each slot, fusing takes one from each: 30 - 15 = 15 remain and no slot
        // becomes free for the shard. The grid is filled directly, so it has to be done on both
        // devices.
        for (int slot = 0; slot < 15; ++slot) grid->AddItemAt("wood", slot, 2, 0, "");
    }
    me->Touch("SynthesisButton");
    me->Touch("Synthesis/Fuse");
    EXPECT_EQ(Carried("gem_shard"), 1);
    EXPECT_EQ(SaveData::Get()->GetInventory("gem_shard")->CountItem("wood"), 15);
}

TEST_F(LossyStationsTest, ABerryBushGivesOnceToTwoPickersAndGrowsAgain) {
    Start(R"({"Bush": {"extends": "templates/nature/berry_bush", "position": [0, 0, 3]}})");
    me->player.PlaceAt({0, 0, 2});
    host->player.PlaceAt({1, 0, 3});
    me->player.TapOn(kStation);
    host->player.TapOn(kStation);
    game.Run(5);
    // Either player may get the berries, so the sum is checked: one picking yields three, however
    // the two taps fall.
    const auto picked = [&] { return Carried("berries") + host->player.Count("berries"); };
    EXPECT_EQ(picked(), 3);

    Reload();
    Use(kStation);
    EXPECT_EQ(picked(), 3);
    // Both players leave, so that no one is near while the bush grows. The 12.5 hours are just
    // over the twelve it needs.
    host->player.PlaceAt({0, 0, -50});
    me->player.PlaceAt({2, 0, -50});
    PassHours(12.5f);
    me->player.PlaceAt({});
    game.Run(2);
    Use(kStation);
    EXPECT_EQ(picked(), 6) << "it grew while nobody was near";
}

/// Between two items a provider sleeps until its clock wakes it, so its timing is checked here to
/// the fraction of an hour: on the host, as a guest sees it, and across culling.
TEST_F(StationsTest, ProvidersGrowOnTheHourWhileCulledOnlyIfTheyAlwaysRun) {
    // A barrel that is culled, as the bush is, but whose scripts stop meanwhile.
    game.WriteAsset("templates/culled_barrel", R"({
        "extends": "templates/constructions/rain_barrel",
        "components": {"SNetworkOptimizer": {}}})");
    Start(R"({"Bush": {"extends": "templates/nature/berry_bush", "position": [0, 0, 3]},
              "Barrel": {"extends": "templates/culled_barrel", "position": [3, 0, 3]}})");
    const auto count = [&](test::Device& device, const char* name) {
        return device([&] {
            return engine::Scene::Current().FindObject(name)->Find<ItemProvider>()->GetNbItem();
        });
    };
    const auto fruit_shown = [&](test::Device& device) {
        return device([] { return engine::Scene::Current().FindObject("Fruit")->IsActive(); });
    };
    const auto clock = [&] { return (*server)([] { return SaveData::Get()->GetTotalTime(); }); };
    // Both grow from the hour at which the scene began; the world clock starts with them.
    const float start = clock() - 0.05f;
    const auto run_until = [&](float hours) {
        // Both devices are sped up alike, so that their clocks keep step. They are slowed again
        // before the last half second, in which the host's counts can reach the guest.
        for (test::Device* device : {server, client}) {
            (*device)([] { TheGame::Get()->SetGameSpeedMultiplier(200); });
        }
        ASSERT_TRUE(game.RunUntil([&] { return clock() >= start + hours; }, 120));
        for (test::Device* device : {server, client}) {
            (*device)([] { TheGame::Get()->SetGameSpeedMultiplier(1); });
        }
        game.Run(0.5);
    };

    Use(kStation);
    ASSERT_EQ(Carried("berries"), 3);
    ASSERT_EQ(count(*server, "Bush"), 0);
    run_until(3.7f);
    // The barrel begins with one measure and gains the second at three hours. At 3.7 hours, when
    // the players leave, 0.7 hours of the third have passed.
    EXPECT_EQ(count(*server, "Barrel"), 2) << "a barrel fills every three hours";
    EXPECT_EQ(count(*client, "Barrel"), 2);

    // Nobody is near: the bush ripens on, the barrel waits with an hour of its filling done.
    host->player.PlaceAt({0, 0, -50});
    me->player.PlaceAt({2, 0, -50});
    run_until(11.6f);
    // The bush was picked at the start and needs twelve hours; the checks at 11.6 and 12.6 lie on
    // either side of that.
    EXPECT_EQ(count(*server, "Bush"), 0) << "too early";
    run_until(12.6f);
    EXPECT_EQ(count(*server, "Bush"), 1);
    run_until(13.7f);
    me->player.PlaceAt({});
    host->player.PlaceAt({-8, 0, -8});
    game.Run(2);
    EXPECT_EQ(count(*client, "Bush"), 1);
    // The count alone could be right while the model still looked bare, so the fruit object is
    // checked as well.
    EXPECT_TRUE(fruit_shown(*client)) << "the guest sees the berries";
    EXPECT_EQ(count(*server, "Barrel"), 2) << "a culled barrel does not fill";
    // The barrel lacked 2.3 hours when it was culled and wakes at 13.7, so its third measure is
    // due at 16.0: not there at 15.4, there at 16.4. Had it begun anew, it would take until 16.7.
    run_until(15.4f);
    EXPECT_EQ(count(*server, "Barrel"), 2) << "it goes on from where it stopped, not before";
    run_until(16.4f);
    EXPECT_EQ(count(*server, "Barrel"), 3) << "it goes on from where it stopped, not anew";
    EXPECT_EQ(count(*client, "Barrel"), 3);
}

TEST_F(StationsTest, ABarrelFillsOneBowlForEachMeasureThatItHolds) {
    StartWith("rain_barrel");
    me->Carry({{"bowl", 3}});
    UseOn("bowl", kStation);
    Reload();
    // A newly built barrel holds one measure, which the first bowl took. The reload must not
    // refill it, so this bowl stays empty.
    UseOn("bowl", kStation);
    EXPECT_EQ(Carried("bowl_water"), 1);
    EXPECT_EQ(Carried("bowl"), 2);
}

TEST_F(StationsTest, AWoodpileTakesWholeStacksAndGivesThemBackWhenTornDown) {
    StartWith("woodpile");
    me->Carry({{"wood", 12}});
    UseOn("wood", kStation);
    // A single use hands over the whole stack of twelve, not one piece at a time.
    EXPECT_EQ(Carried("wood"), 0);
    Reload();
    EXPECT_EQ(The<ItemStack>(*client).GetItemCount(), 12);
    The<Construction>(*server).Kill();
    // The wood is counted right after the pile is destroyed, with no run in between.
    EXPECT_EQ(Lying("wood"), 12);
}

TEST_F(LossyStationsTest, FishingTakesARodAndAWorm) {
    Start(R"({"Shoal": {"extends": "templates/nature/fishing_spot", "position": [0, 0, 3]}})");
    // The wait depends on what is being looked for: none for a refusal, half a second for the
    // message about bait, seven for a whole catch.
    const auto cast = [&](double seconds) {
        Use(kSpot, 1);
        me->Touch("Fish (bring a worm)");
        game.Run(seconds);
    };
    cast(0);
    EXPECT_TRUE(me->Sees("没有装备鱼竿，无法进行钓鱼操作"));
    EXPECT_FALSE(host->Sees("没有装备鱼竿，无法进行钓鱼操作"));
    me->player.Equip("fishing_rod");
    const auto energy = [&] {
        return me->player->Attributes().GetAttributeValue(AttributeType::Energy);
    };
    const float rested = energy();
    cast(0.5);
    EXPECT_TRUE(me->Sees("Nothing bites without bait: Worm")) << "the player is told why";
    game.Run(7);
    EXPECT_EQ(Carried("fish"), 0);
    // The energy is compared exactly, so even a small charge for the failed cast would show.
    EXPECT_EQ(energy(), rested) << "a cast that cannot catch costs nothing";

    me->player.Give("worm");
    Reload();
    cast(7);
    EXPECT_EQ(Carried("fish"), 1);
    // A worm is still in the bag, so the next cast comes back empty for want of fish and not for
    // want of bait.
    EXPECT_EQ(Carried("worm"), 1);
    cast(7);
    EXPECT_EQ(Carried("fish"), 1) << "the spot is fished out";
}

}  // namespace
}  // namespace Thistlewake
