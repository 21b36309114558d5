/*
 * Drives the game loop on a simulated host, at times with a guest, and checks the clock, wear,
 * scene changes, saves and game over. The fixture writes small assets and starts the host; tests
 * then set the world's state, run or skip time, and read the result from the world or from a peer.
 * World() and Loop() act on the device in use, so once a guest has joined, Use() must come before
 * calls meant for the host. A scene change replaces the loop, and with it its subscriptions and
 * speed multiplier.
 */
#include "core/the_game.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/data/construction_data.h"
#include "core/data/item_data.h"
#include "core/data/spawn_data.h"
#include "core/save/save_data.h"
#include "core/save/setting_data.h"
#include "core/scene/scene_nav.h"
#include "engine/os/files.h"
#include "net/the_network.h"
#include "player/player_character.h"
#include "support/game.h"
#include "ui/toolkit/black_panel.h"
#include "world/building/construction.h"
#include "world/objects/item.h"
#include "world/objects/spawnable.h"

namespace Thistlewake {
namespace {

using testing::ElementsAre;

/// A host in a world whose game hour takes one real second.
class GameLoop : public testing::Test {
protected:
    GameLoop() {
        game.WriteAsset("data/game", R"({"class": "GameData", "game_time_mult": 3600})");
        game.WriteAsset("data/trial/weed", R"({"class": "SpawnData", "prefab": {"components": {
            "SNetworkObject": {}, "UniqueID": {}, "Spawnable": {"data": "data/trial/weed"}}}})");
        game.WriteAsset("data/trial/curd", R"({"class": "ItemData", "durability_type": "Spoilage",
            "durability": 3, "item_prefab": {"components": {
            "SNetworkObject": {}, "UniqueID": {}, "Selectable": {},
            "Item": {"data": "data/trial/curd"}}}})");
        for (const char* type : {"UsageCount", "UsageTime", "Spoilage"}) {
            for (const char* kind : {"Item", "Construction"}) {
                // One asset per pair, such as data/trial/UsageCountItem of class ItemData; the
                // doubled braces come out of Format as single ones.
                game.WriteAsset(engine::Format("data/trial/{}{}", type, kind),
                                engine::Format(R"({{"class": "{}Data", "durability_type": "{}",
                                                    "durability": 10}})",
                                               kind, type));
            }
        }
        game.Stage("{}", "Cave");
        host = &game.Host();
    }

    static SaveData& World() { return *SaveData::Get(); }
    // Looked up anew each time, because a scene change destroys the loop and a kept reference
    // would dangle.
    static TheGame& Loop() { return *TheGame::Get(); }

    test::Game game;
    test::Device* host = nullptr;
};

TEST_F(GameLoop, TheClockRunsWrapsAndStandsStillInAPause) {
    World().day_time = 22;
    Loop().SetGameSpeedMultiplier(0.5f);
    game.Run(2);
    EXPECT_NEAR(World().day_time, 23, 0.01);

    World().day_time = 23.999f;
    // The wrap lands on exactly 0 and drops the remainder; a day that passes in play leaves
    // new_day false, unlike one passed by SkipTime.
    game.Step();
    EXPECT_EQ(std::tie(World().day, World().day_time, World().new_day), std::tuple(2, 0, false));

    std::vector<bool> pauses;
    Loop().onPause.Subscribe([&](bool paused) { pauses.push_back(paused); });
    Loop().Pause();
    Loop().PauseScripts();
    // Lifts its own pause alone: onPause still reports true until UnpauseScripts lifts the other
    // one.
    Loop().Unpause();
    game.Run(1);
    EXPECT_EQ(World().day_time, 0);
    Loop().UnpauseScripts();
    EXPECT_THAT(pauses, ElementsAre(true, true, true, false));

    for (const auto& [hour, night] :
         {std::pair(5.99f, true), {6, false}, {17.99f, false}, {18, true}}) {
        World().day_time = hour;
        EXPECT_EQ(Loop().IsNight(), night) << hour;
    }
}

