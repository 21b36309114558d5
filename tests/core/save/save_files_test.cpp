/*
 * Checks saving, loading, listing and locking of worlds and settings against real files in a test
 * device's data folder. A save touches three things that must agree: the loaded object, its file,
 * and the version code kept in the preferences under the world's name. Many tests therefore change
 * one of them and compare the others, often after a restart that forces a fresh read. The harsher
 * ones make writes fail or kill the process halfway, and expect the previous world to be intact.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "core/save/cloud_save_config.h"
#include "core/save/save_system.h"
#include "core/save/setting_data.h"
#include "core/version.h"
#include "engine/os/files.h"
#include "engine/os/preferences.h"
#include "support/device.h"
#include "support/menu.h"
#include "support/saves.h"

namespace Thistlewake {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The members depend on each other in order: folder is read from device, which is created by
// devices.
class SaveFiles : public testing::Test {
protected:
    std::string PathOf(std::string_view file) const { return engine::JoinPath(folder, file); }
    std::optional<std::string> Contents(std::string_view file) const {
        return engine::ReadTextFile(PathOf(file));
    }

    test::Devices devices;
    test::Device& device = devices.Add();
    const std::string folder = device.DataFolder();
};

/// For as long as it lives, no file of this process can grow beyond `bytes`.
class FullDisk {
public:
    // A write beyond the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, which the saving code can then handle.
    explicit FullDisk(rlim_t bytes) : handler(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &before);
        // Only the soft limit is lowered. An unprivileged process cannot raise its hard limit
        // again, so the destructor could not undo a change to that.
        const rlimit limit{bytes, before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        // The limit goes back first, so that no write can meet it once the signal has its old
        // handler.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, handler);
    }

private:
    rlimit before{};
    void (*handler)(int);
};

TEST_F(SaveFiles, TheLastWorldComesBackAfterARestart) {
    // Without any save, LoadLast still gives a world under the default name, but does not write
    // it: HasLastSave stays false.
    EXPECT_EQ(SaveData::LoadLast()->filename, "world");
    EXPECT_FALSE(SaveData::HasLastSave());
    const auto world = SaveData::NewGame("isle", "Shore");
    world->SetCustomInt("tree_hp", 4);
    ASSERT_TRUE(world->Save());
    // Each successful save raises the version code by one, so the second save makes it 2.
    ASSERT_TRUE(world->Save());
    EXPECT_TRUE(device.log->Contains("Save isle with version 2"));

    device.Restart();

    const auto loaded = SaveData::LoadLast();
    EXPECT_EQ(loaded->scene, "Shore");
    EXPECT_EQ(loaded->GetCustomInt("tree_hp"), 4);
    EXPECT_EQ(loaded->versionCode, 2);
    EXPECT_EQ(loaded->version, kApplicationVersion);
    EXPECT_EQ(SaveSystem::GetLocalSaveVersionCode("isle"), 2);
}

TEST_F(SaveFiles, TheSlotFollowsLoadsAndDeletions) {
    const auto world = SaveData::NewGame("isle");
    ASSERT_TRUE(world->Save());
    world->day = 9;
    EXPECT_EQ(SaveData::Load("isle"), world) << "the loaded name is not read again";
    EXPECT_EQ(SaveData::AutoLoad("other"), world);
    // NewOrLoad reads the file even though this name is loaded, so the unsaved day 9 is dropped
    // for the saved day 1.
    EXPECT_EQ(SaveData::NewOrLoad("isle", "Shore")->day, 1);
    EXPECT_FALSE(SaveData::Load("missing"));
    EXPECT_FALSE(SaveData::IsLoaded());

    SaveData::Load("isle")->day = 9;
    // The name comes from the loaded world itself. Deleting it leaves a new world of that name on
    // day 1 in its place and removes both the file and the version entry.
    SaveData::Delete(SaveData::Get()->filename);
    EXPECT_EQ(SaveData::Get()->filename, "isle");
    EXPECT_EQ(SaveData::Get()->day, 1);
    EXPECT_FALSE(SaveData::HasSave("isle"));
    EXPECT_FALSE(engine::Preferences::Get().HasKey("isle"));
}

TEST_F(SaveFiles, ACopiedFileIsAWorldOfItsOwn) {
    engine::ReplaceFile(PathOf("copy.world"), ReadGraphSample("small.world"));
    // The world must take its name from the file it was read from. Otherwise the save below would
    // go to another file, and the list would show more than "copy".
    const auto world = SaveData::Load("copy");
    ASSERT_TRUE(world->Save(world->filename));
    EXPECT_THAT(SaveSystem::GetAllSave(".world"), ElementsAre("copy"));
}

TEST_F(SaveFiles, WritingAnotherFileLeavesTheLoadedWorldAlone) {
    const auto hosts = SaveData::NewGame("hosts");
    SaveData own("own");
    // Writing a world that is not loaded still gives it a version code, but must not make it the
    // loaded one.
    ASSERT_TRUE(SaveData::WriteToFile("own", own));
    EXPECT_EQ(SaveData::ReadFromFile("own")->versionCode, 1);
    EXPECT_EQ(SaveData::Get(), hosts.get());
}

TEST_F(SaveFiles, AFullDiskLeavesTheOldWorldAndItsVersion) {
    const auto world = MakeLargeWorld(300);
    ASSERT_TRUE(world->Save("isle"));
    const auto before = Contents("isle.world");
    const auto files = engine::ListFiles(folder);
    device.log->Clear();

    world->day = 2;
    {
        // Half the size of the existing file is too little for this world, so both saves fail
        // partway through writing.
        const FullDisk full(before->size() / 2);
        EXPECT_FALSE(world->Save());
        EXPECT_FALSE(world->Save("other"));
    }

    EXPECT_TRUE(Contents("isle.world") == before);
    // The same list of files means that the failed saves left no partial or temporary file behind.
    EXPECT_EQ(engine::ListFiles(folder), files);
    EXPECT_EQ(world->versionCode, 1);
    // The failed save as "other" must not rename the world or become the last save.
    EXPECT_EQ(world->filename, "isle");
    EXPECT_EQ(SaveSystem::GetLocalSaveVersionCode("isle"), 1);
    EXPECT_EQ(SaveData::GetLastSave(), "isle");
    EXPECT_EQ(device.log->Count("Error Saving Data"), 2);
    EXPECT_FALSE(device.log->Contains("with version"));

    ASSERT_TRUE(world->Save());
    // The two failed saves used up no version codes: the next success is 2, not 4.
    EXPECT_EQ(SaveData::ReadFromFile("isle")->versionCode, 2);
}

TEST_F(SaveFiles, AProcessKilledWhileSavingAlwaysLeavesAWorld) {
    const auto world = MakeLargeWorld(1500);
    ASSERT_TRUE(world->Save("isle"));

    for (int round = 0; round < 200; ++round) {
        // Each saver's first save tells how long one takes under the present load.
        int first_save[2];
        ASSERT_EQ(pipe(first_save), 0);
        const auto start = std::chrono::steady_clock::now();
        const pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            alarm(60);  // should the test itself be killed first
            if (!world->Save()) _exit(1);
            // Closing the child's only write end tells the parent that the first save is done.
            close(first_save[1]);
            while (world->Save()) ++world->day;
            // _exit ends the child without running the test framework's or the parent's cleanup a
            // second time. The parent would see this exit as a failure, because it expects death
            // by SIGKILL.
            _exit(1);
        }
        // The parent must close its own copy of the write end, or the read below would never see
        // the end of the pipe.
        close(first_save[1]);
        char nothing;
        EXPECT_EQ(read(first_save[0], &nothing, 1), 0);
        close(first_save[0]);
        const auto one_save = std::chrono::steady_clock::now() - start;
        // The kill falls between 0 and 1.5 save times later. If one save takes 20 ms, that is 0 to
        // 30 ms, so over the rounds it hits different points of a save.
        std::this_thread::sleep_for(one_save * engine::Rng().Range(0.f, 1.5f));
        kill(saver, SIGKILL);
        int status = 0;
        waitpid(saver, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << round;

        const auto left = SaveData::ReadFromFile("isle");
        ASSERT_TRUE(left) << round;
        ASSERT_EQ(left->spawn_delays.size(), world->spawn_delays.size());
        // The saver finished at least one save, so the file must be newer than the state it was
        // forked from.
        ASSERT_GT(left->versionCode, world->versionCode);
        // The saver's progress was lost with its memory. Taking over the code from the file lets
        // the next round start from what is on disk.
        world->versionCode = left->versionCode;
    }
}

TEST_F(SaveFiles, AnUnreadableWorldIsKeptAsideBeforeAnotherTakesItsName) {
    engine::ReplaceFile(PathOf("isle.world"), "first");
    EXPECT_FALSE(SaveData::Load("isle"));
    EXPECT_TRUE(device.log->Contains("Error Loading Data"));
    EXPECT_EQ(Contents("isle.world"), "first") << "only looking moves nothing";

    // Now a new world takes the name, so the unreadable file is moved aside first.
    EXPECT_TRUE(SaveData::NewOrLoad("isle", "Shore")->IsNewGame());
    EXPECT_EQ(Contents("isle.world.damaged"), "first");
    EXPECT_TRUE(device.log->Contains("isle.world.damaged"));

    engine::ReplaceFile(PathOf("isle.world"), "second");
    ASSERT_TRUE(SaveData::NewGame("isle")->Save());
    EXPECT_EQ(Contents("isle.world.damaged"), "first");
    // An earlier damaged copy is not overwritten; the next one gets a number.
    EXPECT_EQ(Contents("isle.world.damaged-2"), "second");
    EXPECT_THAT(SaveSystem::GetAllSave(".world"), ElementsAre("isle"));
}

TEST_F(SaveFiles, NoNameLeavesTheDataFolder) {
    const std::string outside = folder.substr(0, folder.rfind('/')) + "/outside";
    const auto sample = ReadGraphSample("small.world");
    engine::CreateFolder(folder);
    // Both files outside hold a readable sample, so a refusal below is due to the name and not to
    // a missing or broken file.
    engine::ReplaceFile(outside + ".world", sample);
    engine::ReplaceFile(outside + ".settings", sample);

    // One name climbs out of the folder, one is an absolute path, and one contains a zero byte.
    // The length 3 is needed because the string would otherwise end at that zero, as "a".
    for (const std::string& name : {std::string("../outside"), outside, std::string("a\0b", 3)}) {
        EXPECT_FALSE(SaveData::HasSave(name));
        EXPECT_FALSE(SaveData::Load(name));
        EXPECT_FALSE(SaveData::NewOrLoad(name, ""));
        SaveData::Override(std::make_shared<SaveData>(name));  // as a host might send it
        EXPECT_FALSE(SaveData::Get()->Save());
        EXPECT_FALSE(SettingData::NewGame(name)->Save());
        SaveData::Delete(name);
        SettingData::Delete(name);
        SaveData::Unload();
    }

    EXPECT_TRUE(engine::ReadFile(outside + ".world") == sample);
    EXPECT_TRUE(engine::ReadFile(outside + ".settings") == sample);
    EXPECT_THAT(engine::ListFiles(folder), IsEmpty());
    EXPECT_EQ(SaveData::GetLastSave(), "world");
}

TEST_F(SaveFiles, AWorldNameMustMakeEveryFileOfTheWorld) {
    const std::string longest(SaveSystem::kMaxWorldNameBytes, 'w');
    std::string accented;  // two bytes a letter
    while (accented.size() < SaveSystem::kMaxWorldNameBytes) accented += "\u00e9";
    for (const std::string& name : {std::string("isle"), std::string("a.b"), longest, accented}) {
        EXPECT_EQ(SaveSystem::WhyNotAWorldName(name), "") << name;
        ASSERT_TRUE(SaveData::NewGame(name)->Save()) << name;
        engine::ReplaceFile(PathOf(name + ".world"), "damaged");
        // A name is only good if the longer name of the damaged copy can be made from it as well,
        // hence this step for the longest names.
        EXPECT_TRUE(SaveSystem::KeepAside(name + ".world")) << name;
    }
    // The limit counts bytes, not letters: one more "w" is one byte too many, and one more
    // accented letter is two.
    for (const std::string& name : {std::string(""), std::string(" "), std::string("../isle"),
                                    longest + "w", std::string(300, 'w'), accented + "\u00e9"}) {
        EXPECT_NE(SaveSystem::WhyNotAWorldName(name), "") << name;
    }
}

TEST_F(SaveFiles, AWorldIsOpenForWritingOnceOnThisMachine) {
    auto held = SaveSystem::OpenWorldForWriting("isle");
    ASSERT_TRUE(held);
    const auto refused = SaveSystem::OpenWorldForWriting("isle");
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.elsewhere);
    EXPECT_THAT(refused.why_not, testing::HasSubstr("open in another program"));
    EXPECT_TRUE(SaveSystem::OpenWorldForWriting("shore"));
    // Assigning an empty value lets go of the world, so it can be opened again.
    held = {};
    EXPECT_TRUE(SaveSystem::OpenWorldForWriting("isle"));
    EXPECT_THAT(SaveSystem::GetAllSave(""), IsEmpty()) << "the locks are no saves";
}

TEST_F(SaveFiles, ALinkToNothingInPlaceOfTheHoldsIsToldAsOne) {
    // The holds live in the folder ".open", here replaced by a link whose target does not exist.
    // No other program is involved, so elsewhere must be false and the message must name the link
    // and its target.
    std::filesystem::create_directory_symlink(PathOf("gone"), PathOf(".open"));
    const auto refused = SaveSystem::OpenWorldForWriting("isle");
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.elsewhere);
    EXPECT_EQ(refused.why_not,
              engine::Format("The world cannot be written here: {} is a link to {}, which does not "
                             "exist.",
                             PathOf(".open"), PathOf("gone")));

    engine::CreateFolder(PathOf("gone"));
    EXPECT_TRUE(SaveSystem::OpenWorldForWriting("isle")) << "a link to a folder serves";
}

// "-save=a.b" makes the world "a.b".
TEST(SaveList, AWorldWithADotInItsNameIsOfferedAndNoOtherIsHeld) {
    test::Game game;
    test::Device& device = game.Add();
    test::StartWorldsIn(game, "Blank");
    SaveData world("a.b");
    world.scene = "Blank";
    world.GetPlayerCharacter(0)->character = "wren";
    ASSERT_TRUE(SaveData::WriteToFile("a.b", world));

    test::MenuUser user(game, device);
    user.LoadWorld();
    EXPECT_EQ(SaveData::Get()->filename, "a.b");
    // Cutting the name at its first dot would have held the world "a" instead.
    EXPECT_FALSE(std::filesystem::exists(device.DataFolder() + "/.open/a.world"));
}

TEST_F(SaveFiles, TheLoadedWorldIsOpenForWritingHereUntilAnotherTakesItsPlace) {
    // Another holder in this process stands for another program: its locks are just as apart.
    const auto is_open_here = [](const std::string& name) {
        // The probe asks for a hold and drops it on return, so it changes nothing when the world
        // is free. Being refused means that it is open here.
        return !SaveSystem::OpenWorldForWriting(name);
    };
    SaveData::NewGame("isle");
    ASSERT_TRUE(SaveData::HoldLoadedForWriting());
    ASSERT_TRUE(SaveData::Get()->Save());
    EXPECT_TRUE(is_open_here("isle")) << "after a save, too";
    EXPECT_TRUE(SaveData::HoldForWriting("isle")) << "shared with this device's other writers";

    SaveData shore("shore");
    ASSERT_TRUE(SaveData::WriteToFile("shore", shore));
    EXPECT_FALSE(is_open_here("shore")) << "only while it was written";
    // Loading another world releases the hold on isle, and Unload further down releases the one on
    // shore.
    ASSERT_TRUE(SaveData::Load("shore"));
    EXPECT_FALSE(is_open_here("isle"));
    ASSERT_TRUE(SaveData::HoldLoadedForWriting());
    SaveData::Unload();
    EXPECT_FALSE(is_open_here("shore"));

    // This hold lasts to the end of the test, so the device can neither hold nor save isle. The
    // file and its version code stay as the earlier save left them.
    const auto elsewhere = SaveSystem::OpenWorldForWriting("isle");
    device.log->AllowErrors("another program has that world open");
    const std::string before = Contents("isle.world").value();
    SaveData::NewGame("isle");
    EXPECT_FALSE(SaveData::HoldLoadedForWriting());
    EXPECT_FALSE(SaveData::Get()->Save());
    EXPECT_EQ(Contents("isle.world"), before);
    EXPECT_EQ(SaveSystem::GetLocalSaveVersionCode("isle"), 1);
}

TEST_F(SaveFiles, ListsNamesAndVersionCodes) {
    for (const char* file : {"w1.world", "w1.settings", "a.b.world", "a.c.world", "s.settings"}) {
        engine::ReplaceFile(PathOf(file), "");
    }
    // Only the last extension is removed, so "a.b.world" is listed as "a.b". With an empty
    // extension both kinds are listed, and w1 appears once despite its two files.
    EXPECT_THAT(SaveSystem::GetAllSave(".world"), ElementsAre("a.b", "a.c", "w1"));
    EXPECT_THAT(SaveSystem::GetAllSave(""), ElementsAre("a.b", "a.c", "s", "w1"));

    // The results differ by case: 0 for a file without a version entry, -2 for an empty name, and
    // -1 for a missing file. In the last case a leftover entry is removed, so the second call logs
    // nothing.
    EXPECT_EQ(SaveSystem::GetLocalSaveVersionCode("w1"), 0);
    EXPECT_EQ(SaveSystem::GetLocalSaveVersionCode(""), -2);
    EXPECT_TRUE(device.log->Contains("Filename cannot be null or empty."));
    engine::Preferences::Get().SetInt("gone", 7);
    EXPECT_EQ(SaveSystem::GetLocalSaveVersionCode("gone"), -1);
    EXPECT_EQ(SaveSystem::GetLocalSaveVersionCode("gone"), -1);
    EXPECT_EQ(device.log->Count("Removed stale Keepbook version entry for key 'gone'."), 1);

    const std::string guid = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
    EXPECT_TRUE(SaveSystem::IsValidCharacterSaveFilename("red_fox_" + guid));
    // A valid name is a prefix, an underscore and then a GUID at the end. These lack the prefix,
    // have the GUID in the wrong place, or end in something else.
    for (const std::string& name : {guid, guid + "_", std::string("a_b_xyz")}) {
        EXPECT_FALSE(SaveSystem::IsValidCharacterSaveFilename(name)) << name;
    }
}

TEST_F(SaveFiles, SettingsStartAtFullVolumeAndLastOnceSaved) {
    const auto settings = SettingData::LoadLast();
    EXPECT_EQ(settings->filename, "player");
    EXPECT_EQ(settings->master_volume, 1);
    EXPECT_FALSE(SettingData::HasLastSave());
    settings->music_volume = 0.25f;
    // Saving under a new name also makes it the last one, which is why LoadLast finds it after the
    // restart.
    ASSERT_TRUE(settings->Save("quiet"));

    device.Restart();

    EXPECT_EQ(SettingData::LoadLast()->music_volume, 0.25f);
    SettingData::Delete("quiet");
    // Deleting the loaded settings puts fresh ones with full volume in their place.
    EXPECT_EQ(SettingData::Get()->music_volume, 1);
    EXPECT_FALSE(SettingData::HasSave("quiet"));
}

TEST_F(SaveFiles, AWorkerWithoutARuntimeMergesIntoAnUnreadableFile) {
    const auto playing = SaveData::NewGame("playing");
    const auto cloud = MakeLargeWorld(30);
    const CloudSaveConfig config;
    engine::ReplaceFile(PathOf("isle.world"), "damaged");

    std::thread([&] {
        // The worker is given what it needs from outside: the log through this scope and the
        // folder as an argument.
        const engine::LogScope log(device.log);
        EXPECT_FALSE(SaveSystem::LoadFile_AnyThread<SaveData>("isle.world", folder));
        const auto local = SaveData::NewGame("isle");
        local->MergeFrom(cloud.get(), &config);
        // The file is still the damaged one at this point, so this save must move it aside before
        // writing the merged world.
        EXPECT_TRUE(SaveSystem::SaveFile_AnyThread("isle.world", *local, folder));
    }).join();

    // The world created on the worker must not replace the one loaded on the main thread.
    EXPECT_EQ(SaveData::Get(), playing.get());
    EXPECT_EQ(SaveData::ReadFromFile("isle")->built_constructions.size(), 2u);
    EXPECT_EQ(Contents("isle.world.damaged"), "damaged");
}

}  // namespace
}  // namespace Thistlewake
