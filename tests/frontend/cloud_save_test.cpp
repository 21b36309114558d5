/*
 * Follows saved worlds between the device and the cloud, from the menu's start to the program's
 * exit, and checks what then lies on either side. A test lays down worlds of different versions
 * with PutInCloud() and PutOnDevice(), and then restarts the program, because the sync that begins
 * with the menu is what picks them up. CloudSync has the services in the test's own process, where
 * they can be stopped and started. Tests directly on CloudSave run them as a separate program,
 * which can be frozen or killed with signals.
 */
#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <filesystem>
#include <optional>

#include "core/save/save_data.h"
#include "core/save/save_system.h"
#include "core/the_game.h"
#include "engine/os/descriptor.h"
#include "engine/os/files.h"
#include "engine/os/preferences.h"
#include "engine/os/workers.h"
#include "engine/scene/scene.h"
#include "frontend/cloud/cloud_save_component.h"
#include "frontend/lobby/lobby_panel.h"
#include "frontend/menu/menu.h"
#include "frontend/menu/save_on_exit.h"
#include "player/player_character.h"
#include "services/account.h"
#include "services/cloud/cloud_client.h"
#include "services/service_settings.h"
#include "support/menu.h"
#include "support/player.h"
#include "support/services.h"
#include "ui/panels/modal_panels.h"
#include "ui/toolkit/black_panel.h"

namespace Thistlewake {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kNamespace = CloudSaveComponent::kNamespace;
// A valid save name carries a GUID after the underscore; the sync drops items whose names lack
// that shape, as a test below checks.
const std::string kWorld = "Ann_3f2504e0-4f89-41d3-9a0c-0305e82c3301";

std::vector<std::string> Saves() {
    return SaveSystem::GetAllSave(SaveData::extension);
}

/// A world that tells where it has been: its one custom value is named after `origin`.
SaveData MakeWorld(int version, int day, const std::string& origin) {
    SaveData world(kWorld);
    world.scene = "Blank";
    world.versionCode = version;
    world.day = day;
    world.GetPlayerCharacter(0)->character = "wren";
    world.SetCustomInt(origin, 1);
    return world;
}

class CloudSave : public testing::Test {
protected:
    CloudSave() { test::StartWorldsIn(game, "Blank"); }

    // Waits in real time, as the line may depend on a worker thread or another process. A failed
    // ASSERT leaves only this function, and the test that called it goes on.
    void WaitForLog(std::string_view text) {
        ASSERT_TRUE(game.RunInRealTimeUntil([&] { return device.log->Contains(text); })) << text;
    }

    /// Starts the program again, and waits until the cloud and the menu have nothing left to do.
    test::MenuUser Restart() {
        // Cleared before the restart, so that a test can count the lines of the new run alone.
        device.log->Clear();
        device.Restart();
        test::MenuUser user(game, device);
        Settle();
        return user;
    }

    /// No step waits for more than a worker and a few frames, and no sync has this many steps.
    void Settle() {
        for (int step = 0; step < 40; ++step) {
            // Each pass lets the workers finish and then runs a frame that takes up their results.
            // That frame may start the next worker, hence the loop.
            engine::WaitForWorkers();
            game.Step();
        }
    }

    // The client uploads from a path, so the bytes go through a scratch file first. The sign-in
    // comes before the upload because the item belongs to the account that the menu will list
    // after the restart. The version travels as text in the properties, so a test can also give
    // one that is no number.
    void PutInCloud(const std::string& name, const std::vector<uint8_t>& bytes,
                    const std::string& version) {
        engine::ReplaceFile(scratch / "upload", bytes);
        services::SaveChanges contents;
        contents.file_path = scratch / "upload";
        contents.properties.emplace()["version"] = version;
        test::Await(game, services::Account::Get().SignInAnonymously());
        test::Await(game, services::CloudClient::Create(kNamespace, name, contents));
    }
    void PutInCloud(const SaveData& world) {
        PutInCloud(kWorld, engine::nrbf::Encode(world), std::to_string(world.versionCode));
    }
    // The version is kept twice, in the file and in the preferences. Tests that need the two to
    // disagree damage the file or delete the key afterwards.
    void PutOnDevice(const SaveData& world) {
        ASSERT_TRUE(SaveSystem::SaveFile(kWorld + ".world", world));
        engine::Preferences::Get().SetInt(kWorld, world.versionCode);
    }

