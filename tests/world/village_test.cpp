/*
 * Plays the village and its gate with two peers: the server is the host's device and the client
 * that of the guest, `me`. A typical test stages a scene, acts through the guest's touches, taps
 * and keys, runs the game so that the peers can catch up, and then compares what both sides hold.
 * Engine lookups such as the current scene answer for the device in use, so a helper that switches
 * devices also affects the lines after it. The travel tests build on the fixture's PassGateTo,
 * which takes both players through.
 */
#include <gmock/gmock.h>

#include "core/action_types.h"
#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "engine/assets/object_template.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/widgets/controls.h"
#include "player/controls/the_camera.h"
#include "player/survival/player_character_attribute.h"
#include "support/homestead.h"
#include "support/wilds.h"
#include "ui/stations/shop_panel.h"
#include "world/building/construction.h"
#include "world/environment/exit_zone.h"
#include "world/environment/weather.h"
#include "world/environment/zone.h"
#include "world/objects/item.h"
#include "world/objects/selectable.h"
#include "world/stations/item_provider.h"
#include "world/village/dialogue.h"
#include "world/village/shop_npc.h"

namespace Thistlewake {
namespace {

using testing::IsEmpty;

// One metre above (0, 0, 4), where a test stages either the merchant or the elder, so the same
// point serves for both.
constexpr engine::Vec3 kVillager{0, 1, 4};
constexpr char kMerchant[] = R"({"Merchant":
    {"extends": "templates/village/merchant", "position": [0, 0, 4], "rotation": 180}})";

class VillageTest : public test::HomesteadTest {
protected:
    // Leaves `device` in use, and callers rely on that for the singletons and handlers they look
    // up next. The object has to exist in that device's scene, as the result of FindObject is
    // followed without a check.
    template <class T>
    static T& On(test::Device& device, std::string_view object) {
        device.Use();
        return *engine::Scene::Current().FindObject(object)->FindInChildren<T>();
    }
    static std::string SceneOf(test::Device& device) {
        return device([] { return std::string(engine::Scene::Current().Name()); });
    }
    void SetGold(int gold) {
        Guest().GetSData()->gold = gold;
        game.Run(3);
    }
    int Gold() { return Guest().GetSData()->gold; }

    enum class By { Walking, Tapping };

    /// The middle of the client's gateway, and the way through it from this scene.
    struct Gateway {
        Vec3 way;
        Vec3 ahead;
    };
    /// Puts the guest 2 m before the gate.
    Gateway StandBeforeTheGate() {
        const ExitZone& gate = The<ExitZone>(*client);
        // The entry offset points back to the near side, so its opposite leads through. `ahead`
        // has length one, so its multiples are metres: way - ahead * 2 is this side of the gate
        // and way + ahead * 3 beyond it. Both are copies and outlast the gate when the scene
        // changes.
        const Gateway gateway{gate.Position(), -gate.entry_offset.Normalized()};
        me->player.PlaceAt(gateway.way - gateway.ahead * 2);
        return gateway;
    }
    /// Taps `spot` and waits until the guest stands there or has changed scene; whether it got
    /// there.
    bool TapAndWalkTo(Vec3 spot) {
        // Taken before the tap, to have something to compare with. A change of scene also ends the
        // wait with true, so callers must check the scene before they read the result as an
        // arrival; false means that time ran out.
        const std::string scene = SceneOf(*client);
        me->player.TapOn(spot);
        return game.RunUntil([&] {
            return SceneOf(*client) != scene || Distance(me->player->Position(), spot) < 0.5f;
        });
    }

    void PassGateTo(std::string_view scene, By means = By::Walking) {
        const auto [way, ahead] = StandBeforeTheGate();
        // Walking aims at the gate's own position. The tap is half a metre higher and 0.2 m to the
        // near side, where it meets the gateway first.
        means == By::Walking ? me->player->MoveTo(way)
                             : me->player.TapOn(way + Vec3{0, 0.5f, 0} - ahead * 0.2f);
        ASSERT_TRUE(game.RunUntil([&] { return SceneOf(*client) == scene; }));
        WaitUntilSettled();
        // The guest alone steps into the gate, yet the server's scene has to change too, and the
        // host has to stand at the arrival point.
        EXPECT_EQ(SceneOf(*server), scene);
        for (test::HudUser* traveller : {&*host, &*me}) {
            const Vec3 arrived = traveller->player->Position();
            EXPECT_LT(Distance(arrived, ExitZone::Get("gate")->GetSpawnPos()), 2.6);
        }
    }
};

