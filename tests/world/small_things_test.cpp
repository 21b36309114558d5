/*
 * Plays short scenes around a trap, a door, a den, coins, a shrine, a sign and a shovel, and
 * checks what the host's and the guest's devices make of them. A scene comes from the JSON given
 * to Start, and the game has to run on after an action before its result can be read on the other
 * device. Late joiners and a reload check that the state itself is passed on or saved, and not
 * just the event that caused it.
 */
#include "creatures/creature_fixture.h"
#include "player/items/player_character_craft.h"
#include "ui/panels/read_panels.h"
#include "world/building/construction.h"
#include "world/building/door.h"
#include "world/building/trap.h"
#include "world/creatures/animal_wild.h"
#include "world/creatures/pet.h"

namespace Thistlewake {
namespace {

using engine::Vec3;
using SmallThingsTest = test::CreatureTest;

TEST_F(SmallThingsTest, ATrapSnapsOnGameButNotOnPlayersWearsAndIsSetAgain) {
    Start(R"({"Deer": {"extends": "templates/creatures/deer", "position": [5, 0, 3],
        "components": {"AnimalWild": {"wander": "None", "behavior": "PassiveEscape"}}}})");
    // Makes the player's device current before the search, so the result is that device's own
    // copy. The trap is the one construction in this scene, so the search needs no filter.
    const auto trap = [](const std::optional<test::Player>& player) {
        player->device.Use();
        return Construction::GetAll().Find()->Find<Trap>();
    };
    guest->Give("trap");
    const InventorySlot slot = guest->SlotOf("trap");
    (*guest)->Crafting().BuildModeFromItem(slot);
    game.Run(1);
    guest->TapOn({5, 0, -5});
    game.Run(7);
    // The guest is set down on the armed trap and taken off again, which must not spring it.
    guest->PlaceAt({5, 0, -5});
    guest->PlaceAt({0, 0, -8});
    ASSERT_TRUE(trap(guest)->IsActive());

    // The straight way from z = 3 to z = -8 leads over the trap at z = -5. Wandering is turned off
    // in the scene so that the deer does not cross it by chance.
    Seen<AnimalWild>(host, "deer")->MoveToTarget({5, 0, -8}, true);
    game.Run(5);
    EXPECT_FALSE(trap(guest)->IsActive() || trap(JoinLate())->IsActive());
    EXPECT_TRUE(trap(guest)->triggered_model->IsActive());
    EXPECT_EQ(Seen<Destructible>(guest, "deer")->hp, 10);
    EXPECT_EQ(trap(host)->Require<Construction>().GetSData()->durability, 4);

    Do(guest, trap(guest), "Set");
    game.Run(1);
    // A trap that was just set refuses to trigger. Two seconds later it must catch the deer on its
    // way back from z = -8 to 0.
    trap(host)->Trigger(nullptr);
    EXPECT_TRUE(trap(host)->IsActive()) << "it was set only a moment ago";
    game.Run(2);
    Seen<AnimalWild>(host, "deer")->MoveToTarget({5, 0, 0}, true);
    game.Run(5);
    // The first catch left the deer 10 health, so the second has to kill it for the meat to
    // appear.
    OnBoth([] { EXPECT_EQ(Lying("meat"), 2); });
}

TEST_F(SmallThingsTest, ADoorIsTheSameForWhoeverUsesItWatchesOrJoinsLate) {
    Start(R"({"Door": {"extends": "templates/constructions/door", "position": [2, 0, -4]}})");
    guest->TapOn({2, 1, -4});
    game.Run(2);
    // Joins when the door is already open, so it has to learn that from the state it is sent.
    const auto late = JoinLate();
    const auto expect_open = [&](bool open) {
        for (test::Device* device : {&host->device, &guest->device, &late->device}) {
            EXPECT_EQ((*device)([] { return Named<Door>("Door")->IsOpened(); }), open);
        }
    };
    expect_open(true);
    // A tap through the open doorway walks through it, and leaves it open.
    guest->TapOn({2, 0, -1});
    game.Run(4);
    EXPECT_GT((*guest)->Position().z, -2.5f);
    expect_open(true);

    guest->TapOn({1.21f, 1, -4.66f});  // the leaf, swung open
    game.Run(2);
    expect_open(false);
    // The guest now stands beyond the door. Walking back has to end at the closed leaf, short of
    // the door's own z of -4.
    guest->HoldKey(engine::Key::S, 1);
    EXPECT_GT((*guest)->Position().z, -4);
}

