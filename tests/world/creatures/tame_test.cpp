/*
 * Covers animals that are kept: livestock that eats and gives products, and pets that obey one
 * master. Livestock tests move the host's clock or calendar forward and then let the game run,
 * since the animal acts on the change only as time passes and the guest learns of it later. Pet
 * tests tame a dog through the guest's screen, then give orders and watch whether it comes.
 * Several end with a reload, to show that the same facts return from the save.
 */
#include "creature_fixture.h"
#include "player/items/player_character_craft.h"
#include "support/hud.h"
#include "world/creatures/animal_livestock.h"
#include "world/creatures/pet.h"
#include "world/stations/item_stack.h"

namespace Thistlewake {
namespace {

using engine::Vec3;

class LivestockTest : public test::CreatureTest {
protected:
    // Doubled braces are literal JSON braces for Format; the single pair takes the kind. The
    // trough starts with one item, which is one meal, so a second product needs a refill.
    void StartPen(std::string_view kind) {
        Start(engine::Format(R"({{
            "It": {{"extends": "templates/creatures/{}", "position": [0, 0, 12],
                    "components": {{"AnimalLivestock": {{"wander": "None"}}}}}},
            "Trough": {{"extends": "templates/constructions/trough", "position": [5, 0, 12],
                        "components": {{"ItemStack": {{"item_start": 1}}}}}}}})",
                             kind));
    }
    bool HasProduct(const std::optional<test::Player>& player, std::string_view kind) {
        return Seen<AnimalLivestock>(player, kind)->HasProduct();
    }
};

TEST_F(LivestockTest, AHenEatsWhenDueLaysAndAnEmptyTroughFeedsNobody) {
    StartPen("hen");
    // Food is at hand, yet hardly any game time has passed, so the count has to stay at 0.
    game.Run(5);
    EXPECT_EQ(Seen<AnimalLivestock>(host, "hen")->GetEatCount(), 0);

    SkipHours(4);
    ASSERT_TRUE(game.RunUntil([&] { return HasProduct(guest, "hen"); }));
    // The one meal is gone on both devices, which sets up the hungry round further down.
    OnBoth([] { EXPECT_EQ(Named<ItemStack>("Trough")->GetItemCount(), 0); });
    const auto late = JoinLate();
    EXPECT_TRUE(HasProduct(late, "hen"));

    guest->PlaceAt({3, 0, 8});
    guest->TapOn(Seen(guest, "hen")->Position());
    test::ExpectPeersAgree(game);
    EXPECT_EQ(guest->Count("egg"), 1);
    // Enough time for another product, but the trough is empty, so none may appear on any of the
    // three devices.
    SkipHours(4);
    game.Run(15);
    EXPECT_FALSE(HasProduct(host, "hen") || HasProduct(guest, "hen") || HasProduct(late, "hen"));

    // The hen is already overdue, so the new fiber alone is enough and no more hours are skipped.
    guest->Give("fiber");
    const InventorySlot fiber = guest->SlotOf("fiber");
    Selectable* trough = Named<Selectable>("Trough");
    (*guest)->DoAction(fiber.GetItem()->FindMergeAction(trough), fiber, trough);
    EXPECT_TRUE(game.RunUntil([&] { return HasProduct(guest, "hen"); }));
}

TEST_F(LivestockTest, TwoWhoMilkAtOnceGetOneMilkAndLoseOneBowl) {
    StartPen("cow");
    SkipHours(4);
    ASSERT_TRUE(game.RunUntil([&] { return HasProduct(guest, "cow"); }));
    host->Give("bowl");
    guest->Give("bowl");
    // Both orders go out with no run between them, so both players act while the milk still looks
    // available.
    for (const auto* player : {&host, &guest}) {
        const InventorySlot bowl = (*player)->SlotOf("bowl");
        Selectable* cow = Seen<Selectable>(*player, "cow");
        (*player)->Avatar().DoAction(bowl.GetItem()->FindMergeAction(cow), bowl, cow);
    }
    test::ExpectPeersAgree(game);
    // Which player wins is left open, hence the sums: two bowls went in, and one milk and one
    // empty bowl must come out.
    EXPECT_EQ(host->Count("bowl_milk") + guest->Count("bowl_milk"), 1);
    EXPECT_EQ(host->Count("bowl") + guest->Count("bowl"), 1);
}