TEST_F(VillageTest, AGuestBuysAndSellsAtTheEdgeOfItsGold) {
    Start(kMerchant);
    me->Carry({{"carrot"}, {"hide"}, {"rot"}});
    SetGold(7);
    Use(kVillager);
    EXPECT_FALSE(host->Sees("Wares/Slot1"));
    me->Touch("Wares/Slot3");
    client->Use();
    EXPECT_THAT(test::LayoutFaults(), IsEmpty());
    ASSERT_EQ(ItemData::Get("seed_pumpkin")->buy_cost, 8);
    me->Touch("购买");
    EXPECT_EQ(Carried("seed_pumpkin"), 0);

    me->Touch("Pockets/Slot3");
    me->Touch("出售");
    EXPECT_EQ(Carried("rot"), 1) << "it is worth nothing";
    // Slot1 holds the carrot, which brings 3: the gold goes from 7 to 10.
    me->Touch("Pockets/Slot1");
    me->Touch("出售");
    EXPECT_EQ(Gold(), 10);
    EXPECT_FALSE(me->Sees("出售")) << "the hide has moved into the slot, and is not on offer";

    Reload();
    EXPECT_EQ(Gold(), 10);
    // Exactly the price. The first purchase takes the gold from 8 to 0; the second must neither
    // add a seed nor take the gold below zero.
    SetGold(8);
    Use(kVillager);
    me->Touch("Wares/Slot3");
    me->Touch("购买");
    me->Touch("购买");
    EXPECT_EQ(Carried("seed_pumpkin"), 1);
    EXPECT_EQ(Gold(), 0);
}

TEST_F(VillageTest, TheSecondShopPanelTradesWithoutTakingTheFirstOnesPlace) {
    // This copy has a ShopPanel1 in place of the ShopPanel, with fields that name the child
    // objects to use. The click of Trade has to name ShopPanel1 as well, since the copy has no
    // ShopPanel to receive it.
    game.WriteAsset("templates/second_shop", R"({"extends": "templates/hud/shop", "components": {
        "ShopPanel": null,
        "ShopPanel1": {"shop_title": "Title", "gold_value": "Purse", "buy_group": "Wares",
                       "sell_group": "Pockets", "title": "Name", "desc": "About",
                       "buy_cost": "Total", "button": "Trade", "button_text": "Trade",
                       "desc_group": "Offer"}},
        "children": {"Close": null, "Counter": {"children": {"Offer": {"children": {
            "Trade": {"components": {"Button": {"click": "ShopPanel1.OnClickBuy"}}}}}}}}})");
    Start(kMerchant);
    SetGold(8);
    // This call also puts the client in use, which ShopPanel::Get and Instantiate below depend on.
    ShopNPC& shop = On<ShopNPC>(*client, "Merchant");
    const ShopPanel* first = ShopPanel::Get();
    engine::Instantiate(engine::Load<engine::ObjectTemplate>("templates/second_shop"),
                        first->Object().Parent());
    EXPECT_EQ(ShopPanel::Get(), first);
    game.Run(0.1);

    PlayerCharacter& customer = me->player.Avatar();
    ShopPanel1::Get()->ShowShop(customer, shop);
    me->Settle();
    me->Touch("Wares/Slot3");
    me->Touch("购买");
    EXPECT_EQ(Carried("seed_pumpkin"), 1);
}