TEST_F(GameLoop, SkippedTimeWearsWhatAgesAndEndsWhatIsDue) {
    World().day_time = 10;
    std::vector<const float*> durabilities;
    // Each type adds its item, then its construction, which is the order of the check below.
    // UsageTime wears the construction but not the dropped item, Spoilage wears both, and the
    // other two types wear neither.
    for (const std::string type : {"UsageCount", "UsageTime", "Spoilage", "Unknown"}) {
        durabilities.push_back(
            &World().AddDroppedItem(type + "Item", "Cave", {}, 1, 90)->durability);
        durabilities.push_back(
            &World().AddConstruction(type + "Construction", "Cave", {}, {}, 90)->durability);
    }
    const auto chest = World().GetInventory(InventoryType::Storage, "chest");
    chest->AddItem("SpoilageItem", 1, 10, "stack");
    const auto player = World().GetPlayerCharacter(3);
    player->AddTimedBonus(BonusType::SpeedBoost, 1, 49);
    player->AddTimedBonus(BonusType::ArmorBoost, 1, 51);
    // Both are due after 5 hours, but Cave is not the current scene, so its regrowth is kept while
    // its time runs on: 5 - 50 = -45.
    for (const char* scene : {"Blank", "Cave"}) {
        World().AddWorldRegrowth(
            scene, std::make_shared<RegrowthData>(RegrowthData{.scene = scene, .time = 5}));
    }

    // 10 + 50 = 60 hours, or two days and 12 hours, so day 1 becomes day 3 at 12.
    Loop().SkipTime(50);
    EXPECT_EQ(std::tie(World().day, World().day_time, World().new_day), std::tuple(3, 12, true));
    std::vector<float> left;
    for (const float* durability : durabilities) left.push_back(*durability);
    EXPECT_THAT(left, ElementsAre(90, 90, 90, 40, 40, 40, 90, 90));
    EXPECT_FALSE(chest->HasItem("SpoilageItem"));
    EXPECT_EQ(player->GetTotalTimedBonus(BonusType::SpeedBoost), 0);
    EXPECT_EQ(player->GetTotalTimedBonus(BonusType::ArmorBoost), 1);
    EXPECT_FALSE(World().HasWorldRegrowth("Blank"));
    EXPECT_EQ(World().GetWorldRegrowth("Cave")->time, -45);
}

TEST(GameUpkeep, AConstructionThatWearsOutFallsOnEveryPeer) {
    test::Game game;
    game.WriteAsset("data/trial/hut", R"({"class": "ConstructionData", "durability": 10,
        "durability_type": "UsageTime", "construction_prefab": "templates/constructions/wall"})");
    auto& host = game.Host();
    auto& guest = game.Join();
    host.Use();
    const std::string uid = Construction::Create(ConstructionData::Get("hut"), {6, 0, 6})->GetUID();
    const auto stands = [&] { return Construction::GetByUID(uid) != nullptr; };

    // One of the 10 hours is left, so the hut must still stand after the guest has had time to
    // hear otherwise.
    TheGame::Get()->SkipTime(9);
    game.Run(1);
    EXPECT_TRUE(guest(stands));
    TheGame::Get()->SkipTime(1);
    game.Run(5);
    EXPECT_FALSE(guest(stands));
    EXPECT_FALSE(SaveData::Get()->GetConstructed(uid));
}