TEST_F(LivestockTest, WhatIsDroppedOnTheFloorStopsAtItsLimit) {
    Start(R"({"It": {"extends": "templates/creatures/hen", "position": [0, 0, 12], "components":
        {"AnimalLivestock": {"item_collect_type": "DropFloor", "item_eat_count": 0}}}})");
    // With item_eat_count at 0 no food is needed, so three rounds are time for three eggs; the
    // third is held back because two already lie there.
    for (int i = 0; i < 3; ++i) {
        SkipHours(4);
        game.Run(2);
    }
    OnBoth([] { EXPECT_EQ(Lying("egg"), 2); });
}

TEST_F(LivestockTest, OneThatCountsInDaysWaitsForTheCalendar) {
    Start(R"({"It": {"extends": "templates/creatures/hen", "position": [0, 0, 12], "components":
        {"AnimalLivestock": {"time_type": "GameDays", "item_produce_time": 2,
                             "item_eat_count": 0}}}})");
    // With item_produce_time at 2, the first added day is too early and the second is due. The
    // hour of the day is left alone.
    for (const bool is_due : {false, true}) {
        host->device([] { ++SaveData::Get()->day; });
        game.Run(3);
        EXPECT_EQ(HasProduct(guest, "hen"), is_due);
    }
}

TEST_F(LivestockTest, AChickThatAGuestCraftsLivesEatsAndGrowsIntoAHen) {
    Start();
    guest->Give("egg");
    guest->Give("fiber", 3);
    (*guest)->Crafting().StartCraftingOrBuilding(CharacterData::Get("chick"));
    game.Run(1);
    // Starting the craft is not enough; this tap on the ground chooses where the chick goes.
    guest->TapOn({5, 0, -5});
    game.Run(6);
    ASSERT_TRUE(Seen(guest, "chick") && Seen(guest, "chick")->IsSpawned());
    const std::string uid = Seen(guest, "chick")->GetUID();
    EXPECT_EQ(Seen(host, "chick")->GetSData()->uid, uid);

    // The last lookup was on the host's device, so the fiber is created there. Two pieces are
    // exactly the two meals counted below.
    Item::Create(ItemData::Get("fiber"), {5, 0, -2}, 2);
    for (int meal = 1; meal <= 2; ++meal) {
        // Two meals take 3.2 hours in all. The chick must still be a chick then, and the 3 hours
        // added later bring it to 6.2, when it has grown up.
        SkipHours(1.6f);
        ASSERT_TRUE(game.RunUntil(
            [&] { return Seen<AnimalLivestock>(host, "chick")->GetEatCount() == meal; }));
    }
    game.Run(2);
    ASSERT_TRUE(Seen(host, "chick")) << "it is fed, but not old enough";
    SkipHours(3);
    game.Run(3);
    // The first pass checks the running game, and the second checks what came back after Reload.
    for (int run = 0; run < 2; ++run, Reload()) {
        OnBoth([] {
            EXPECT_EQ(Lying("fiber"), 0);
            ASSERT_EQ(Character::GetAll().Count(), 1);
            EXPECT_EQ(Character::GetAll().Find()->data->id, "hen");
        });
    }
}

class PetTest : public test::CreatureTest {
protected:
    // The extra objects are pasted in straight after the dog's entry, so a caller's text has to
    // begin with a comma.
    void StartTamed(std::string_view others = "") {
        Start(engine::Format(R"({{"Dog": {{"extends": "templates/creatures/dog",
            "position": [5, 0, -8], "components": {{"Pet": {{"wander_range": 0}}}}}} {}}})",
                             others));
        test::HudUser user(game, guest->device);
        user.TouchWorld({5, 0.4f, -8});
        game.Run(1.5);
        user.Touch("Tame");
        ASSERT_TRUE(game.RunUntil([&] { return Dog(guest).GetState() == PetState::Follow; }));
    }
    // Dereferences without a check, so the dog has to exist on that player's device.
    static Pet& Dog(const std::optional<test::Player>& player) { return *Seen<Pet>(player, "dog"); }
    // Moves the guest rather than walking it, then gives the dog 8 seconds to get within 3.2
    // units. A false result therefore means that it stayed behind.
    bool ComesTo(Vec3 place) {
        guest->PlaceAt(place);
        return game.RunUntil([&] { return Distance(Dog(guest).Position(), place) < 3.2f; }, 8);
    }
};