TEST_F(VillageTest, ABagIsSoldOnlyOnceItIsEmpty) {
    Start(kMerchant);
    me->Carry({{"backpack"}, {"wood", 5}});
    SetGold(0);
    // The bag has to be worn before its slots can be filled. Touching it and then an inventory
    // slot takes it off with the wood still inside.
    Put("backpack", "Equipment/Backpack");
    Put("wood", "Bag/Slot1");
    me->Touch("Equipment/Backpack");
    me->Touch("Inventory/Slot1");
    game.Run(1);
    ASSERT_EQ(Carried("wood"), 0) << "it is in the bag, which is off";

    Use(kVillager);
    me->Touch("Pockets/Slot1");
    EXPECT_FALSE((*client)([] { return ShopPanel::Get()->button->interactable; }));
    me->Touch("出售");
    const ShopNPC& shop = On<ShopNPC>(*client, "Merchant");
    // Sends the sale past the disabled button, in the name of player 1, the guest, so that the
    // shop's own refusal is tested and not just the panel's.
    Tarnwire::NetworkActionHandler::GetHandler(shop.NetworkId(), shop.BehaviourId())
        ->Trigger(ActionType::Sell, ShopTradeData{1, ItemData::Get("backpack")});
    game.Run(1);
    EXPECT_EQ(Gold(), 0) << "the shop does not take a bag with things in it";
    EXPECT_EQ(Carried("backpack"), 1);
    me->Touch("Close");

    // Wearing the bag again brings its 5 wood back into the count. The wood then goes to Slot1 and
    // the bag to Slot2, which is why the sale below picks Pockets/Slot2.
    Put("backpack", "Equipment/Backpack");
    game.Run(1);
    EXPECT_EQ(Carried("wood"), 5);
    me->Touch("Bag/Slot1");
    me->Touch("Inventory/Slot1");
    me->Touch("Equipment/Backpack");
    me->Touch("Inventory/Slot2");
    game.Run(1);
    Use(kVillager);
    me->Touch("Pockets/Slot2");
    me->Touch("出售");
    EXPECT_EQ(Gold(), ItemData::Get("backpack")->sell_cost);
    EXPECT_EQ(Carried("backpack"), 0);
    EXPECT_EQ(Carried("wood"), 5);
}

TEST_F(VillageTest, TheShopRefusesForgedTrades) {
    Start(kMerchant);
    host->player->GetSData()->gold = 500;
    SetGold(500);
    const auto buy = [&](int player_id, std::string_view item) {
        const ShopNPC& shop = On<ShopNPC>(*client, "Merchant");
        Tarnwire::NetworkActionHandler::GetHandler(shop.NetworkId(), shop.BehaviourId())
            ->Trigger(ActionType::Buy, ShopTradeData{player_id, ItemData::Get(item)});
        game.Run(1);
    };
    // The guest first buys in the name of player 0, the host, and then asks for a sword as itself.
    // Both purses must stay at 500.
    buy(0, "bread");
    buy(1, "sword");
    EXPECT_EQ(host->player->GetSData()->gold, 500);
    EXPECT_EQ(Gold(), 500);
    // An honest request by the same route succeeds, which shows that the two before it were
    // refused and not merely lost.
    buy(1, "bread");
    EXPECT_EQ(Carried("bread"), 1);
}

TEST_F(VillageTest, AQuestIsPaidInFullOrNotAtAll) {
    Start(R"({"Elder": {"extends": "templates/village/elder", "position": [0, 0, 4]}})");
    const auto offer_thistles = [&] {
        me->player.PlaceAt({});
        Use(kVillager);
        EXPECT_FALSE(host->Sees("Goodbye"));
        client->Use();
        EXPECT_THAT(test::LayoutFaults(), IsEmpty());
        me->Touch("Give 5 thistles");
        EXPECT_FALSE(me->Sees("Goodbye"));
        const Dialogue& talk = *On<NPCInteractionTrigger>(*client, "Elder").dialogue;
        return talk.Options[0].RelatedQuest->IsCompleted;
    };
    me->Carry({{"thistle", 4}});
    EXPECT_FALSE(offer_thistles());
    EXPECT_EQ(Carried("thistle"), 4);
    EXPECT_EQ(Carried("druid_charm"), 0);

    // Now 4 + 2 = 6 thistles, of which 5 are paid and 1 is left. Counting after a reload shows
    // that the payment and the charm were saved as well.
    me->player.Give("thistle", 2);
    EXPECT_TRUE(offer_thistles());
    Reload();
    EXPECT_EQ(Carried("thistle"), 1);
    EXPECT_EQ(Carried("druid_charm"), 1);
}