TEST_F(GameLoop, TheNextDayBeginsAtDawnInAFreshScene) {
    Loop().SetGameSpeedMultiplier(0);
    // Before dawn the next morning belongs to the same day: hour 4 stays on day 1, hour 20 moves
    // to day 2.
    for (const auto& [hour, day] : {std::pair(4.f, 1), {20.f, 2}}) {
        World().day_time = hour;
        // Turns null once the old loop is destroyed, which marks the change of scene.
        const engine::Ref<TheGame> old_loop = TheGame::Get();
        Loop().TransitionToNextDay();
        ASSERT_TRUE(game.RunUntil([&] { return !old_loop; }));
        int announced = 0;
        // Subscribed before the new loop is ready, since its events are raised while it starts.
        Loop().onNewDay.Subscribe([&] { ++announced; });
        Loop().onStartNewGame.Subscribe([] { FAIL(); });
        Loop().SetGameSpeedMultiplier(0);
        game.WaitUntilReady();
        EXPECT_EQ(std::tie(World().day, World().day_time), std::tuple(day, 6));
        EXPECT_EQ(announced, day - 1);
    }
}

TEST_F(GameLoop, OneTransitionTakesEveryoneToTheNextScene) {
    auto& guest = game.Join();
    host->Use();
    World().GetPlayerCharacter(5)->saved_pos = true;  // someone who is away
    Loop().TransitionToScene("Atlantis", "");
    EXPECT_TRUE(host->log->Contains("Scene don't exist: Atlantis"));
    Loop().TransitionToScene("Cave", "mouth");
    // Ignored, because the change to Cave is already pending; the refused Atlantis had left the
    // way free.
    Loop().TransitionToScene("Blank", "other");
    game.Run(0.9);
    EXPECT_EQ(SceneNav::GetCurrentScene(), "Blank");
    game.Run(0.2);
    game.WaitUntilReady();
    EXPECT_EQ(guest(SceneNav::GetCurrentScene), "Cave");
    EXPECT_EQ(std::tie(World().scene, World().entry), std::tuple("Cave", "mouth"));
    // Cleared for an absent player too, because a position in the old scene means nothing in the
    // new one.
    EXPECT_FALSE(World().GetPlayerCharacter(5)->saved_pos);
}

TEST_F(GameLoop, ANewSceneIsCurtainedUntilItIsReady) {
    const engine::Ref<TheGame> old_loop = TheGame::Get();
    Loop().TransitionToScene("Cave", "mouth");
    ASSERT_TRUE(game.RunUntil([&] { return !old_loop; }));
    // The frame that changed scenes draws the new one before anything in it has begun.
    ASSERT_TRUE(BlackPanel::Get());
    EXPECT_TRUE(BlackPanel::Get()->IsFullyVisible());
    game.WaitUntilReady();
    EXPECT_TRUE(game.RunUntil([] { return BlackPanel::Get()->IsFullyHidden(); }, 2));
}

TEST_F(GameLoop, ARespawnWaitsForItsSceneThroughTravelAndReloading) {
    // The same uid twice: neither respawn may replace the other.
    for (int twins = 0; twins < 2; ++twins) {
        Loop().SpawnDelayed("uid", SpawnData::Get("weed"), {1, 0, 2}, {}, 2);
    }
    TheGame::GoToScene("Cave", "");
    game.WaitUntilReady();
    // Longer than the delay of 2, yet nothing grows, as the respawns belong to Blank.
    game.Run(3);
    game.SaveAndReload();
    EXPECT_EQ(SceneNav::GetCurrentScene(), "Cave");
    EXPECT_TRUE(Spawnable::GetAll().empty());

    TheGame::GoToScene("Blank", "");
    game.WaitUntilReady();
    EXPECT_TRUE(World().spawn_delays.empty());
    EXPECT_EQ(Spawnable::CountInRange(SpawnData::Get("weed"), {1, 0, 2}, 0.1f), 2);
}

TEST_F(GameLoop, AReloadedWorldHasItsPlayersAndThingsWhereTheyWere) {
    auto& guest = game.Join();
    PlayerCharacter::GetSelf()->Teleport({20, 0, 5});
    host->Use();
    Item::Create(ItemData::Get("curd"), {3, 0, 3});
    game.Run(1);
    game.SaveAndReload();

    guest.Use();
    EXPECT_LT(Distance(PlayerCharacter::GetSelf()->Position(), {20, 0, 5}), 0.5);
    game.Run(0.5);
    EXPECT_EQ(CraftData::CountSceneObjects(ItemData::Get("curd")), 1);
    // About 3.5 hours have then passed against the curd's 3. Had the reload restored its
    // durability, just 2.5 would count and it would still lie there.
    game.Run(2);
    EXPECT_EQ(CraftData::CountSceneObjects(ItemData::Get("curd")), 0) << "it went on spoiling";
}