TEST_F(PetTest, HasOneUidAndOneMasterForAllAndStillFollowsAfterAReload) {
    StartTamed();
    const auto late = JoinLate();
    const std::string uid = Seen(host, "dog")->GetSData()->uid;
    // as_const gives both pointers the same type, which the braced list needs, because late is
    // const and the fixture's guest is not.
    for (const auto* player : {&late, &std::as_const(guest)}) {
        EXPECT_EQ(Dog(*player).GetUID(), uid);
        EXPECT_EQ(Character::GetAll().Count(), 1);
        EXPECT_TRUE(Dog(*player).IsFollow());
        // The master is compared with this device's own copy of the guest, since each device holds
        // separate objects.
        EXPECT_EQ(Dog(*player).GetMaster(), &guest->CopyOn((*player)->device));
    }
    EXPECT_TRUE(guest->CopyOnServer().GetSData()->pets.Contains(uid));
    EXPECT_TRUE(ComesTo({15, 0, 0}));

    Do(guest, &Dog(guest), "Stay");
    // The dog stands near (15, 0, 0), 12 units from here, so it cannot pass by already being
    // close.
    EXPECT_FALSE(ComesTo({15, 0, 12}));
    Do(guest, &Dog(guest), "Follow");
    EXPECT_TRUE(ComesTo({15, 0, 12}));

    Reload();
    OnBoth([] { EXPECT_EQ(Character::GetAll().Count(), 1); });
    EXPECT_EQ(Dog(guest).GetUID(), uid);
    EXPECT_TRUE(ComesTo({0, 0, 12}));
}

TEST_F(PetTest, DigsAndFightsNearItsMaster) {
    StartTamed(R"(, "Mound": {"extends": "templates/nature/dig_spot", "position": [17, 0, -6]},
        "Wolf": {"extends": "templates/creatures/wolf", "position": [18, 0, 14],
                 "components": {"AnimalWild": {"wander": "None", "behavior": "PassiveDefense"}}})");
    // About 2.2 units from the mound, close enough for the dog to dig it up unasked.
    guest->PlaceAt({16, 0, -8});
    game.Run(8);
    OnBoth([] {
        EXPECT_EQ(Lying("worm"), 1);
        EXPECT_TRUE(DigSpot::GetAll().empty());
    });

    Do(guest, &Dog(guest), "Follow");
    // This brings the master within 3 units of the wolf; the dog follows and attacks without an
    // order.
    guest->PlaceAt({16, 0, 12});
    ASSERT_TRUE(game.RunUntil([&] { return Dog(guest).GetState() == PetState::Attack; }));
    ASSERT_TRUE(game.RunUntil([&] { return Seen(guest, "wolf")->IsDead(); }));
    const int hp = Seen<Destructible>(host, "dog")->hp;
    // A wounded dog shows that the wolf fought back. The guest's figure may differ from the host's
    // by 1.
    EXPECT_LT(hp, Seen<Destructible>(host, "dog")->GetMaxHP());
    EXPECT_NEAR(Seen<Destructible>(guest, "dog")->hp, hp, 1);
}

TEST_F(PetTest, IdlesWhileItsMasterIsAwayAndIsNobodyElses) {
    StartTamed();
    game.Kill(guest->device);
    EXPECT_TRUE(game.RunUntil([&] { return Dog(host).GetState() == PetState::Idle; }, 60));
    EXPECT_FALSE(Dog(host).GetMaster());
    Selectable& dog = *Seen<Selectable>(host, "dog");
    // Even with its master gone, the dog offers the host no action that can be done.
    for (const SAction* action : dog.actions)
        EXPECT_FALSE(action->CanDoAction(host->Avatar(), dog));

    Dog(host).UntamePet();
    // The absent player's record has to give up the pet too; after that the host can tame it.
    EXPECT_TRUE(PlayerCharacterData::Get(1)->pets.empty());
    Do(host, &Dog(host), "Tame");
    EXPECT_EQ(Dog(host).GetMaster(), &host->Avatar());
}

}  // namespace
}  // namespace Thistlewake