TEST_F(SmallThingsTest, ADenKeepsItsClockThroughAReloadAndStopsWhenFull) {
    Start(R"({"Den": {"extends": "templates/nature/wolf_den", "position": [0, 0, 25], "components":
        {"Spawner": {"spawn_interval": 0.2, "spawn_radius": 12}}}})");
    game.Run(3);
    Reload();
    // No creature is out right after the reload, so the wolf that comes soon after owes its timing
    // to the clock that was saved.
    EXPECT_TRUE(Character::GetAll().empty());
    EXPECT_TRUE(game.RunUntil([&] { return Seen(host, "wolf"); }, 5));
    host->PlaceAt({0, 0, 0});
    game.Run(60);
    OnBoth([] { EXPECT_EQ(Character::GetAll().Count(), 2); });
}

TEST_F(SmallThingsTest, CoinsBecomeTheTakersGoldThoughAFriendStandsNearer) {
    Start(R"({"Coins": {"extends": "templates/items/coin", "position": [-2, 0, -7.5],
        "components": {"Item": {"quantity": 7}}}})");
    // Both balances are read beforehand, so the test does not depend on what a new character owns.
    const int hosts = (*host)->GetSData()->gold;
    const int guests = (*guest)->GetSData()->gold;
    (*guest)->Interact(*Named<Selectable>("Coins"));
    test::ExpectPeersAgree(game);
    EXPECT_EQ((*guest)->GetSData()->gold, guests + 7);
    EXPECT_EQ((*host)->GetSData()->gold, hosts);
    EXPECT_EQ(guest->Count("coin"), 0);
}

TEST_F(SmallThingsTest, AShrineHealsThoseNearIt) {
    Start(R"({"Shrine": {"extends": "templates/village/shrine", "position": [5, 0, -8]}})");
    for (const test::Player& player : {*host, *guest}) {
        player.CopyOnServer().Attributes().SetAttribute(AttributeType::Health, 40);
    }
    game.Run(10);
    // The host stands too far away to be healed and serves as the measure: the 12 by which the
    // guest is ahead is the shrine's doing.
    const float far_off = HealthOf(host->Avatar());
    EXPECT_NEAR(HealthOf(guest->Avatar()), far_off + 12, 1.5);
}

TEST_F(SmallThingsTest, ASignIsReadOnTheDeviceThatTappedIt) {
    Start(R"({"Sign": {"extends": "templates/village/sign", "position": [4, 0, -6],
        "components": {"ReadObject": {"title": "Pond"}}}})");
    const auto is_reading = [] { return ReadPanel::Get(0)->IsVisible(); };
    guest->TapOn({1, 0, -7});
    game.Run(1);
    EXPECT_FALSE(guest->device(is_reading));
    guest->TapOn({4, 1, -6});
    game.Run(1);
    EXPECT_TRUE(guest->device(is_reading));
    EXPECT_FALSE(host->device(is_reading));
}

TEST_F(SmallThingsTest, AShovelDigsByATapAtACostOrFromItsMenu) {
    Start(R"({"A": {"extends": "templates/nature/dig_spot", "position": [5, 0, -8]},
              "B": {"extends": "templates/nature/dig_spot", "position": [5, 0, -3]}})");
    guest->TapOn({5, 0, -8});
    game.Run(4);
    EXPECT_EQ(host->device([] { return Lying("worm"); }), 0) << "not with bare hands";

    guest->Equip("shovel");
    const auto shovel = [&] {
        return InventorySlot{(*guest)->EquipData(), static_cast<int>(EquipSlot::Hand)};
    };
    const auto energy = [&] {
        return guest->CopyOnServer().Attributes().GetAttributeValue(AttributeType::Energy);
    };
    const float rested = energy();
    guest->TapOn({5, 0, -8});
    game.Run(3);
    // A dig costs five energy; the tolerance leaves room for what drains away meanwhile.
    EXPECT_NEAR(energy(), rested - 5, 0.6);

    guest->PlaceAt({4, 0, -3});
    const InventorySlot hand = shovel();
    (*guest)->DoAction(hand.GetItem()->actions.front(), hand);
    test::ExpectPeersAgree(game);
    // One worm comes from the tapped spot and one from the spot dug through the item's own action.
    OnBoth([] { EXPECT_EQ(Lying("worm"), 2); });
    EXPECT_EQ(shovel().GetInventoryItem()->durability, 28);
}

}  // namespace
}  // namespace Thistlewake