TEST_F(GameLoop, TheGameIsOverAfterTwoSecondsWithNobodyAlive) {
    Loop().SetGameSpeedMultiplier(0);
    auto& guest = game.Join();
    guest([] { PlayerCharacter::GetSelf()->Kill(); });
    host->Use();
    game.Run(3);
    EXPECT_TRUE(Loop().IsEnabled());

    PlayerCharacter::GetSelf()->Kill();
    game.Run(1.5);
    // Halts the countdown without resetting it: 1.5 seconds are kept, 0.4 more make 1.9, and the
    // last 0.2 pass the limit of 2.
    PlayerCharacter::GetSelf()->Revive(1);
    game.Run(3);
    PlayerCharacter::GetSelf()->Kill();
    game.Run(0.4);
    EXPECT_TRUE(Loop().IsEnabled());
    game.Run(0.2);
    EXPECT_FALSE(Loop().IsEnabled());
}

TEST_F(GameLoop, OnlyASaveThatWasWrittenIsAnnounced) {
    int announced = 0;
    Loop().OnPostSave.Subscribe([&](SaveData&) { ++announced; });
    Loop().beforeSave.Subscribe([] { World().SetCustomInt("last moment", 1); });
    Loop().Save();
    EXPECT_EQ(SaveData::ReadFromFile("test")->GetCustomInt("last moment"), 1);

    host->log->AllowErrors("Error Saving Data");
    // A folder under the save file's name makes the write fail.
    engine::CreateFolder(host->DataFolder() + "/blocked.world");
    EXPECT_FALSE(Loop().Save("blocked"));
    EXPECT_FALSE(Loop().Save("../escape"));
    // The two failures leave the event count, version and file name as the good save set them.
    EXPECT_EQ(std::tie(announced, World().versionCode, World().filename), std::tuple(1, 1, "test"));
    EXPECT_EQ(host->log->Count("with version"), 1);
    EXPECT_FALSE(Loop().IsSaving());
}

TEST_F(GameLoop, OnlyAServerOpensAWorldAndOnlyOneThatItCanRead) {
    auto& guest = game.Join();
    EXPECT_FALSE(TheGame::NewGame("mine", "Cave"));
    SettingData::Get()->music_volume = 0.25f;
    Loop().QuitToMenu();
    // The restarted guest reads its settings from disk, so quitting must have written them.
    guest.Restart();
    EXPECT_EQ(SettingData::LoadLast()->music_volume, 0.25f);

    host->Use();
    host->log->AllowErrors("Error Loading Data");
    TheGame::afterLoad().Subscribe([] { FAIL(); });
    engine::ReplaceFile(host->DataFolder() + "/torn.world", "torn");
    EXPECT_FALSE(TheGame::NewGame("../escape", "Cave"));
    // An unreadable file still counts as a save, so no new world takes its place.
    EXPECT_FALSE(TheGame::NewOrLoad("torn", "Cave"));
    EXPECT_FALSE(TheGame::Load("missing"));
    EXPECT_FALSE(Tarnwire::TheNetwork::Get()->IsChangingScene());

    ASSERT_TRUE(TheGame::NewOrLoad("fresh", "Cave", "bram"));
    // Puts the new loop in place, but stops before it raises onStartNewGame.
    game.Step();
    int new_games = 0;
    Loop().onStartNewGame.Subscribe([&] { ++new_games; });
    game.WaitUntilReady();
    EXPECT_EQ(new_games, 1);
    EXPECT_EQ(PlayerCharacterData::Get(0)->character, "bram");
}

}  // namespace
}  // namespace Thistlewake