    test::Game game;
    test::Device& device = game.Add();
    test::TempFolder scratch;
};

/// With the services inside this process.
class CloudSync : public CloudSave {
protected:
    /// Both sides hold the world of that day, under that version.
    void ExpectInStep(int version, int day) {
        const auto items = test::Await(game, services::CloudClient::ListAll({kNamespace}));
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(CloudSaveComponent::VersionOf(items[0]), version);
        const auto bytes = test::Await(game, services::CloudClient::Download(items[0].save_id));
        EXPECT_EQ(engine::nrbf::Decode<SaveData>(bytes).record->day, day);
        EXPECT_EQ(SaveSystem::GetLocalSaveVersionCode(kWorld), version);
        EXPECT_EQ(SaveData::ReadFromFile(kWorld)->day, day);
    }

    test::Services services{game};
};

TEST_F(CloudSync, ANewerWorldOfTheCloudIsMergedIntoTheLocalOne) {
    PutInCloud(MakeWorld(7, 70, "cloud"));
    PutOnDevice(MakeWorld(5, 50, "local"));
    Restart();
    ExpectInStep(7, 70);
    // The cloud's world has set the day, yet the value that only the local world held is still
    // there. That tells a merge from a download that replaces the file.
    EXPECT_TRUE(SaveData::ReadFromFile(kWorld)->HasCustomInt("local"));

    Restart();
    EXPECT_FALSE(CloudSaveComponent::Get()->HasAnyCloudSavesPendingSync());
}

/// A real server plays the world on this device's data folder, while the cloud has a newer copy.
class CloudSyncBesideAServer : public CloudSync {
protected:
    CloudSyncBesideAServer() {
        // Both worlds have to be in place before the server starts and opens the local one. The
        // link makes the server's data folder the device's own, so that both programs work on the
        // same file.
        PutInCloud(MakeWorld(7, 70, "cloud"));
        PutOnDevice(MakeWorld(5, 50, "local"));
        std::filesystem::create_directory_symlink(device.DataFolder(), home / "thistlewake");
        server.emplace(
            "thistlewake-server",
            std::vector<std::string>{"-port=0", "-save=" + kWorld, "-wait=false", "-scene=Blank"},
            home);
    }

    /// Restarts this program beside the server, and then stops the server.
    void RestartWhileTheServerPlays() {
        ASSERT_TRUE(game.RunInRealTimeUntil([&] { return server->HasLogged("Ready!"); }))
            << server->log;
        Restart();
        const auto played = SaveData::ReadFromFile(kWorld);
        EXPECT_EQ(played->day, 50) << "the server's world is left alone";
        EXPECT_FALSE(played->HasCustomInt("cloud"));
        EXPECT_TRUE(BlackPanel::Get()->IsFullyHidden());

        // The server saves as it stops, which raises version 5 to 6. That is still below the
        // cloud's 7, so the merge remains due for the tests that call this.
        server->process.Terminate();
        ASSERT_TRUE(server->process.Wait(60));
        ASSERT_EQ(server->process.ExitCode(), 0);
        ASSERT_EQ(SaveData::ReadFromFile(kWorld)->versionCode, 6) << "as the server saved it";
    }