TEST_F(VillageTest, OneSleeperTakesEveryoneToTheNextMorningWhereTheyWere) {
    Start();
    Build("bed", {0, 0, 4});
    Reload();
    host->player.PlaceAt({9, 0, -7});
    // The host does not touch the bed, yet its energy has to rise from 5 to over 50 by morning.
    host->player->Attributes().SetAttribute(AttributeType::Energy, 5);
    SaveData::Get()->day_time = 21;
    Use({0, 0.4f, 4});
    const Vec3 bedside = Guest().Position();
    me->Touch("Sleep till morning");
    game.Run(2);
    WaitUntilSettled();

    for (test::Device* device : {server, client}) {
        device->Use();
        EXPECT_EQ(SaveData::Get()->day, 2);
        EXPECT_LT(SaveData::Get()->day_time, 9);
        EXPECT_EQ(Construction::GetAll().Count(), 1);
    }
    EXPECT_LT(Distance(me->player->Position(), bedside), 0.3);
    EXPECT_LT(Distance(host->player->Position(), Vec3{9, 0, -7}), 0.3);
    EXPECT_GT(host->player->Attributes().GetAttributeValue(AttributeType::Energy), 50);
}

TEST_F(VillageTest, TheGateTakesEveryoneThereAndBackAndBothPlacesStayAsLeft) {
    StartIn("Wilds");
    const auto count_chests = [](test::Device* device, Vec3 place) {
        device->Use();
        return Construction::CountInRange(ConstructionData::Get("chest"), place, 0.1f);
    };
    const Vec3 in_the_wilds{-1, 0, -5}, in_the_village{4, 0, -6};
    Build("chest", in_the_wilds);
    PassGateTo("Village");
    EXPECT_EQ(count_chests(client, in_the_wilds), 0);
    Build("chest", in_the_village);
    const int coins = Lying("coin");
    me->player.PlaceAt({-1.6f, 0, 3});
    Use({-1.6f, 0.1f, 5.2f});
    ASSERT_LT(Lying("coin"), coins);
    const int coins_left = Lying("coin");

    // Reloads while the village is open, so the chest in the Wilds has to come back from what was
    // saved of a scene that nobody is in.
    Reload();
    PassGateTo("Wilds");
    EXPECT_EQ(count_chests(client, in_the_wilds), 1);
    EXPECT_EQ(count_chests(client, in_the_village), 0);
    PassGateTo("Village", By::Tapping);
    EXPECT_EQ(count_chests(client, in_the_village), 1);
    EXPECT_EQ(Lying("coin"), coins_left);
}

TEST_F(VillageTest, ATapOnTheGroundBeyondTheGateLeadsRoundItsPillars) {
    StartIn("Wilds");
    const auto [way, ahead] = StandBeforeTheGate();
    // Off to the side, so that the tap is not on the gateway itself; the shortest way there bends
    // through it.
    const bool arrived = TapAndWalkTo(way + ahead * 3 + Vec3{ahead.z, 0, -ahead.x} * 4);
    // Checked before `arrived`, which is also true after a change of scene. The tap is 3 m past
    // the gate and 4 m to the side: with ahead = (0, 0, 1) it is way + (4, 0, 3).
    ASSERT_EQ(SceneOf(*client), "Wilds");
    EXPECT_TRUE(arrived) << "the walk went all the way";
    WaitUntilSettled();
    EXPECT_EQ(SceneOf(*server), "Wilds");

    PassGateTo("Village", By::Tapping);
}

