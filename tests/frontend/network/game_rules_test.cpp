/*
 * Sets up hosts, guests and dedicated servers on test devices and checks what each ends up with in
 * its loaded world, its save files, its log and the reason it was turned away. One device is in
 * use at a time, and static getters such as SaveData::Get() and TheNetwork::Get() answer for that
 * device. Adding or joining a guest switches to it, so a test that needs the host's world later
 * takes a reference before that. Use() switches back for good, while calling a device with a
 * lambda runs just that lambda on it. Nothing moves between devices until the test runs frames or
 * waits. The last tests start the real server program as its own process, talk to it over loopback
 * UDP in real time, and read its log and data folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/data/item_data.h"
#include "core/save/network_player_data.h"
#include "core/save/save_data.h"
#include "core/save/save_system.h"
#include "core/scene/scene_nav.h"
#include "core/the_game.h"
#include "engine/assets/object_template.h"
#include "engine/multiplayer/enet_host.h"
#include "engine/multiplayer/udp_transport.h"
#include "engine/os/files.h"
#include "engine/os/process.h"
#include "engine/scene/scene.h"
#include "frontend/network/server_game.h"
#include "frontend/network/the_network_thistlewake.h"
#include "net/message_names.h"
#include "net/record_encoding.h"
#include "net/the_network.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "support/game.h"
#include "support/hud.h"
#include "support/services.h"

namespace Thistlewake {
namespace {

using Tarnwire::ServerGame;
using Tarnwire::TheNetwork;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Forged world updates are sent reliably, so when one has no effect the host turned it down and no
// lost packet explains it.
constexpr auto kWhole = engine::DeliveryMode::ReliableFragmentedSequenced;

// The id is the one that the player has in the given world: the same player is 0 in its home world
// and 1 as the first guest of a host.
std::shared_ptr<InventoryData> Pockets(SaveData& world, int player_id) {
    return world.GetInventory(InventoryType::Inventory, player_id);
}

/// Gives the device in use a saved world of its own, whose player is rich and has shells.
void SaveHomeWorld() {
    // NewGame also leaves the world loaded on the device in use, which is why some tests go on to
    // change it through SaveData::Get() and save it again.
    const auto home = SaveData::NewGame("home", "Blank");
    // Day 40, 77 gold and three shells are the marks by which later checks tell this world and its
    // player from the host's.
    home->day = 40;
    home->GetPlayerCharacter(0)->gold = 77;
    Pockets(*home, 0)->AddItemAt("shell", 11, 3, 0, "stack");
    // A failed ASSERT_TRUE returns from this helper alone; the test that called it carries on.
    ASSERT_TRUE(home->Save());
}

/// Writes down which world was loaded when its scene was created.
struct WorldWitness : engine::Component {
    // The line lands in the log of the device that creates the scene. A guest that entered the
    // scene before it had taken over the host's world would write "created in home" instead of
    // "created in test".
    void OnCreate() override { engine::LogInfo("created in {}", SaveData::Get()->filename); }
};
// The scene data below names the component by this type's name.
REGISTER_TYPE(WorldWitness);

// One object that carries the witness. Tests hand it to game.Stage and pass the result on as the
// scene to host or serve.
constexpr char kWitness[] = R"({"Witness": {"components": {"WorldWitness": {}}}})";

// Follows a guest's player both ways: from id 0 at home to id 1 in the host's world, and back to
// id 0 in the home file, with its belongings filed under the matching id each time.
TEST(GameRules, AGuestBringsItsPlayerFollowsTheClockAndTakesItsPlayerHome) {
    test::Game game(test::kBadLink);
    auto& host = game.Host(game.Stage(kWitness));
    // Taken while the host's device is in use. Once a guest is added, SaveData::Get() means the
    // guest's world, and this reference is the way to the host's.
    SaveData& hosted = *SaveData::Get();
    // Home has no such value, so finding 5 on the guest shows that the world loaded there came
    // from the host.
    hosted.SetCustomInt("landmark", 5);

    auto& guest = game.Add();
    // This runs on the guest's device, because Add() has just put it in use, and it has to come
    // before joining for there to be a player to bring.
    SaveHomeWorld();
    game.StartJoining(guest, "ash");
    game.WaitUntilReady();

    EXPECT_TRUE(guest.log->Contains("created in test"));
    EXPECT_FALSE(guest.log->Contains("created in home"));
    EXPECT_EQ(SaveData::Get()->GetCustomInt("landmark"), 5);
    EXPECT_EQ(hosted.GetPlayerCharacter(1)->gold, 77);
    EXPECT_EQ(hosted.GetPlayerCharacter(1)->player_id, 1);
    EXPECT_EQ(Pockets(hosted, 1)->uid, "player_1");
    EXPECT_EQ(Pockets(hosted, 1)->CountItem("shell"), 3);
    EXPECT_EQ(Pockets(hosted, 0)->CountItem("shell"), 0);

    // Time is skipped on the host alone, so the guest can reach day 2 only by following the host's
    // clock.
    host([] { TheGame::Get()->SkipTime(30); });
    game.Run(5);
    EXPECT_EQ(SaveData::Get()->day, 2);
    EXPECT_NEAR(SaveData::Get()->day_time, hosted.day_time, 0.02);

    // Both changes are made in the host's copy of the guest's player. The guest's save must
    // therefore fetch the host's state: 100 gold, and 3 + 2 = 5 shells.
    hosted.GetPlayerCharacter(1)->gold = 100;
    Pockets(hosted, 1)->AddItemAt("shell", 11, 2, 0, "stack");
    TheGame::Get()->Save();
    // A guest's save takes several frames, so the home file may be read only after IsSaving() has
    // turned false.
    EXPECT_TRUE(TheGame::Get()->IsSaving());
    ASSERT_TRUE(game.RunUntil([] { return !TheGame::Get()->IsSaving(); }));

    EXPECT_EQ(SaveData::Get()->filename, test::Game::kWorld) << "it plays on in the host's world";
    EXPECT_FALSE(SaveData::HasSave(test::Game::kWorld));
    const auto home = SaveData::ReadFromFile("home");
    // SaveHomeWorld wrote version 1, so version 2 means that the file was written exactly once
    // more.
    EXPECT_EQ(home->versionCode, 2);
    EXPECT_EQ(home->day, 40);
    EXPECT_EQ(home->GetPlayerCharacter(0)->gold, 100);
    EXPECT_EQ(home->GetPlayerCharacter(0)->player_id, 0);
    EXPECT_EQ(Pockets(*home, 0)->CountItem("shell"), 5);
    // The belongings return under id 0; nothing may stay filed under the id that the player had as
    // a guest.
    EXPECT_FALSE(home->HasInventory(1));
}

TEST(GameRules, WhatAGuestPutsIntoItsWornBagGoesHomeInIt) {
    test::Game game;
    game.Host();
    SaveData& hosted = *SaveData::Get();
    auto& guest = game.Add();
    SaveHomeWorld();
    // The uid "pack" ties two things together: the bag's contents are filed under it, and the
    // backpack worn below carries it. That link tells which inventory has to travel with the
    // player.
    const auto home_bag = SaveData::Get()->GetInventory(InventoryType::Bag, "pack");
    home_bag->size = ItemData::Get("backpack")->bag_size;
    home_bag->AddItemAt("wood", 0, 2, 0, "logs");
    SaveData::Get()
        ->GetInventory(InventoryType::Equipment, 0)
        ->EquipItem(EquipSlot::Backpack, "backpack", 0, "pack");
    // SaveHomeWorld wrote the file before the bag existed, so it has to be saved again for the
    // guest to bring the bag.
    ASSERT_TRUE(SaveData::Get()->Save());
    game.StartJoining(guest, "ash");
    game.WaitUntilReady();
    ASSERT_TRUE(hosted.HasInventory("pack"));
    EXPECT_EQ(hosted.GetInventory("pack")->CountItem("wood"), 2) << "it came full";

    test::HudUser me(game, guest);
    me.Carry({{"stone", 4}});
    // Two touches move the stack: the first picks up the stones from the pockets, the second puts
    // them into the bag. The host's world must show the move before the guest saves.
    me.Touch("Inventory/Slot1");
    me.Touch("Bag/Slot2");
    EXPECT_EQ(hosted.GetInventory("pack")->CountItem("stone"), 4);
    TheGame::Get()->Save();
    ASSERT_TRUE(game.RunUntil([] { return !TheGame::Get()->IsSaving(); }));

    // The guest leaves, then hosts its own world, so the bag is checked on a live character loaded
    // from the file. The wait after quitting matters, because the old world is still loaded until
    // the next frame.
    TheGame::Get()->QuitToMenu();
    game.Run(1);
    TheNetwork::Get()->Disconnect();
    TheNetwork::Get()->HostGame("ash", 7701);
    ASSERT_TRUE(TheGame::Load());
    ASSERT_TRUE(game.RunUntil([] { return PlayerCharacter::GetSelf() != nullptr; }));
    const auto bag = PlayerCharacter::GetSelf()->Inventory().BagData();
    ASSERT_TRUE(bag);
    EXPECT_EQ(bag->CountItem("stone"), 4);
    EXPECT_EQ(bag->CountItem("wood"), 2);
    // The stones were moved and not copied: four in the bag, none left in the pockets.
    EXPECT_EQ(PlayerCharacter::GetSelf()->Inventory().GetInventoryData()->CountItem("stone"), 0);
}

// The host files a worn bag under the uid that the guest names, so that uid must not belong to
// anything else. The names tried are a storage chest, the bag the host wears, the host's pockets,
// the pockets of a player id that is not this guest's, an item lying on the ground, and one free
// uid, which alone is accepted.
TEST(GameRules, AWornBagTakesNoOtherThingsPlace) {
    test::Game game;
    game.Host();
    SaveData& hosted = *SaveData::Get();
    hosted.GetInventory(InventoryType::Storage, "chest")->AddItemAt("pearl", 0, 1, 0, "a");
    hosted.GetInventory(InventoryType::Bag, "hosts_bag")->AddItemAt("pearl", 0, 1, 0, "b");
    hosted.GetInventory(InventoryType::Equipment, 0)
        ->EquipItem(EquipSlot::Backpack, "backpack", 0, "hosts_bag");
    hosted.AddDroppedItem("backpack", "Blank", {}, 1, 0, "lying");
    game.Join();

    // Each forged record wears one bag of that uid and brings its inventory.
    for (const char* uid : {"chest", "hosts_bag", "player_0", "player_5", "lying", "own"}) {
        SCOPED_TRACE(uid);
        // The id is the guest's real one, so the bag is the one thing in the record that can be
        // objected to.
        NetworkPlayerData forged{.playerId = 1};
        forged.playerCharacterData = std::make_shared<PlayerCharacterData>(0);
        // Inside the record the guest's player counts as 0, the number it has in its own world,
        // though the host knows it as player 1.
        forged.inventories.push_back(
            std::make_shared<InventoryData>(InventoryType::Equipment, "player_equip_0"));
        forged.inventories.back()->EquipItem(EquipSlot::Backpack, "backpack", 0, uid);
        forged.inventories.push_back(std::make_shared<InventoryData>(InventoryType::Bag, uid));
        forged.inventories.back()->AddItemAt("forgery", 0, 1, 0, "c");
        // Sends straight to client 0, the host, without the game's own code for building a guest's
        // record, which would not produce such a bag.
        TheNetwork::Get()->Messaging().SendBytes(Tarnwire::kUpdateWorldMsg, 0,
                                                 Tarnwire::NetworkTool::Serialize(forged), kWhole);
        game.Step(3);
        const auto filed = hosted.GetInventory(uid);
        // A uid that the host has no inventory for gives null, which counts as not filed. The
        // comparison makes "own" the one case that expects the forgery.
        EXPECT_EQ(filed && filed->HasItem("forgery"), std::string_view(uid) == "own");
    }
    EXPECT_TRUE(hosted.GetInventory("chest")->HasItem("pearl"));
    EXPECT_TRUE(hosted.GetInventory("hosts_bag")->HasItem("pearl"));
}

// The guest never saves a world before it joins, so its first save has to create one that can be
// loaded later without the host.
TEST(GameRules, AGuestWithoutASaveGetsOneThatCanBePlayedAlone) {
    test::Game game;
    // The world created for the guest needs a scene to start in; the check of the scene below
    // expects this default.
    game.WriteAsset("data/game", R"({"class": "GameData", "defaultScene": "Blank"})");
    auto& host = game.Host();
    game.Join();
    host([] { PlayerCharacterData::Get(1)->gold = 9; });
    TheGame::Get()->Save();
    game.Run(1);
    TheGame::Get()->QuitToMenu();
    EXPECT_TRUE(SaveData::IsLoaded()) << "the scene reads it for the rest of the frame";
    // Quitting leaves the world loaded for the rest of the current frame and drops it one step
    // later, so code that runs in between can still read it.
    game.Step();
    EXPECT_FALSE(SaveData::IsLoaded());
    game.Run(1);

    TheNetwork::Get()->Disconnect();
    TheNetwork::Get()->HostGame("alone", 7701);
    ASSERT_TRUE(TheGame::Load());
    EXPECT_EQ(SaveData::Get()->scene, "Blank");
    // The gold was given to player 1 on the host and must turn up as player 0 when the guest plays
    // alone.
    EXPECT_EQ(PlayerCharacterData::Get(0)->gold, 9);
}

TEST(GameRules, APlaceInOneWorldIsNeverTakenIntoAnother) {
    // This point lies about 21 units from the origin, so a guest that appears within 3 of it
    // cannot have been placed by its home position.
    const engine::Vec3 at_home{15, 0, 15};
    test::Game game;
    game.Host();
    auto& guest = game.Add();
    SaveHomeWorld();
    PlayerCharacterData::Get(0)->position = at_home;
    // The position counts only when this flag is set; without it the test would pass even if the
    // guest did carry its place along.
    PlayerCharacterData::Get(0)->saved_pos = true;
    ASSERT_TRUE(SaveData::Get()->Save());
    game.StartJoining(guest, "ash");
    game.WaitUntilReady();
    EXPECT_LT(PlayerCharacter::GetSelf()->GetPosition().Length(), 3);

    game.Run(2);
    TheGame::Get()->Save();
    ASSERT_TRUE(game.RunUntil([] { return !TheGame::Get()->IsSaving(); }));
    const auto player = SaveData::ReadFromFile("home")->GetPlayerCharacter(0);
    // SaveHomeWorld sets no username, so finding "ash" shows that the file was written after the
    // session. Without this, the unchanged position below could simply come from the old file.
    EXPECT_EQ(player->username, "ash");
    EXPECT_EQ(engine::Vec3(player->position), at_home);
}

TEST(GameRules, AGuestThatSavesTheHostsWorldKeepsItsOwnOfThatName) {
    test::Game game;
    game.Host();
    auto& guest = game.Add();
    SaveHomeWorld();
    // Puts a file with the host's world name on the guest's own disk, recognizable by its day 40.
    ASSERT_TRUE(SaveData::Get()->Save(test::Game::kWorld));
    game.StartJoining(guest, "ash");
    game.WaitUntilReady();
    // SaveLocal writes the world being played, which is the host's. Its name "test" is taken here,
    // so the copy goes to "test-2" and the guest's own file stays at day 40.
    TheGame::Get()->SaveLocal();
    EXPECT_EQ(SaveData::ReadFromFile(test::Game::kWorld)->day, 40);
    EXPECT_TRUE(SaveData::HasSave("test-2"));
}

TEST(GameRules, AGuestSavesNothingIntoAWorldThatAnotherProgramHasOpen) {
    test::Game game;
    game.Host();
    auto& guest = game.Add();
    SaveHomeWorld();
    game.StartJoining(guest, "ash");
    game.WaitUntilReady();
    // The hold lasts until the test ends. Dropped at once, it would let the save below go through.
    const auto elsewhere = SaveSystem::OpenWorldForWriting("home");
    guest.log->AllowErrors("another program has that world open");
    TheGame::Get()->Save();
    ASSERT_TRUE(game.RunUntil([] { return !TheGame::Get()->IsSaving(); }));
    // Version 1 is the one that SaveHomeWorld wrote, so the refused save has not touched the file.
    // IsSaving() still has to end, or the wait above would fail.
    EXPECT_EQ(SaveData::ReadFromFile("home")->versionCode, 1);
    EXPECT_TRUE(guest.log->Contains("home was not saved"));
}

// The world's one player is dead when it is saved, so nobody is left to revive it. Loading has to
// bring the player back alive, with its belongings, in a running game.
TEST(GameRules, AWorldSavedAfterTheLastDeathCanBePlayedOn) {
    test::Game game;
    game.Host();
    Pockets(*SaveData::Get(), 0)->AddItemAt("shell", 11, 3, 0, "stack");
    PlayerCharacter::GetSelf()->Kill();
    game.Run(1);
    game.SaveAndReload();
    game.Run(3);
    EXPECT_FALSE(PlayerCharacter::GetSelf()->IsDead());
    EXPECT_TRUE(TheGame::Get()->IsEnabled());
    EXPECT_EQ(Pockets(*SaveData::Get(), 0)->CountItem("shell"), 3);
}

// The counterpart of the test before: player 1 is alive here, so making the scene anew must
// neither revive the host nor kill the guest.
TEST(GameRules, TheDeadStayDeadWhileSomeoneCanReviveThem) {
    test::Game game;
    auto& host = game.Host();
    game.Join();
    // Join() left the guest's device in use. Without this switch the next line would kill the
    // guest.
    host.Use();
    PlayerCharacter::GetSelf()->Kill();
    game.Run(1);
    TheNetwork::Get()->RestartScene();
    game.WaitUntilReady();
    game.Run(1);
    EXPECT_TRUE(PlayerCharacter::Get(0)->IsDead());
    EXPECT_FALSE(PlayerCharacter::Get(1)->IsDead());
}

TEST(GameRules, AGuestCanChangeNothingButItsOwnPlayer) {
    test::Game game;
    game.Host();
    SaveData& hosted = *SaveData::Get();
    hosted.GetInventory(InventoryType::Storage, "chest")->AddItemAt("pearl", 0, 1, 0, "a");
    game.Join();
    // Sends one forged update from the guest. A negative gold leaves the player record out, and
    // padding lengthens the record through its character name. The same inventories go along each
    // time, so any difference in outcome comes from the arguments.
    const auto send = [&](int claimed_id, int gold, size_t padding = 0) {
        NetworkPlayerData forged{.playerId = claimed_id};
        if (gold >= 0) {
            forged.playerCharacterData = std::make_shared<PlayerCharacterData>(0);
            forged.playerCharacterData->gold = gold;
            forged.playerCharacterData->character.assign(padding, 'x');
        }
        // The host must get past a null entry in the list and still judge the ones after it.
        forged.inventories.push_back(nullptr);
        // Four uids that a guest might name: a storage chest, another player's pockets, a spelling
        // that reads as number 0 but is not the usual one, and its own equipment. Only the last
        // may be taken over, and it is filed as "player_equip_1".
        for (const char* uid : {"chest", "player_2", "player_00", "player_equip_0"}) {
            forged.inventories.push_back(std::make_shared<InventoryData>(InventoryType::Bag, uid));
            forged.inventories.back()->AddItemAt("forgery", 11, 1, 0, "b");
        }
        TheNetwork::Get()->Messaging().SendBytes(Tarnwire::kUpdateWorldMsg, 0,
                                                 Tarnwire::NetworkTool::Serialize(forged), kWhole);
        game.Step(3);
    };
    // Searches the host's whole world, so a forgery filed under an unexpected uid is found as
    // well.
    const auto forged_inventories = [&] {
        std::vector<std::string> uids;
        for (const auto& [uid, inventory] : hosted.inventories) {
            if (inventory->HasItem("forgery")) uids.push_back(uid);
        }
        return uids;
    };

    send(0, 500);  // as the host
    send(1, -1);   // without a record
    // The id is right and the record is present, so its length is all that can get it turned down.
    send(1, 500, TheNetwork::MsgSize);
    EXPECT_NE(hosted.GetPlayerCharacter(0)->gold, 500);
    EXPECT_THAT(forged_inventories(), testing::IsEmpty());

    // The same record without the padding is accepted, which shows that the refusals above came
    // from what was wrong with each and not from the way of sending.
    send(1, 600);
    EXPECT_EQ(hosted.GetPlayerCharacter(1)->gold, 600);
    EXPECT_NE(hosted.GetPlayerCharacter(0)->gold, 600);
    EXPECT_THAT(forged_inventories(), testing::ElementsAre("player_equip_1"));
}

TEST(GameRules, AFullWorldAdmitsOnlyThoseItKnowsAndNoWorldAdmitsNobody) {
    using Tarnwire::Refusal;
    test::Game game;
    game.Host();
    // Ids 1 to 7 are filled beside the host's 0, which makes eight players, a full world.
    for (int id = 1; id < 8; ++id)
        PlayerCharacterData::Get(id)->username = engine::Format("p{}", id);
    const auto refusal_of = [](const char* name) {
        // Puts the question to the approval hook directly, so no connection is needed and the
        // answer is there at once.
        return *TheNetwork::Get()->checkApproval.Ask(1, name);
    };
    // The world is full, yet "p7" has a place in it already, so it is let in. A stranger would
    // need a ninth place.
    EXPECT_EQ(refusal_of("p7"), Refusal::None);
    EXPECT_EQ(refusal_of("stranger"), Refusal::Full);
    // Taking out player 7 frees one place, and the stranger who was just refused may now come in.
    SaveData::Get()->player_characters.Remove(7);
    EXPECT_EQ(refusal_of("stranger"), Refusal::None);
    SaveData::Unload();
    // Without a loaded world even a name that was known before is refused, and for that reason
    // rather than for lack of room.
    EXPECT_EQ(refusal_of("p1"), Refusal::NoWorld);
}

TEST(GameRules, ANameThatBreaksTheRuleOrIsInPlayIsRefusedWithItsReason) {
    using Tarnwire::Refusal;
    struct Case {
        std::string name;
        Refusal refusal;
        std::string reason;  ///< in the host's log and the guest's message
    };
    // The 25 letters are one over the limit and fail the rule for names. The 10,000 letters give
    // the same message but another refusal: that hello is turned away for its size, as the host's
    // log line checked at the end confirms.
    const Case cases[] = {
        {"guest1\u200b", Refusal::BadName, "A name cannot hold invisible or control characters."},
        {"Ann\u203E", Refusal::BadName,
         "A name cannot hold U+203E, which the game draws as nothing."},
        {"\u2164\u2164", Refusal::BadName,
         "A name cannot hold U+2164, which the game draws as nothing."},
        {" Ann ", Refusal::BadName, "A name cannot begin or end with a space."},
        {std::string(25, 'a'), Refusal::BadName, "A name can be at most 24 characters long."},
        {std::string(10'000, 'a'), Refusal::Oversized, "A name can be at most 24 characters long."},
        {"guest1", Refusal::NameInPlay, "Someone called guest1 is in that game already."},
    };
    test::Game game;
    test::Device& host = game.Host();
    // Joins under the default name "guest1", which the last case then finds in play. The first
    // case adds an invisible character to that name and must fail for the character, not for the
    // likeness.
    game.Join();
    for (const Case& tried : cases) {
        test::Device& guest = game.Add();
        game.StartJoining(guest, tried.name);
        // Each of these guests ends up inactive, because the host turns it away. The limit keeps a
        // guest that was wrongly let in from stalling the test.
        ASSERT_TRUE(game.RunUntil([] { return !TheNetwork::Get()->IsActive(); }, 10));
        const Refusal refusal = TheNetwork::Get()->TurnedAwayFor();
        EXPECT_EQ(refusal, tried.refusal) << tried.reason;
        // The message is built on the guest's side from the refusal and the name it tried. That is
        // how it can name the very character at fault, such as U+203E.
        EXPECT_EQ(TheNetworkThistlewake::WhyTurnedAway(refusal, tried.name),
                  "Could not join. " + tried.reason +
                      (refusal == Refusal::NameInPlay ? " Please take another name." : ""));
        if (refusal == Refusal::BadName) {
            EXPECT_TRUE(host.log->Contains(tried.reason)) << "the host says why";
        }
    }
    EXPECT_TRUE(host.log->Contains("Refused a hello of")) << "the one over the host's limit";
    // The host counts itself and guest1. A larger number would mean that one of the refused guests
    // is still held as a client.
    host([] { EXPECT_EQ(TheNetwork::Get()->CountClients(), 2); });
}

TEST(GameRules, ANameThatLooksLikeOneInPlayIsRefusedAsInPlay) {
    using Tarnwire::Refusal;
    // Alike by Unicode's data: the first of each pair is in play when the second asks.
    const std::pair<std::string, std::string> pairs[] = {
        {"Zoë", "Zoe\u0308"},   // one character, and a letter with a combining mark
        {"Ann", "\u0410nn"},    // a Cyrillic capital A
        {"Kim", "\u039Aim"},    // a Greek capital kappa
        {"Vern", "Vem"},        // r and n side by side
        {"Ivy", "lvy"},         // a capital I and a small l
        {"Ada", "Ad\u0430"},    // a Cyrillic small a
        {"host", "h\u043Est"},  // the host itself, with a Cyrillic small o
    };
    test::Game game;
    test::Device& host = game.Host();
    // Waits for either outcome, ready or turned away. A guest that gets in stays connected,
    // because the next name has to be compared with one in play.
    const auto join = [&](const std::string& name) {
        test::Device& guest = game.Add();
        game.StartJoining(guest, name);
        game.RunUntil([] { return TheNetwork::Get()->IsReady() || !TheNetwork::Get()->IsActive(); },
                      10);
        return TheNetwork::Get()->TurnedAwayFor();
    };
    for (const auto& [first, second] : pairs) {
        // The host has been playing as "host" since the start, so the first name of the last pair
        // needs no guest.
        if (first != "host") {
            EXPECT_EQ(join(first), Refusal::None) << first;
        }
        EXPECT_EQ(join(second), Refusal::NameInPlay) << second;
    }
    EXPECT_EQ(join("Annie"), Refusal::None) << "a name that only begins alike";
    host([] {
        // Likeness matters for the comparison alone; the name is kept exactly as the guest gave
        // it.
        EXPECT_EQ(TheNetwork::Get()->GetClient("Zoë")->username, "Zoë");
        // The host, the first names of the six pairs before the last, and Annie make eight. None
        // of the look-alikes is counted.
        EXPECT_EQ(TheNetwork::Get()->CountClients(), 8);
    });
}

TEST(GameRules, AFullWorldKnowsItsGuestsInWhateverOrderTheyReturn) {
    test::Game game;
    auto& host = game.Host();
    test::Device* guests[] = {&game.Join(), &game.Join()};
    host([] {
        // The host and two guests hold ids 0 to 2. Naming 3 to 7 fills the world, so the guests
        // can return only if the host recognizes them.
        for (int id = 3; id < 8; ++id) PlayerCharacterData::Get(id)->username = "absent";
    });
    for (test::Device* guest : guests) guest->Restart();
    game.Run(1);

    // Guest 2 returns first, before the guest with the lower id. A host that dealt out places in
    // order of arrival would give it the wrong one.
    for (const int number : {2, 1}) {
        game.StartJoining(*guests[number - 1], engine::Format("guest{}", number));
        game.WaitUntilReady();
        EXPECT_TRUE(PlayerCharacter::GetSelf()) << "guest" << number;
    }
}

TEST(GameRules, AGuestStaysOutOfTheSceneWhenTheWorldCannotBeRead) {
    test::Game game;
    game.Host(game.Stage(kWitness));
    // The host's own writer has to go first. The guest is then sent two numbers where a world
    // should be.
    TheNetwork::Get()->onSendWorld.Clear();
    TheNetwork::Get()->onSendWorld.Subscribe([](engine::BufferWriter& writer) {
        writer.Write(4);
        writer.Write(0xBADC0DE);
    });
    auto& guest = game.Add();
    SaveHomeWorld();
    game.StartJoining(guest, "ash");
    game.Run(3);
    // Shows that the data did arrive. Otherwise the missing scene could just mean that nothing had
    // come yet.
    EXPECT_TRUE(guest.log->Contains("Receive Save File"));
    // The text stops before the world's name, so neither the host's world nor the guest's own may
    // have opened the scene.
    EXPECT_FALSE(guest.log->Contains("created in"));
    EXPECT_FALSE(TheNetwork::Get()->IsReady());
}

TEST(GameRules, PlayersAppearWhereTheyLeftOffOrAtTheEntrance) {
    test::Game game;
    game.Host(game.Stage(R"({"Cave": {"position": [30, 0, 0],
                                      "components": {"PlayerSpawn": {"id": "cave", "radius": 0}}}})"));
    // Asks again at each call, so the checks below see the changes made to the world in between.
    const auto place = [] { return TheNetwork::Get()->GetPlayerSpawnPos(0); };
    EXPECT_LE(place().Length(), 2);
    SaveData::Get()->entry = "nowhere";
    // An entrance that the scene does not have falls back to exactly the origin. With none named,
    // the check above allows a spread of 2.
    EXPECT_EQ(place(), engine::Vec3{});
    SaveData::Get()->entry = "cave";
    // The radius of 0 in the scene data makes this an exact match.
    EXPECT_EQ(place(), (engine::Vec3{30, 0, 0}));

    PlayerCharacterData::Get(0)->position = engine::Vec3{4, 0, 5};
    PlayerCharacterData::Get(0)->saved_pos = true;
    // A saved position goes before the entrance, though "cave" is still set.
    EXPECT_EQ(place(), (engine::Vec3{4, 0, 5}));
    // The saved position belongs to the scene that the world names. Once that is no longer the
    // scene being played, the position is ignored and the entrance counts again.
    SaveData::Get()->scene = "Elsewhere";
    EXPECT_EQ(place(), (engine::Vec3{30, 0, 0}));
}

TEST(GameRules, AnAvatarIsTheChosenCharacterOrTheSavedOneOrTheDefault) {
    test::Game game;
    for (const std::string id : {"imp", "elf"}) {
        game.WriteAsset("data/players/" + id,
                        R"({"class": "PlayerChoiceData", "prefab": {"name": ")" + id + "\"}}");
    }
    auto& host = game.Host("Blank", "imp");
    game.Join("nobody");
    host.Use();
    const TheNetwork& network = *TheNetwork::Get();
    // Player 0 chose "imp" when it began to host, and that choice goes before the "elf" in its
    // record.
    PlayerCharacterData::Get(0)->character = "elf";
    EXPECT_EQ(network.GetPlayerPrefab(0)->Path(), "data/players/imp#prefab");
    // For player 1 the saved character decides, and once that is emptied below, the default does.
    PlayerCharacterData::Get(1)->character = "elf";
    EXPECT_EQ(network.GetPlayerPrefab(1)->Path(), "data/players/elf#prefab");
    PlayerCharacterData::Get(1)->character = "";
    EXPECT_EQ(network.GetPlayerPrefab(1), network.data->player_default);
}

// Nobody calls HostGame here: loading a game scene on a fresh device is enough to start hosting,
// under the name "Player".
TEST(GameRules, AGameSceneOpenedDirectlyHostsItself) {
    test::Game game;
    game.Add();
    ASSERT_TRUE(engine::Scene::Current().LoadNow("Blank"));
    game.WaitUntilReady();
    EXPECT_TRUE(TheNetwork::Get()->IsHost());
    EXPECT_EQ(TheNetwork::Get()->Username(), "Player");
}

TEST(DedicatedServer, ReadsItsCommandLine) {
    test::Game game;
    game.Serve({});
    const ServerGame& plain = *ServerGame::Get();
    EXPECT_EQ(std::tie(plain.port, plain.url, plain.scene, plain.permanent, plain.wait_save),
              std::tuple(7700, "127.0.0.1", "Wilds", true, true));
    // No -save was given, so the server makes up a name of letters and digits.
    EXPECT_THAT(plain.save, testing::MatchesRegex("[A-Za-z0-9]{9,14}"));
    engine::Runtime::Current().Quit();
    EXPECT_FALSE(SaveData::HasSave(plain.save)) << "a world that nobody named or played is no loss";

    // The scene has to exist before the server starts, since it refuses one that it lacks.
    game.Stage("{}", "Forest");
    // Quotes around a value are dropped. Port 70000 does not fit 16 bits, so the earlier 7701
    // stands. Only the first "-save=" is taken off, which leaves "-save=W 1" as the name. "yes"
    // does not count as true, so permanent goes from its default true to false, while TRUE is
    // accepted in capitals.
    game.Serve({"-batchmode", "-nographics", "-game=42", "-url=\"10.0.0.5\"", "-port=7701",
                "-port=70000", "-scene=\"Forest\"", "-save=\"-save=W 1\"", "-permanent=yes",
                "-wait=TRUE"});
    const ServerGame& given = *ServerGame::Get();
    EXPECT_EQ(std::tie(given.game_id, given.url, given.port, given.save, given.permanent,
                       given.wait_save),
              std::tuple("42", "10.0.0.5", 7701, "-save=W 1", false, true));
    EXPECT_EQ(SceneNav::GetCurrentScene(), "Forest");
}

TEST(DedicatedServer, RefusesASaveOutsideItsFolderAndASceneItLacks) {
    for (const std::string argument : {"-save=../escape", "-scene=Atlantis"}) {
        test::Game game;
        auto& server = game.Serve({argument, "-wait=false"});
        EXPECT_TRUE(server.GetRuntime().IsQuitting());
        EXPECT_TRUE(ServerGame::Get()->HasFailed());
        // The log must quote the value that was refused: for "-save=../escape" the part after the
        // first equals sign, giving "../escape" in quotes.
        EXPECT_TRUE(server.log->Contains('"' + argument.substr(argument.find('=') + 1) + '"'));
    }
}

TEST(DedicatedServer, SavesAndQuitsThirtySecondsAfterItsLastClient) {
    test::Game game;
    // A tenth of a second per frame brings the 68 seconds of this test down to roughly 680 frames.
    game.frame_time = 0.1;
    auto& server = game.Serve({"-save=idle", "-scene=Blank", "-wait=false", "-permanent=false"});
    // This empty time must not count towards the thirty seconds, which begin when the last client
    // leaves.
    game.Run(27);
    game.Join();
    game.Run(10);
    TheNetwork::Get()->Disconnect();
    server.Use();
    // After 29 seconds the server still runs; two more make 31, past the limit.
    game.Run(29);
    EXPECT_FALSE(server.GetRuntime().IsQuitting());
    game.Run(2);
    EXPECT_TRUE(server.GetRuntime().IsQuitting());
    // The played time includes the empty stretches: 27 + 10 + 30 seconds are about 67. The ten
    // seconds with a guest would not be enough.
    EXPECT_GT(SaveData::ReadFromFile("idle")->play_time, 60);
}

TEST(DedicatedServer, TakesAnUploadedWorldOnlyIfItCanRunAndSaveIt) {
    struct Case {
        const char* upload;  // its file name; none for no world at all
        const char* played;
        bool is_open_elsewhere = false;
    };
    // Expected outcomes: a good name is played as it is, no world or a name that leaves the folder
    // falls back to the server's "own", and a world held elsewhere is played as "mine-2".
    for (const Case& c : {Case{"mine", "mine"}, Case{nullptr, "own"}, Case{"../mine", "own"},
                          Case{"mine", "mine-2", true}}) {
        SCOPED_TRACE(c.upload ? c.upload : "nothing");
        test::Game game;
        // No -wait=false is given, so the server holds back until a client has had the chance to
        // send a world. That is why it is not ready yet.
        auto& server = game.Serve({"-save=own", "-scene=" + game.Stage(kWitness)});
        EXPECT_FALSE(TheNetwork::Get()->IsReady());
        server.log->Clear();
        // Another holder in the server's process stands for another program.
        const auto elsewhere = c.is_open_elsewhere ? SaveSystem::OpenWorldForWriting(c.upload)
                                                   : SaveSystem::WorldHold{};

        auto& guest = game.Add();
        // The world is loaded on the guest but never saved there, so what the server plays must
        // come from the upload.
        if (c.upload) SaveData::NewGame(c.upload, "Stage");
        game.StartJoining(guest, "ash", "", true);
        game.WaitUntilReady();
        EXPECT_EQ(SaveData::Get()->filename, c.played);
        EXPECT_TRUE(server.log->Contains(engine::Format("created in {}", c.played)));
        // Asks on the server's device to open the played world for writing. This has to fail,
        // because the server itself holds it.
        EXPECT_FALSE(server([&] { return SaveSystem::OpenWorldForWriting(c.played); }))
            << "the server has the world that it plays open";
    }
}

// The extension is given with its dot. Copies for guests end in ".guest" and worlds in ".world",
// so the two kinds can be counted apart in one folder.
std::vector<std::string> FilesEndingIn(const std::string& folder, std::string_view extension) {
    std::vector<std::string> files = engine::ListFiles(folder);
    std::erase_if(files, [&](const std::string& file) { return !file.ends_with(extension); });
    return files;
}

// Whatever name a guest asks for, its copy is the player's own: one file, which the next replaces,
// and which no host's world can ever meet.
TEST(DedicatedServer, CopiesItsWorldForAGuestUnderThePlayersNameAloneAndGoesOnUnderItsOwn) {
    test::Game game;
    auto& server = game.Serve();
    auto& guest = game.Add();
    game.StartJoining(guest, "Ann/../x.world");
    game.WaitUntilReady();
    // The names asked for include a way out of the folder, one far too long for a file, and parts
    // of the player's own name. None of them may decide what the file is called.
    const std::string asked[] = {"../escape", std::string(300, 'w'), "wished", "Ann", "x"};
    for (const std::string& name : asked) TheNetwork::Get()->SaveWorld(name);
    game.Run(1);

    server.Use();
    // Slashes and dots in the player's name are written as percent codes, %2F and %2E, so
    // "Ann/../x.world" becomes a single plain file name before ".guest" is added.
    const std::string copy = "Ann%2F%2E%2E%2Fx%2Eworld.guest";
    EXPECT_THAT(FilesEndingIn(server.DataFolder(), ".guest"), ElementsAre(copy));
    EXPECT_THAT(engine::ListFiles(server.DataFolder() + "/.."), Not(Contains("escape.world")));
    EXPECT_EQ(server.log->Count("Refused client 1 a copy under a name of its own: it gets " + copy),
              std::size(asked));

    // The server's device is in use here, so this changes the world that it is playing. The next
    // copy must show day 9.
    SaveData::Get()->day = 9;
    guest.Use();
    TheNetwork::Get()->SaveWorld("again");
    game.Run(1);
    server.Use();
    EXPECT_EQ(SaveSystem::LoadFile<SaveData>(copy)->day, 9) << "the next copy replaces it";
    // Changed after the last copy: the world saved at the stop must have day 10.
    SaveData::Get()->day = 10;
    server.GetRuntime().Quit();
    const auto own = SaveData::ReadFromFile(test::Game::kWorld);
    ASSERT_TRUE(own) << "saved at the stop under its own name";
    EXPECT_EQ(own->day, 10);
    // The list of worlds goes by extension, so the guest's copy is not offered as a world to load.
    EXPECT_THAT(SaveSystem::GetAllSave(SaveData::extension), ElementsAre(test::Game::kWorld));
    EXPECT_THAT(FilesEndingIn(server.DataFolder(), ".guest"), ElementsAre(copy));
}

TEST(DedicatedServer, KeepsAtMostSixtyFourGuestsCopiesAndLetsTheOldestGo) {
    test::Game game;
    auto& server = game.Serve();
    const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (int i = 0; i < 64; ++i) {
        const std::string file = server.DataFolder() + engine::Format("/player{:02}.guest", i);
        engine::ReplaceFile(file, "a copy");
        // The files are created moments apart, so their times are set by hand, one second after
        // another. That makes player00 the oldest and player01 the next.
        std::filesystem::last_write_time(file, long_ago + std::chrono::seconds(i));
    }
    game.Join();
    // This would be the 65th copy. The oldest makes way for it, and it is filed under the player's
    // name "guest1", not under "mine".
    TheNetwork::Get()->SaveWorld("mine");
    game.Run(1);

    const std::vector<std::string> copies = FilesEndingIn(server.DataFolder(), ".guest");
    EXPECT_EQ(copies.size(), 64u);
    EXPECT_THAT(copies, Contains("guest1.guest"));
    EXPECT_THAT(copies, Not(Contains("player00.guest")));
    EXPECT_THAT(copies, Contains("player01.guest"));
}

TEST(DedicatedServer, NoNameFromAPeerReplacesAnotherWorld) {
    test::Game game;
    auto& server = game.Serve({"-save=own"});
    // Two worlds lie on the server's disk that it does not play. Day 40 shows later whether either
    // has been overwritten.
    for (const char* name : {"mine", "yours"}) {
        SaveData neighbour(name);
        neighbour.day = 40;
        ASSERT_TRUE(SaveData::WriteToFile(name, neighbour));
    }
    auto& guest = game.Add();
    // The uploaded world has the name of a neighbour, so the server has to play it as "mine-2".
    SaveData::NewGame("mine", "Blank");
    game.StartJoining(guest, "ash", "", true);
    game.WaitUntilReady();
    // Asks for the name of the world in play and for a neighbour's, each twice, so that a second
    // request also meets whatever the first may have left behind.
    for (const char* name : {"mine-2", "yours", "mine-2", "yours"}) {
        TheNetwork::Get()->SaveWorld(name);
        game.Run(0.5);
    }

    server.Use();
    server.GetRuntime().Quit();
    EXPECT_EQ(SaveData::ReadFromFile("mine")->day, 40);
    EXPECT_EQ(SaveData::ReadFromFile("yours")->day, 40);
    // "own" is missing because the uploaded world was played in its place, and no further name has
    // appeared.
    EXPECT_THAT(SaveSystem::GetAllSave(SaveData::extension),
                testing::UnorderedElementsAre("mine", "mine-2", "yours"));
    EXPECT_TRUE(SaveSystem::DoesFileExist("ash.guest"));
}

TEST(DedicatedServer, GoesOnAfterEveryoneHasDied) {
    test::Game game;
    auto& server = game.Serve();
    game.Join();
    PlayerCharacter::GetSelf()->Kill();
    game.Run(3);
    EXPECT_FALSE(TheGame::Get()->IsEnabled()) << "it is over for the player";
    TheGame::Get()->QuitToMenu();
    game.Run(1);

    game.Join();
    const float played = server([] { return SaveData::Get()->play_time; });
    game.Run(3);
    EXPECT_FALSE(PlayerCharacter::GetSelf()->IsDead());
    // Three seconds have run, so the server's clock must have gained more than two. A server whose
    // game had ended with its first player would have gained nothing.
    EXPECT_GT(server([] { return SaveData::Get()->play_time; }), played + 2);
}

TEST(DedicatedServer, KeepsAnUnreadableWorldAside) {
    test::Game game;
    // Add() alone does not start serving, which leaves time to put the unreadable file in place
    // before the Server scene is loaded by hand.
    auto& server = game.Add({"-save=old", "-wait=false"});
    engine::ReplaceFile(server.DataFolder() + "/old.world", "years of work");
    engine::Scene::Current().LoadNow("Server");
    game.Step();
    game.WaitUntilReady();
    // Whoever runs the server learns it from the log, where a new world does not pass for the old.
    EXPECT_THAT(server.log->UnexpectedErrors(),
                ElementsAre(HasSubstr("The world old cannot be read. It is kept as")));
    // Allowed only now: the check above needs the error to be still listed as unexpected.
    server.log->AllowErrors("The world old cannot be read");
    EXPECT_EQ(server.log->Count("Load Game:"), 0);
    EXPECT_EQ(server.log->Count("New Game: old"), 1);
    server.GetRuntime().Quit();
    // The old bytes survive unchanged under a new name, and the free name goes to a new world,
    // saved at the stop.
    EXPECT_EQ(engine::ReadTextFile(server.DataFolder() + "/old.world.damaged"), "years of work");
    EXPECT_NE(SaveData::ReadFromFile("old"), nullptr);
}

TEST(DedicatedServer, TheProgramCreatesOrLoadsItsWorldAndWritesItOnASignal) {
    test::Devices devices;
    // This device serves as a data folder for reading the finished world; it never connects to the
    // program.
    const auto& reader = devices.Add();
    const test::TempFolder home;
    // Both runs share one data folder. The first finds no world and creates it, the second must
    // load what the first wrote when it was told to stop.
    for (const std::string_view start : {"New Game: demo", "Load Game: demo"}) {
        engine::Process server(
            test::ProgramPath("thistlewake-server"),
            {.arguments = {"-port=0", "-save=demo", "-wait=false", "-scene=Blank"},
             .environment = {"XDG_DATA_HOME=" + home.Path()},
             .capture_output = true});
        std::string output;
        ASSERT_TRUE(devices.RunInRealTimeUntil([&] {
            // The program logs to its error stream, which is gathered line by line, so the text is
            // there to print if "Ready!" never comes.
            for (const std::string& line : server.ReadErrorLines()) output += line + '\n';
            return output.find("Ready!") != output.npos;
        })) << output;
        EXPECT_THAT(output, testing::HasSubstr(start));
        server.Terminate();
        ASSERT_TRUE(server.Wait(60));
        EXPECT_EQ(server.ExitCode(), 0);
    }
    // ReadFromFile looks in the device's own folder, so the program's file is copied there first.
    engine::ReplaceFile(reader.DataFolder() + "/demo.world",
                        engine::ReadFile(home / "thistlewake/demo.world").value());
    // Each of the two runs has saved the world once.
    EXPECT_EQ(SaveData::ReadFromFile("demo")->versionCode, 2);
}

uint16_t FreeUdpPort() {
    engine::UdpTransport probe;
    // With no port chosen, the transport opens one and records its number. The probe ends on
    // return, so the port is then there for the program to open.
    probe.StartServer();
    return probe.port;
}

/// The program, serving a new world "isle" on that port once it has logged "Ready!".
test::Program ServeIsle(const test::TempFolder& home, uint16_t port) {
    return {"thistlewake-server",
            {engine::Format("-port={}", port), "-save=isle", "-wait=false", "-scene=Blank"},
            home};
}

TEST(DedicatedServer, TheProgramStopsAtStartOnAWorldThatAnotherPlaysANameItCannotSaveOrAPortTaken) {
    test::Devices devices;
    devices.Add();
    const test::TempFolder home;
    const auto serve = [&](const std::string& save, std::uint16_t port) {
        return test::Program(
            "thistlewake-server",
            {engine::Format("-port={}", port), "-save=" + save, "-wait=false", "-scene=Blank"},
            home);
    };
    const std::uint16_t port = FreeUdpPort();
    test::Program first = serve("isle", port);
    ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return first.HasLogged("Ready!"); })) << first.log;
    // Devices come without a network manager, so it is created by hand before TheNetwork can be
    // used.
    engine::Instantiate(engine::Load<engine::ObjectTemplate>("templates/managers/network"));
    TheNetwork::Get()->JoinGame("ann", "127.0.0.1", port);
    ASSERT_TRUE(devices.RunInRealTimeUntil([] { return PlayerCharacter::GetSelf(); })) << first.log;

    const std::pair<std::string, std::string> refusals[] = {
        {"isle", "isle is open in another program"},
        {std::string(300, 'w'), "A world's name can be at most 200 bytes long"},
        {" ", "A world needs a name"},
    };
    for (const auto& [save, complaint] : refusals) {
        // Port 0 names no particular port, so the one in use cannot be the reason for the refusal.
        test::Program second = serve(save, 0);
        ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return second.process.HasExited(); }, 30))
            << complaint;
        EXPECT_EQ(second.process.ExitCode(), 1);
        // Called for its effect: it takes in the output still waiting, so that log is complete for
        // the checks below.
        second.HasLogged("");
        EXPECT_THAT(second.log, testing::HasSubstr("error: " + complaint));
        // The refusal has to come before the server opens its network game.
        EXPECT_THAT(second.log, Not(testing::HasSubstr("Create Game Server"))) << complaint;
    }

    // Rather than linger without a port and hold its world, it says why and goes.
    test::Program taken = serve("elsewhere", port);
    // The world "elsewhere" is free, so this time the port held by the first program is what stops
    // it.
    ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return taken.process.HasExited(); }, 30));
    EXPECT_EQ(taken.process.ExitCode(), 1);
    EXPECT_TRUE(taken.HasLogged(engine::Format(
        "error: Cannot start the network game: cannot open port {}: Address already in use",
        port)));

    EXPECT_FALSE(first.HasLogged("error"));
    TheNetwork::Get()->Disconnect();
    first.process.Terminate();
    ASSERT_TRUE(first.process.Wait(60));
    EXPECT_EQ(first.process.ExitCode(), 0);
    const auto played =
        SaveSystem::LoadFile_AnyThread<SaveData>("isle.world", home / "thistlewake");
    ASSERT_TRUE(played);
    // One save, made when the first server was stopped; the programs that were refused have
    // written nothing into its world.
    EXPECT_EQ(played->versionCode, 1);
    EXPECT_TRUE(played->HasPlayerID("ann", 0)) << "the first server's session is kept";
    EXPECT_THAT(engine::ListFiles(home / "thistlewake"), Not(Contains(testing::StartsWith("ww"))));
}

// As a guest of our own would, over UDP to the program itself: many saves under names of its
// choosing leave one copy and one hold.
TEST(DedicatedServer, TheProgramKeepsOneCopyAndOneHoldForAGuestWhoSavesUnderManyNames) {
    test::Devices devices;
    devices.Add();
    const test::TempFolder home;
    const std::uint16_t port = FreeUdpPort();
    test::Program server = ServeIsle(home, port);
    ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return server.HasLogged("Ready!"); }))
        << server.log;
    engine::Instantiate(engine::Load<engine::ObjectTemplate>("templates/managers/network"));
    TheNetwork::Get()->JoinGame("Ann", "127.0.0.1", port);
    ASSERT_TRUE(devices.RunInRealTimeUntil([] { return PlayerCharacter::GetSelf(); }))
        << server.log;

    constexpr int kSaves = 230;
    for (int i = 0; i < kSaves; ++i) TheNetwork::Get()->SaveWorld(engine::Format("isle-{}", i));
    // Counts the refusals logged so far. It first takes in new output, and it moves one place past
    // each match so that the same one is not found again.
    const auto refused = [&] {
        server.HasLogged("");
        int count = 0;
        for (size_t at = 0; (at = server.log.find("a name of its own", at)) != server.log.npos;
             ++at) {
            ++count;
        }
        return count;
    };
    // Waits until all 230 requests have been answered; before that, a single copy or hold would
    // prove nothing.
    ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return refused() == kSaves; }, 120))
        << refused() << " of " << kSaves << '\n'
        << server.log;
    const std::string data = home / "thistlewake";
    EXPECT_THAT(FilesEndingIn(data, ".guest"), ElementsAre("Ann.guest"));
    // This folder has one entry for each world held open, which must be the served world alone.
    EXPECT_THAT(engine::ListFiles(data + "/.open"), ElementsAre("isle.world"));

    TheNetwork::Get()->Disconnect();
    server.process.Terminate();
    ASSERT_TRUE(server.process.Wait(60));
    EXPECT_THAT(FilesEndingIn(data, ".world"), ElementsAre("isle.world"));
    EXPECT_THAT(engine::ReadTextFile(data + "/preferences.json").value_or(""),
                Not(HasSubstr("isle-")))
        << "no count of saves is kept for a name asked for";
    EXPECT_FALSE(server.HasLogged("error")) << server.log;
}

/// Connections to a UDP game from one loopback address, which answer the transport's handshake and
/// keep their line alive, but never say hello. Each one that is sent away dials again at once.
class HelloLessCrowd {
public:
    // The members are initialized in the order of their declaration, so the local address is ready
    // when the socket binds to it. The socket has room for exactly as many connections as are
    // dialled.
    HelloLessCrowd(const std::string& from, std::uint16_t port, int size)
        : local(engine::enet::ParseAddress(from, 0)),
          server(engine::enet::ParseAddress("127.0.0.1", port)),
          socket(engine::enet::OpenHost(&local, size)) {
        for (int i = 0; i < size; ++i) Dial();
    }

    // Handles all waiting events without blocking. ENet does its work only inside this call, so it
    // must be called again and again, or the handshakes stall and the lines die.
    void Serve() {
        ENetEvent event;
        while (enet_host_service(socket.get(), &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                connected_at[event.peer] = std::chrono::steady_clock::now();
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                // ENet uses its peer slots again, so the entry has to go before the new dial may
                // take the same pointer. A peer that never got as far as connecting has no entry,
                // and erasing it does nothing.
                connected_at.erase(event.peer);
                ++ends[static_cast<Tarnwire::Refusal>(event.data)];
                Dial();
            }
        }
    }
    /// Connections that the server has let in, and that wait for it.
    int Waiting() const { return static_cast<int>(connected_at.size()); }
    /// Connections that the server has let wait for more than a second.
    int LongWaiting() const {
        const auto second_ago = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        return static_cast<int>(std::ranges::count_if(
            connected_at, [&](const auto& entry) { return entry.second < second_ago; }));
    }

    /// How many were sent away, by the reason that the server gave.
    std::map<Tarnwire::Refusal, int> ends;

private:
    // Called once for each place at the start and once after each ending, so there is a free slot
    // for it.
    void Dial() { enet_host_connect(socket.get(), &server, engine::enet::kChannelCount, 0); }

    ENetAddress local, server;
    engine::enet::HostPointer socket;
    std::map<const ENetPeer*, std::chrono::steady_clock::time_point> connected_at;
};

TEST(DedicatedServer, StrangersWhoNeverSayHelloKeepNoPlayerOut) {
    using Tarnwire::Refusal;
    test::Devices devices;
    const test::TempFolder home;
    const std::uint16_t port = FreeUdpPort();
    test::Program server = ServeIsle(home, port);
    ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return server.HasLogged("Ready!"); }))
        << server.log;
    const auto join = [&](const std::string& name) -> test::Device& {
        test::Device& guest = devices.Add();
        engine::Instantiate(engine::Load<engine::ObjectTemplate>("templates/managers/network"));
        TheNetwork::Get()->JoinGame(name, "127.0.0.1", port);
        return guest;
    };
    // True once the guest has its own character and sees the expected number of players, so it
    // also notices if somebody else has dropped out.
    const auto plays = [](test::Device& guest, int players) {
        return guest([&] {
            return PlayerCharacter::GetSelf() && PlayerCharacter::GetAll().Count() == players;
        });
    };
    test::Device& ann = join("ann");
    ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return plays(ann, 1); })) << server.log;

    // The crowd comes from one address, and is there before and after the next guest.
    std::vector<std::unique_ptr<HelloLessCrowd>> crowds;
    crowds.push_back(std::make_unique<HelloLessCrowd>("127.0.0.2", port, 300));
    int most_long_waiting = 0;
    // Has to run inside every wait while crowds exist, since nothing else keeps their connections
    // going. It also records the most that any one address has had waiting for over a second.
    const auto serve_crowds = [&] {
        for (const auto& crowd : crowds) crowd->Serve();
        for (const auto& crowd : crowds)
            most_long_waiting = std::max(most_long_waiting, crowd->LongWaiting());
    };
    const auto serve_for = [&](double seconds) {
        const double until = devices.Now() + seconds;
        devices.RunInRealTimeUntil([&] { return serve_crowds(), devices.Now() >= until; });
    };
    serve_for(2);
    test::Device& bea = join("bea");
    ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return serve_crowds(), plays(bea, 2); }))
        << server.log;
    // Until the crowd has been sent away many times over, however long this machine takes.
    const double crowded = devices.Now();
    EXPECT_TRUE(devices.RunInRealTimeUntil(
        [&] {
            serve_crowds();
            // Requires both five seconds and more than 100 connections sent away, so that a slow
            // machine waits longer instead of testing less.
            return devices.Now() - crowded >= 5 && crowds[0]->ends[Refusal::Busy] > 100;
        },
        300));
    EXPECT_TRUE(plays(ann, 2));
    // Four is the most that one address may keep waiting. Connections count only after a second,
    // because the surplus ones are briefly connected before they are told that the server is busy.
    EXPECT_LE(most_long_waiting, 4);
    EXPECT_GE(crowds[0]->ends[Refusal::Silent], 4) << "each waits a few seconds at most";

    // Crowds from many addresses fill the room where strangers wait: a newcomer is told so.
    for (const char* from : {"127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
        // Eight from each address are more than the four that may wait, so there is always another
        // to take a place that comes free.
        crowds.push_back(std::make_unique<HelloLessCrowd>(from, port, 8));
    }
    // Four from each of the four addresses: as many strangers as the server lets wait. One who is
    // sent away for silence leaves a place until its crowd dials again, and a newcomer who comes
    // just then is let in; so newcomers come one after another until one is turned away.
    constexpr int kWaitingRoom = 16;
    ASSERT_TRUE(devices.RunInRealTimeUntil([&] {
        serve_crowds();
        int waiting = 0;
        for (const auto& crowd : crowds) waiting += crowd->Waiting();
        return waiting >= kWaitingRoom;
    }));
    Refusal refusal = Refusal::None;
    // Stops at the first refusal. Ten tries allow for newcomers who happen to find a place that
    // has just been vacated.
    for (int newcomer = 0; newcomer < 10 && refusal == Refusal::None; ++newcomer) {
        test::Device& cal = join("cal");
        ASSERT_TRUE(devices.RunInRealTimeUntil([&] {
            serve_crowds();
            return cal([] { return !TheNetwork::Get()->IsActive() || PlayerCharacter::GetSelf(); });
        }));
        // Reads the reason before disconnecting. The disconnect also lets the next newcomer use
        // the name "cal" again.
        cal([&] {
            refusal = TheNetwork::Get()->TurnedAwayFor();
            TheNetwork::Get()->Disconnect();
        });
    }
    EXPECT_EQ(refusal, Refusal::Busy);
    EXPECT_THAT(TheNetworkThistlewake::WhyTurnedAway(refusal, "cal"), HasSubstr("busy"));
    // Once any "cal" that got in has gone, Bea must again see exactly herself and Ann, neither of
    // them pushed out by the crowds.
    EXPECT_TRUE(devices.RunInRealTimeUntil([&] { return serve_crowds(), plays(bea, 2); }));

    crowds.clear();
    for (test::Device* guest : {&ann, &bea}) (*guest)([] { TheNetwork::Get()->Disconnect(); });
    server.process.Terminate();
    ASSERT_TRUE(server.process.Wait(60));
    EXPECT_EQ(server.process.ExitCode(), 0);
}

}  // namespace
}  // namespace Thistlewake