    test::TempFolder home;
    // Optional, because the program may start only after the constructor has laid out its files.
    // Declared after home, it is also destroyed before its folder.
    std::optional<test::Program> server;
};

TEST_F(CloudSyncBesideAServer, TheWorldIsMergedAtALaterVisitOnceItIsFree) {
    RestartWhileTheServerPlays();
    ASSERT_TRUE(engine::Scene::Current().LoadNow("Menu1"));
    Settle();
    ExpectInStep(7, 70);
    EXPECT_TRUE(SaveData::ReadFromFile(kWorld)->HasCustomInt("local")) << "a merge, not a copy";
}

TEST_F(CloudSyncBesideAServer, TheWorldIsMergedBeforeItIsOpenedOnceItIsFree) {
    RestartWhileTheServerPlays();
    // There is no second visit to the menu here: the merge has to happen on the way into the
    // world, or the day would still be 50.
    test::MenuUser user(game, device);
    user.Choose("Play");
    user.Tap("Continue");
    user.WaitForWorld();
    EXPECT_EQ(SaveData::Get()->day, 70);
}

TEST_F(CloudSync, AJoinByCodeWaitsUntilTheLastWorldIsMerged) {
    PutInCloud(MakeWorld(7, 70, "cloud"));
    PutOnDevice(MakeWorld(5, 50, "local"));
    SaveData::SetLastSave(kWorld);  // whose player the guest brings along
    // Holds the worker that logs this line, and with it the merge, so it has to be set before the
    // restart. The steps of Restart() are written out without its Settle(), which waits for the
    // workers while one is to be held.
    auto hold = device.log->HoldOtherThreadsAt("[Menu.HandleCloudSaveDownloaded]");
    device.log->Clear();
    device.Restart();
    test::MenuUser user(game, device);
    ASSERT_TRUE(game.RunInRealTimeUntil([&] { return device.log->IsHoldingThread(); }));

    // Without services, a room is looked up in no time, and found nowhere.
    services::SetServiceUrl("");
    device.log->AllowErrors("while updating metadata");
    user.Choose("Join by code");
    user.TypeInto("Visit/Code", "ABCDEF");
    user.Tap("Visit/Start");
    // The lookup would fail at once and show a notice, so three seconds without one mean that the
    // join is still waiting for the merge.
    game.Run(3);
    EXPECT_FALSE(user.Sees("Notice"));
    EXPECT_TRUE(ConnectingPanel::Get()->IsVisible());

    hold.reset();
    Settle();
    EXPECT_EQ(SaveData::ReadFromFile(kWorld)->day, 70);
    EXPECT_TRUE(user.Sees("Notice"));
    EXPECT_FALSE(ConnectingPanel::Get()->IsVisible());
}

TEST_F(CloudSync, PlayOnlineWaitsUntilTheWorldsAreMerged) {
    PutInCloud(MakeWorld(7, 70, "cloud"));
    PutOnDevice(MakeWorld(5, 50, "local"));
    auto hold = device.log->HoldOtherThreadsAt("[Menu.HandleCloudSaveDownloaded]");
    device.log->Clear();
    device.Restart();
    test::MenuUser user(game, device);
    ASSERT_TRUE(game.RunInRealTimeUntil([&] { return device.log->IsHoldingThread(); }));

    user.Tap("Play online");
    game.Run(3);
    ASSERT_FALSE(LobbyPanel::Get());  // where the old world could be opened
    EXPECT_TRUE(BlackPanel::Get()->IsVisible());

    hold.reset();
    ASSERT_TRUE(game.RunInRealTimeUntil([] { return LobbyPanel::Get() != nullptr; }));
    ASSERT_TRUE(game.RunInRealTimeUntil([&] { return user.Sees("Rooms/New"); }));
    user.Choose("Rooms/New");
    user.Tap("Room/Start");
    ASSERT_TRUE(game.RunInRealTimeUntil([] { return PlayerCharacter::GetSelf() != nullptr; }));
    EXPECT_EQ(SaveData::Get()->day, 70);
}

TEST_F(CloudSync, WhatWasPlayedOfflineIsKeptAndUploaded) {
    PutOnDevice(MakeWorld(5, 50, "local"));  // the cloud has never seen it
    Restart();
    ExpectInStep(5, 50);

    PutOnDevice(MakeWorld(7, 70, "local"));
    Restart();
    ExpectInStep(7, 70);

    PutOnDevice(MakeWorld(9, 90, "local"));
    engine::Preferences::Get().DeleteKey(kWorld);  // the file alone knows that it is newer
    Restart();
    ExpectInStep(9, 90);
}

TEST_F(CloudSync, ADamagedLocalWorldNeverReplacesTheClouds) {
    PutInCloud(MakeWorld(5, 50, "cloud"));
    PutOnDevice(MakeWorld(7, 70, "local"));
    // Two bytes cannot be a world, while the preferences still say version 7. The content then
    // comes from the cloud's older copy, day 50, but both sides end under 7, the higher of the two
    // versions.
    engine::ReplaceFile(device.DataFolder() + "/" + kWorld + ".world", std::vector<uint8_t>{1, 2});
    Restart();
    ExpectInStep(7, 50);
    EXPECT_TRUE(SaveSystem::DoesFileExist(kWorld + ".world.damaged"));
}

// The cloud's copy has the version of the local file, which the menu could not open all the same.
TEST_F(CloudSync, AWorldThatCannotBeReadComesBackFromItsCopyOfTheSameVersion) {
    Restart().CreateWorld("Ann");
    const std::string name = SaveData::Get()->filename;
    test::Player me(game, device);
    me.Give("axe");
    TheGame::Get()->Save();
    // The copy has to be complete before the file is cut, or there would be nothing to restore
    // from.
    WaitForLog("Successfully created new");
    const std::shared_ptr<SaveData> saved = SaveData::ReadFromFile(name);
    const std::string file = device.DataFolder() + "/" + name + ".world";
    std::vector<uint8_t> cut = engine::ReadFile(file).value();
    cut.resize(cut.size() / 2);
    engine::ReplaceFile(file, cut);

    test::MenuUser user = Restart();
    EXPECT_EQ(engine::ReadFile(file + ".damaged"), cut);
    const std::shared_ptr<SaveData> restored = SaveData::ReadFromFile(name);
    ASSERT_TRUE(restored);
    // last_save is the one field that is allowed to differ, so it is evened out here and
    // everything else is compared byte by byte.
    restored->last_save = saved->last_save;
    EXPECT_EQ(engine::nrbf::Encode(*restored), engine::nrbf::Encode(*saved));
    user.Choose("Play");
    EXPECT_FALSE(user.Sees("Notice"));
    user.Tap("Continue");
    user.WaitForWorld();
    EXPECT_EQ(me.Count("axe"), 1);
}

TEST_F(CloudSync, OnlyCheckedNamesBecomeFilesAndABadItemStopsNoOther) {
    SaveData world = MakeWorld(3, 30, "cloud");
    // The file has to be named after the item in the cloud, so a different name inside the record
    // must have no effect.
    world.filename = "elsewhere";
    const std::vector<uint8_t> bytes = engine::nrbf::Encode(world);
    // These three names are refused: one without a GUID, one that leads out of the folder, and one
    // with a dot in its first part. They account for the three dropped items counted below.
    for (const std::string& name : {std::string("no_guid"), "../" + kWorld, "a." + kWorld}) {
        PutInCloud(name, bytes, "3");
    }
    // This name is accepted and its bytes are what fails, which logs the error allowed below. The
    // next item must arrive all the same, even with a version that is no number.
    PutInCloud("Junk" + kWorld, {1, 2, 3}, "3");
    PutInCloud(kWorld, bytes, "three");

    device.log->AllowErrors("An unexpected error occurred during download");
    test::MenuUser user = Restart();
    EXPECT_EQ(device.log->Count("Drop it."), 3);
    EXPECT_THAT(Saves(), ElementsAre(kWorld));
    user.LoadWorld();
    EXPECT_EQ(SaveData::Get()->day, 30);
}

// On the way out there is no time to ask for the item, which the component knows by then: first
// from its upload at the start, and then from the listing.
TEST_F(CloudSync, ClosingTheProgramUpdatesTheCopyOfTheLastSave) {
    PutOnDevice(MakeWorld(1, 10, "local"));
    // Each save on exit raises the version by one, from 1 to 2 and then to 3, so the day can be
    // derived from it: 20 in the first pass, 30 in the second.
    for (const int version : {2, 3}) {
        SCOPED_TRACE(version);
        test::MenuUser user = Restart();
        SaveHostedWorldOnExit();
        user.LoadWorld();
        SaveData::Get()->day = version * 10;
        device.log->Clear();
        device.GetRuntime().Quit();
        EXPECT_EQ(device.log->Count("Found existing save with ID"), 1);
        EXPECT_EQ(device.log->Count("No existing save found"), 0);
        device.Restart();
        test::Await(game, services::Account::Get().SignInAnonymously());
        ExpectInStep(version, version * 10);
    }
}

// Services that cannot be reached are a state to play in, and no error.
TEST_F(CloudSync, TheMenuOpensWithoutTheServiceAndOnEveryLaterVisit) {
    services.Stop();
    test::MenuUser user = Restart();
    user.CreateWorld("Ann");
    user.SaveAndQuit();
    // Both lines are counted over two visits to the menu, as SaveAndQuit() leads back to it, so
    // the second visit must not log them again.
    EXPECT_EQ(device.log->Count("CloudSaveComponent is not initialized."), 1);
    EXPECT_EQ(device.log->Count("Attempting external login"), 1);
    user.LoadWorld();
}

/// Takes connections on a loopback port and never answers them, as services that hang do. The
/// connections that wait are refused once it closes.
class FrozenService {
public:
    // No accept() follows: the kernel completes connections into the queue, so a client can
    // connect and send its request, and then waits. The port is left at 0 for the system to
    // choose, and getsockname() writes the chosen one into the same address for the url.
    FrozenService() : socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof(address);
        const auto any = reinterpret_cast<sockaddr*>(&address);
        EXPECT_TRUE(bind(socket.Get(), any, size) == 0 && listen(socket.Get(), 16) == 0 &&
                    getsockname(socket.Get(), any, &size) == 0);
        url = engine::Format("http://127.0.0.1:{}", ntohs(address.sin_port));
    }
    void Close() { socket = engine::Descriptor(); }