TEST_F(VillageTest, TheGroundSeenThroughTheGatewayIsWalkedToAndTheGateItselfTravels) {
    StartIn("Wilds");
    const auto [way, ahead] = StandBeforeTheGate();
    // Where the camera's line through the middle of the doorway meets the ground.
    const Vec3 beyond = (*client)([&] {
        const Vec3 eye = TheCamera::GetCamera()->Position();
        const engine::Ray line{eye, (way + Vec3{0, 1.2f, 0} - eye).Normalized()};
        const auto ground =
            engine::Raycast(line, 100, engine::LayerMask::Of(9), engine::Triggers::Ignore);
        // Thrown, because gtest's ASSERT macros need a function that returns void and this lambda
        // returns the point.
        if (!ground) throw std::runtime_error("No ground is seen through the gate.");
        // Cut off at the ground's distance, so a gate among the hits lies between the camera and
        // the ground.
        const auto hits = engine::RaycastAll(line, ground->distance);
        EXPECT_TRUE(std::ranges::any_of(hits, [&](const engine::RaycastHit& hit) {
            return hit.Object().Find<ExitZone>() != nullptr;
        })) << "the line passes the doorway";
        return ground->point;
    });
    ASSERT_GT(Dot(beyond - way, ahead), 1) << "the ground lies beyond the gate";
    const bool arrived = TapAndWalkTo(beyond);
    ASSERT_EQ(SceneOf(*client), "Wilds") << "a tap on the ground is not a tap on the gate";
    EXPECT_TRUE(arrived) << "the walk went all the way";
    WaitUntilSettled();

    // A tap on the gate's sign sends the guest through.
    me->player.PlaceAt(way - ahead * 3);
    me->player.TapOn(way + Vec3{0, 2.9f, 0});
    EXPECT_TRUE(game.RunUntil([&] { return SceneOf(*client) == "Village"; }));
}

TEST_F(VillageTest, TheGateRoofClearsTheViewOfWhoeverHasComeThroughIt) {
    StartIn("Wilds");
    // Looks the gate up anew at each call, since travelling replaces the scene and the objects in
    // it.
    const auto roof_is_see_through = [&] {
        client->Use();
        const engine::SceneObject* gate = engine::Scene::Current().FindObject("Gate");
        return gate->Find<engine::MeshRenderer>()->GetMaterial().IsBlended();
    };
    PassGateTo("Village");
    EXPECT_TRUE(roof_is_see_through()) << "it stands between the camera and the newcomer";
    me->HoldKey(engine::Key::W, 2);
    game.Run(0.5);
    EXPECT_FALSE(roof_is_see_through()) << "from the square it is in plain view again";

    PassGateTo("Wilds");
    EXPECT_FALSE(roof_is_see_through()) << "on this side it lies ahead, not in the way";
}

TEST_F(VillageTest, TheHomestoneTakesAPlayerBackToWhereTheyArrived) {
    StartIn("Wilds");
    me->Carry({{"homestone"}});
    // Both calls press Slot1, so the first journey must not use up the homestone.
    const auto go_home_from = [&](Vec3 place) {
        me->player.PlaceAt(place);
        me->LongPress("Inventory/Slot1");
        me->Touch("Go home");
        WaitUntilSettled();
        return Guest().Position();
    };
    const Vec3 camp = Guest().Position();
    EXPECT_LT(Distance(go_home_from(test::FindFreeSpot({30, 0, 30})), camp), 2.5f);

    PassGateTo("Village");
    // Arriving through the gate has to replace the camp as home, so this second journey ends near
    // the gate and stays in the village.
    const Vec3 gate = Guest().Position();
    EXPECT_LT(Distance(go_home_from({12, 0, -2}), gate), 3.5f) << "not to the square";
    EXPECT_EQ(SceneOf(*server), "Village");
}

TEST_F(VillageTest, TheWildsHaveBerriesFishAndWeather) {
    game.Host("Wilds");
    for (const char* provider : {"berry_bush", "fishing_spot"}) {
        // The template is the yardstick: objects count by the items they provide, whatever they
        // are called. More than 3 means at least 4 of each kind.
        const auto* source =
            &engine::Load<engine::ObjectTemplate>(std::string("templates/nature/") + provider);
        EXPECT_GT(Selectable::GetAll().Count([&](const Selectable& thing) {
            const auto* found = thing.Find<ItemProvider>();
            return found && found->items == source->Find<ItemProvider>()->items;
        }),
                  3)
            << provider;
    }
    EXPECT_NE(WeatherSystem::Get(), nullptr);
}