    engine::Descriptor socket;
    std::string url;
};

TEST_F(CloudSync, ASaveSaysWhenItsOnlineCopyMustWait) {
    constexpr std::string_view kOnItsWay = "Saved on this machine. Online\ncopy on its way.";
    constexpr std::string_view kHereOnly =
        "Saved on this machine. Online\nwhen the services answer.";
    enum class Outage { Frozen, Stopped, AtStart };  // the last two leave the services stopped
    // The order counts: Frozen needs running services and leaves them running, Stopped needs them
    // for its first save and then stops them, and AtStart needs none.
    for (const Outage outage : {Outage::Frozen, Outage::Stopped, Outage::AtStart}) {
        SCOPED_TRACE(static_cast<int>(outage));
        if (outage == Outage::AtStart) services.Stop();
        test::MenuUser user = Restart();
        user.CreateWorld("Ann");
        user.Tap("PauseButton");
        game.Run(0.5);
        user.Tap("Pause/Save");
        if (outage == Outage::AtStart) {
            game.Run(0.5);
            EXPECT_TRUE(user.Sees(kHereOnly));
            continue;
        }
        WaitForLog("Successfully created new");
        game.Run(0.5);
        EXPECT_TRUE(user.Sees("Game saved."));
        device.log->Clear();
        if (outage == Outage::Frozen) {
            FrozenService frozen;
            services::SetServiceUrl(frozen.url);
            user.Tap("Pause/Save");
            game.Run(2);
            EXPECT_TRUE(user.Sees(kOnItsWay));
            EXPECT_THAT(test::LayoutFaults(), IsEmpty());
            frozen.Close();
        } else {
            services.Stop();
            user.Tap("Pause/Save");
        }
        ASSERT_TRUE(game.RunInRealTimeUntil([&] { return user.Sees(kHereOnly); }));
        EXPECT_TRUE(device.log->Contains("Multi-Mode Cloud Upload Error"));  // and no error
        // The item of the first save is still there, though the service cannot list it now.
        EXPECT_EQ(device.log->Count("Found existing save with ID"), 1);
        EXPECT_EQ(device.log->Count("No existing save found"), 0);
        EXPECT_THAT(test::LayoutFaults(), IsEmpty());
    }
}

// Services that were stopped at the menu's start, or only at the save, come back while the game
// runs: the save's copy arrives without another save.
TEST_F(CloudSync, ASaveThatTheServicesMissedIsCopiedOnceTheyAnswer) {
    for (const bool away_at_start : {true, false}) {
        SCOPED_TRACE(away_at_start);
        if (away_at_start) services.Stop();
        test::MenuUser user = Restart();
        // Each pass has its own world name, since the first world is still in the cloud during the
        // second pass. The item is looked up by name below for the same reason.
        user.CreateWorld(away_at_start ? "Ann" : "Hal");
        const std::string name = SaveData::Get()->filename;
        test::Player(game, device).Give("axe");
        services.Stop();
        user.Tap("PauseButton");
        game.Run(0.5);
        user.Tap("Pause/Save");
        ASSERT_TRUE(game.RunInRealTimeUntil(
            [&] { return user.Sees("Saved on this machine. Online\nwhen the services answer."); }));

        services.Start();
        const CloudSaveComponent& cloud = *CloudSaveComponent::Get();
        ASSERT_TRUE(game.RunInRealTimeUntil(
            [&] { return cloud.OnlineCopyOf(name) == CloudSaveComponent::OnlineCopy::Made; }, 300));
        const auto items = test::Await(game, services::CloudClient::ListAll({kNamespace}));
        const auto item = std::ranges::find(items, name, &services::SaveItem::name);
        ASSERT_NE(item, items.end());
        EXPECT_EQ(CloudSaveComponent::VersionOf(*item), SaveSystem::GetLocalSaveVersionCode(name));
        EXPECT_EQ(test::Await(game, services::CloudClient::Download(item->save_id)),
                  engine::ReadFile(device.DataFolder() + "/" + name + ".world"));
        user.Tap("Pause/Quit");
        user.WaitForMenu();
    }
}