TEST_F(VillageTest, AGuestEntersTheHouseClimbsTheLookoutAndSwims) {
    StartIn("Village");
    const auto sees_roof = [](test::Device* device) {
        return (*device)([] { return engine::Scene::Current().FindObject("Roof")->IsActive(); });
    };
    me->player.PlaceAt({0, 0, 8.5f});
    Use({0, 1, 11});
    me->HoldKey(engine::Key::W, 1);
    EXPECT_FALSE(sees_roof(client));
    EXPECT_TRUE(sees_roof(server));

    me->player.PlaceAt({9, 0, -16});
    Use({9, 1, -13.4f}, 2);
    me->KeyDown(engine::Key::W);
    // This would also hold if the climb had never begun; the height of about 3 checked below shows
    // that it did.
    EXPECT_TRUE(game.RunUntil([&] { return !me->player->IsClimbing(); }));
    me->KeyUp(engine::Key::W);
    game.Run(2);
    EXPECT_NEAR(Guest().Position().y, 3, 0.2);

    me->player.PlaceAt({16, 0, -10});
    me->HoldKey(engine::Key::W, 1.2);
    EXPECT_TRUE(me->player->IsSwimming());
}

TEST_F(VillageTest, ATapInsideThePenLeadsAGuestRoundToItsGap) {
    StartIn("Village");
    me->player.PlaceAt({-9, 0, -5});
    me->player.TapOn({-13, 0, -4.5f});
    // A fixed time, as the guest may stop anywhere inside. Inside means x from -20 to -10 and z
    // from -8 to -2; the guest starts outside, at x = -9.
    game.Run(10);
    const Vec3 at = Guest().Position();
    EXPECT_TRUE(at.x > -20 && at.x < -10 && at.z > -8 && at.z < -2) << at.x << ", " << at.z;
}

TEST_F(VillageTest, TheWellInTheSquareQuenchesThirstAndFillsABowl) {
    StartIn("Village");
    constexpr Vec3 kWell{0, 1, 3.4f};
    const auto thirst = [&] {
        return Guest().Attributes().GetAttributeValue(AttributeType::Thirst);
    };
    me->player.PlaceAt({0, 0, 1});
    Guest().Attributes().SetAttribute(AttributeType::Thirst, 20);
    game.Run(1);

    me->TouchWorld(kWell);
    ASSERT_TRUE(game.RunUntil([&] { return me->Sees("Drink"); }, 5));
    me->Settle();
    me->Touch("Drink");
    game.Run(3);
    EXPECT_GT(thirst(), 50);

    me->player.Give("bowl");
    me->Settle();
    me->Touch(Pocket("bowl"));
    EXPECT_TRUE(me->Sees("Fill")) << "the selected bowl marks the well";
    Use(kWell);
    EXPECT_EQ(Carried("bowl_water"), 1);
    EXPECT_EQ(Carried("bowl"), 0);
}

TEST_F(VillageTest, ZonesTellWhoComesAndATeleportMovesOnlyWhoEnters) {
    Start(R"({
        "Yard": {"position": [0, 0, 3], "components": {
            "BoxCollider": {"size": [2, 4, 2], "is_trigger": true}, "Zone": {}}},
        "Portal": {"position": [0, 0, 6], "components": {
            "BoxCollider": {"size": [2, 4, 1], "is_trigger": true},
            "ExitZone1": {"targetPosition1": [20, 0, 20]}}}})");
    Zone& yard = The<Zone>(*server);
    // The yard reaches from -1 to 1 in x and from 2 to 4 in z, so (1, 0, 3) lies exactly on its
    // side, which counts as outside.
    EXPECT_FALSE(yard.IsInside({1, 0, 3}));
    EXPECT_TRUE(yard.IsInside(yard.PickRandomPosition()));
    // An entry is noted as the player's id and an exit as its negative, so one pass by the guest,
    // player 1, gives {1, -1}.
    std::vector<int> visits;
    yard.onEnter.Subscribe(yard, [&](PlayerCharacter* who) {
        if (who) visits.push_back(who->PlayerID());
    });
    yard.onExit.Subscribe(yard, [&](PlayerCharacter* who) {
        if (who) visits.push_back(-who->PlayerID());
    });

    Use({0, 0, 6.5f}, 4);
    EXPECT_EQ(visits, (std::vector{1, -1}));
    EXPECT_LT(Distance(Guest().Position(), Vec3{20, 0, 20}), 1);
    // Unlike the gate, this portal has to leave the host behind.
    EXPECT_LT(host->player->Position().x, 0);
}

}  // namespace
}  // namespace Thistlewake