TEST_F(CloudSave, AServiceThatDoesNotAnswerDoesNotHoldTheMenu) {
    test::TempFolder home;
    test::Program service("thistlewake-services", {"-port=0", "-relay-port=0"}, home);
    services::SetServiceUrl(engine::Format("http://127.0.0.1:{}", service.PortAfter("HTTP port ")));
    // A stopped process keeps its port open: the kernel still takes connections, but no answer
    // comes. The menu therefore meets silence here, and not a refusal that it could act on.
    kill(service.process.Id(), SIGSTOP);
    device.log->AllowErrors("An unexpected error occurred during initialization");

    ASSERT_TRUE(engine::Scene::Current().LoadNow("Menu1"));
    game.Run(1);
    test::User user(game, device);
    user.Tap("Play");
    game.Run(0.3);
    EXPECT_TRUE(user.Sees("Create world"));
    service.process.Kill();
}

TEST_F(CloudSave, AWorldOpensOnlyOnceItsNewerCopyHasArrived) {
    test::TempFolder home;
    test::Program service("thistlewake-services", {"-port=0", "-relay-port=0"}, home);
    const std::string url = engine::Format("http://127.0.0.1:{}", service.PortAfter("HTTP port "));
    // The handler sets the address at each later start, and the call after it does so for the run
    // that is already going.
    game.onStart.Subscribe([&](test::Device&) { services::SetServiceUrl(url); });
    services::SetServiceUrl(url);
    PutInCloud(MakeWorld(7, 70, "cloud"));
    PutOnDevice(MakeWorld(5, 50, "local"));
    device.log->Clear();
    device.Restart();

    ASSERT_TRUE(engine::Scene::Current().LoadNow("Menu1"));
    // This line marks the moment between the listing and the download. Freezing the service any
    // sooner could leave the menu unaware that a newer world exists.
    WaitForLog("Found 1 cloud saves");
    kill(service.process.Id(), SIGSTOP);  // the download that comes next has no answer for now
    // The curtain goes up after a while, and the menu can be used.
    ASSERT_TRUE(game.RunInRealTimeUntil([] { return BlackPanel::Get()->IsFullyHidden(); }));
    test::User user(game, device);
    user.Tap("Play");
    game.Run(0.3);
    user.Tap("Continue");
    game.Run(3);
    EXPECT_FALSE(PlayerCharacter::GetSelf());

    kill(service.process.Id(), SIGCONT);
    ASSERT_TRUE(game.RunInRealTimeUntil([] { return PlayerCharacter::GetSelf() != nullptr; }));
    EXPECT_EQ(SaveData::Get()->day, 70);
    service.process.Kill();
}

TEST_F(CloudSave, ADeletedWorldComesBackWholeAlsoAfterTheServiceWasKilled) {
    test::TempFolder home;
    std::optional<test::Program> service;
    std::string url;
    const auto start_service = [&] {
        // A new program on the same home folder finds what the killed one had stored. Its port may
        // differ, so the handler below reads url by reference and gets the current one at each
        // restart.
        service.emplace("thistlewake-services",
                        std::vector<std::string>{"-port=0", "-relay-port=0"}, home);
        url = engine::Format("http://127.0.0.1:{}", service->PortAfter("HTTP port "));
    };
    start_service();
    game.onStart.Subscribe([&](test::Device&) { services::SetServiceUrl(url); });

    Restart().CreateWorld("Ann");
    const std::string name = SaveData::Get()->filename;
    for (const bool kill_service : {false, true}) {
        SCOPED_TRACE(kill_service);
        test::Player me(game, device);
        me.Give("axe");
        SaveData::Get()->RemoveObject(kill_service ? "second_oak" : "first_oak");
        SaveData::Get()->SetCustomFloat("campfire_fire", kill_service ? 2 : 1);
        TheGame::Get()->Save();
        const std::shared_ptr<SaveData> saved = SaveData::ReadFromFile(name);
        WaitForLog(kill_service ? "Successfully updated multi-mode" : "Successfully created new");
        if (kill_service) {
            // Killed as soon as the upload was reported, with no chance to shut down in order, so
            // the item has to be stored by the time the service answers.
            service->process.Kill();
            start_service();
        }

        // With the local file gone, a world that is there after Restart() can only have come from
        // the cloud.
        SaveSystem::DeleteFile(name + ".world");
        ASSERT_THAT(Saves(), IsEmpty());
        test::MenuUser user = Restart();
        const std::shared_ptr<SaveData> restored = SaveData::ReadFromFile(name);
        ASSERT_TRUE(restored);
        restored->last_save = saved->last_save;
        EXPECT_EQ(engine::nrbf::Encode(*restored), engine::nrbf::Encode(*saved));
        user.LoadWorld();
        EXPECT_EQ(me.Count("axe"), kill_service ? 2 : 1);
    }
}

}  // namespace
}  // namespace Thistlewake
