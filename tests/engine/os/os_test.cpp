/*
 * Tests the operating system layer against the real system: files, locks, preferences, worker
 * threads, child processes, command lines, name resolution and GUIDs. File tests work in temporary
 * folders, and those that need a runtime create a device. Several tests bring about a failure on
 * purpose, such as a full file, a killed lock holder or a damaged file, and check what is left
 * behind. Settings of the whole process that a test changes are put back before its checks run.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <csignal>
#include <latch>
#include <thread>

#include "engine/os/command_line.h"
#include "engine/os/concurrent_queue.h"
#include "engine/os/descriptor.h"
#include "engine/os/file_lock.h"
#include "engine/os/files.h"
#include "engine/os/guid.h"
#include "engine/os/parallel_for.h"
#include "engine/os/preferences.h"
#include "engine/os/process.h"
#include "engine/os/resolver.h"
#include "engine/os/secrets.h"
#include "engine/os/workers.h"
#include "support/device.h"

namespace engine {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;

// An upper bound for waits that should end soon; only a hang uses it up.
constexpr double kPatience = 60;

TEST(Files, APlainNameCannotLeaveItsFolder) {
    // The s suffix keeps the NUL inside "a\0b"; a plain C string would end there and pass as the
    // good name "a".
    for (const std::string& name : {""s, " \t"s, "."s, ".."s, "../a"s, "/a"s, "a/b"s, "a\0b"s}) {
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    }
    for (const char* name : {"world", "a.b.world", "..a", "世界 1"}) {
        EXPECT_TRUE(IsPlainFileName(name)) << name;
    }
}

TEST(Files, AMissingFileIsNoErrorButAnUnreadableOneIs) {
    const test::TempFolder folder;
    EXPECT_EQ(ReadFile(folder / "none"), std::nullopt);
    EXPECT_THAT(ListFiles(folder / "none"), ElementsAre());
    CreateFolder(folder / "sub");
    // A folder stands in for an unreadable file because reading one fails even for root, whom file
    // permissions would not stop.
    EXPECT_THROW(ReadFile(folder / "sub"), FileError);
    EXPECT_THROW(ReplaceFile(folder / "sub", "text"), FileError);
    ReplaceFile(folder / "b", "");
    ReplaceFile(folder / "a", "x\0y"s);
    EXPECT_EQ(ReadTextFile(folder / "a"), "x\0y"s);
    EXPECT_EQ(ReadTextFile(folder / "b"), "");
    // "b" was written before "a", so the list is sorted, and the folder "sub" is not in it.
    EXPECT_THAT(ListFiles(folder.Path()), ElementsAre("a", "b"));
}

TEST(Files, AWriteThatRunsOutOfRoomLeavesTheOldFile) {
    const test::TempFolder folder;
    ReplaceFile(folder / "save", "old");

    rlimit usual{};
    getrlimit(RLIMIT_FSIZE, &usual);
    const rlimit tight{100, usual.rlim_max};
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error instead, so it must be ignored before the limit is set and
    // until the limit is lifted.
    const auto usual_handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
    // The outcome is only noted here and checked after the limit is lifted, since the limit holds
    // for all files that the process writes, a test report included.
    const bool written = [&] {
        try {
            ReplaceFile(folder / "save", std::string(1000, 'n'));
            return true;
        } catch (const FileError&) {
            return false;
        }
    }();
    setrlimit(RLIMIT_FSIZE, &usual);
    std::signal(SIGXFSZ, usual_handler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadTextFile(folder / "save"), "old");
}

TEST(Files, WritersInOneFolderTakeTurns) {
    const test::TempFolder folder;
    ParallelFor(40, [&](size_t index) {
        ReplaceFile(folder / std::to_string(index), std::to_string(index));
        // The callback gets the present text, or nothing for the first writer, and returns the new
        // one. If two writers read the same tally, one mark would be lost and fewer than 40 would
        // remain.
        UpdateTextFile(folder / "tally", [](const auto& text) { return text.value_or("") + 'I'; });
    });
    EXPECT_EQ(ReadTextFile(folder / "tally"), std::string(40, 'I'));
    for (int index = 0; index < 40; ++index) {
        EXPECT_EQ(ReadTextFile(folder / std::to_string(index)), std::to_string(index));
    }
}

TEST(Files, APrivateFileIsTheOwnersAloneFromItsFirstByte) {
    const test::TempFolder folder;
    // With no umask the files show the very modes they were created with: 0600 for the private
    // one, 0666 for the plain one.
    const mode_t usual_mask = umask(0);
    // What a writer killed under that umask leaves, and someone who opened it then.
    const Descriptor stale(open((folder / ".writing").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    UpdateTextFile(
        folder / "key", [](const auto&) { return "secret"; }, FileAccess::Private);
    ReplaceFile(folder / "plain", "text");
    umask(usual_mask);

    struct stat key {
    }, plain{};
    ASSERT_EQ(stat((folder / "key").c_str(), &key), 0);
    ASSERT_EQ(stat((folder / "plain").c_str(), &plain), 0);
    EXPECT_EQ(key.st_mode & 0777, 0600u);
    EXPECT_EQ(plain.st_mode & 0777, 0666u);
    char leaked[16];
    // The descriptor still refers to the leftover file. Reading nothing from it shows that the
    // secret did not go into that file, where whoever opened it earlier could read it.
    EXPECT_EQ(pread(stale.Get(), leaked, sizeof leaked, 0), 0);
    EXPECT_EQ(ReadTextFile(folder / "key"), "secret");
}

TEST(Files, KeepingAsideNeverOverwrites) {
    const test::TempFolder folder;
    std::vector<std::string> kept;
    for (const char* text : {"first", "second", "third"}) {
        ReplaceFile(folder / "save", text);
        // The file is moved away, so the next round creates it anew, and three calls in a row must
        // yield three different names.
        kept.push_back(KeepAside(folder / "save"));
    }
    EXPECT_FALSE(FileExists(folder / "save"));
    EXPECT_EQ(ReadTextFile(kept[0]), "first");
    EXPECT_EQ(ReadTextFile(kept[1]), "second");
}

TEST(FileLock, HasOneHolderAndIsFreedByAKill) {
    const test::TempFolder folder;
    const std::string path = folder / "locks/world";
    {
        const std::optional<FileLock> first = FileLock::TryTake(path);
        ASSERT_TRUE(first);
        EXPECT_FALSE(FileLock::TryTake(path)) << "a second holder in the same process";
    }
    EXPECT_TRUE(FileLock::TryTake(path)) << "dropped with its holder";

    // The child reports through the pipe once it holds the lock, so the parent does not test too
    // early.
    int taken[2];
    ASSERT_EQ(pipe(taken), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const auto lock = FileLock::TryTake(path);
        if (lock && write(taken[1], "y", 1) == 1) pause();
        // _exit skips the destructors and exit handlers that the child has copied from the test
        // program.
        _exit(1);
    }
    // Without this the parent would hold a writing end itself, and read would block for ever if
    // the child failed to take the lock and left.
    close(taken[1]);
    char answer = 0;
    ASSERT_EQ(read(taken[0], &answer, 1), 1);
    close(taken[0]);
    EXPECT_FALSE(FileLock::TryTake(path)) << "held by another process";
    kill(holder, SIGKILL);
    // Waiting ensures that the killed process is fully gone, and its descriptors with it, before
    // the lock is tried again.
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(FileLock::TryTake(path)) << "a killed holder leaves nothing behind";

    CreateFolder(folder / "folder");
    // An empty result means that someone holds the lock; a path that cannot serve as a lock is an
    // error instead.
    EXPECT_THROW(FileLock::TryTake(folder / "folder"), FileError);
}

TEST(Preferences, OutlastTheProgramWithTheirKinds) {
    test::Devices devices;
    auto& device = devices.Add();
    Preferences::Get().SetInt("int", -3);
    Preferences::Get().SetFloat("whole float", 2);
    Preferences::Get().SetFloat("nan", std::nanf(""));
    Preferences::Get().SetString("世界", "line\n\"two\"");
    Preferences::Get().SetInt("gone", 1);
    Preferences::Get().Flush();
    // The key is already in the file by now, so its removal has to be saved as well, here without
    // another call of Flush.
    Preferences::Get().DeleteKey("gone");

    device.Restart();
    const Preferences& preferences = Preferences::Get();
    EXPECT_EQ(preferences.GetInt("int"), -3);
    EXPECT_EQ(preferences.GetFloat("whole float"), 2);
    // 2 could be read back as an integer if only its digits were saved. The default of 7 shows
    // that it is still a float.
    EXPECT_EQ(preferences.GetInt("whole float", 7), 7);
    EXPECT_EQ(preferences.GetString("世界"), "line\n\"two\"");
    EXPECT_FALSE(preferences.HasKey("gone"));
}

TEST(Preferences, TwoProgramsKeepEachOthersKeys) {
    test::Devices devices;
    devices.Add();
    // Both objects exist before either saves, so the second Flush must add its key to what the
    // first wrote instead of replacing it.
    Preferences game;
    Preferences server;
    game.SetInt("mine", 1);
    server.SetInt("theirs", 2);
    game.Flush();
    server.Flush();
    const Preferences later;
    EXPECT_EQ(later.GetInt("mine"), 1);
    EXPECT_EQ(later.GetInt("theirs"), 2);
}

TEST(Preferences, ADamagedFileIsKeptAside) {
    // An empty file, a cut one, one that is no object, and one with a nested value. In the last
    // the sound key "a" is given up too.
    for (const char* damaged : {"", "{\"a\": 1", "[1]", "{\"a\": 1, \"b\": {}}"}) {
        test::Devices devices;
        auto& device = devices.Add();
        const std::string path = device.DataFolder() + "/preferences.json";
        ReplaceFile(path, damaged);
        EXPECT_FALSE(Preferences::Get().HasKey("a"));
        Preferences::Get().SetInt("a", 2);
        EXPECT_TRUE(Preferences::Get().Flush());
        EXPECT_EQ(ReadTextFile(path + ".damaged"), damaged);
        EXPECT_EQ(device.log->Count("damaged"), 1);
    }
}

TEST(Workers, RunSideBySideAndReportToTheirRuntime) {
    test::Devices devices;
    auto& device = devices.Add();
    // Neither job gets past the latch until both have arrived, so a single worker thread would
    // hang here.
    std::latch both_running(2);
    const auto answer = RunOnWorker([&] {
        both_running.arrive_and_wait();
        LogInfo("from a worker");
        return Runtime::HasCurrent() ? 0 : 42;
    });
    const auto failure = RunOnWorker([&] {
        both_running.arrive_and_wait();
        throw FileError("no");
    });
    WaitForWorkers();
    EXPECT_EQ(answer.Take(), 42);
    EXPECT_THROW(failure.Take(), FileError);
    EXPECT_TRUE(device.log->Contains("from a worker"));

    ConcurrentQueue<int> done;
    // The jobs refer to the local queue, and SwitchOff has to wait for them. All of 0 to 99 add up
    // to 4950.
    for (int job = 0; job < 100; ++job) QueueWork([&done, job] { done.Push(job); });
    device.SwitchOff();
    int sum = 0;
    while (const auto job = done.TryPop()) sum += *job;
    EXPECT_EQ(sum, 4950) << "a runtime lets its jobs finish";
}

TEST(Workers, ParallelForVisitsEachIndexOnceAndPassesOnAFailure) {
    std::vector<std::atomic<int>> visits(1000);
    ParallelFor(visits.size(), [&](size_t index) { ++visits[index]; });
    EXPECT_EQ(std::count(visits.begin(), visits.end(), 1), 1000);
    ParallelFor(0, [](size_t) { FAIL(); });
    EXPECT_THROW(ParallelFor(100, [](size_t) { throw FileError("no"); }), FileError);
}

TEST(Process, GetsItsArgumentsUntouchedAndIsReadByLine) {
    // The "sh" after the script becomes $0, so the odd text is $1. Its spaces, quotes and $( )
    // must arrive as they are, without a shell reading them on the way.
    Process child("/bin/sh",
                  {.arguments = {"-c", R"(echo "$1"; echo $HOME >&2; printf end; exit 3)", "sh",
                                 "a b; $(false) \"c\""},
                   .environment = {"HOME=/elsewhere"},
                   .capture_output = true});
    ASSERT_TRUE(child.Wait(kPatience));
    EXPECT_EQ(child.ExitCode(), 3);
    // "end" is printed without a line break and still counts as a line.
    EXPECT_THAT(child.ReadOutputLines(), ElementsAre("a b; $(false) \"c\"", "end"));
    EXPECT_THAT(child.ReadErrorLines(), ElementsAre("/elsewhere"));
    EXPECT_THROW(Process("/no/such/program", {}), std::system_error);
}

TEST(Process, CanBeStoppedAndDoesNotOutliveItsOwner) {
    const ProcessOptions for_ages{.arguments = {"1000"}};
    Process asked("/bin/sleep", for_ages);
    Process killed("/bin/sleep", for_ages);
    EXPECT_FALSE(asked.Wait(0.01));
    asked.Terminate();
    killed.Kill();
    ASSERT_TRUE(asked.Wait(kPatience) && killed.Wait(kPatience));
    // A child ended by a signal reports 128 plus the signal's number, as shells do: 143 for
    // SIGTERM.
    EXPECT_EQ(asked.ExitCode(), 128 + SIGTERM);
    EXPECT_EQ(killed.ExitCode(), 128 + SIGKILL);

    const int dropped = Process("/bin/sleep", for_ages).Id();
    // The temporary Process is destroyed at the end of the statement above. Signal 0 only asks
    // whether the id exists, and it would for a child that is dead but not waited for, so the
    // destructor must do both.
    EXPECT_NE(kill(dropped, 0), 0);
}

TEST(Process, CanBeAskedToStopWhenTheThreadThatStartedItEnds) {
    std::unique_ptr<Process> child;
    std::thread([&] {
        child = std::make_unique<Process>(
            "/bin/sleep",
            ProcessOptions{.arguments = {"1000"}, .stops_with_starting_thread = true});
    }).join();
    // The Process object is still alive here, so it is the end of the thread, and not the
    // destructor, that stops the child.
    ASSERT_TRUE(child->Wait(kPatience));
    EXPECT_EQ(child->ExitCode(), 128 + SIGTERM);
}

TEST(Program, AnswersHelpAndReportsAFailureInOneLine) {
    const test::TempFolder home;
    const auto run = [](std::string argument, std::string data_home) {
        return std::make_unique<Process>(
            test::ProgramPath("thistlewake-server"),
            ProcessOptions{{argument}, {"XDG_DATA_HOME=" + data_home}, /*capture_output=*/true});
    };
    const auto helper = run("--help", home.Path());
    ASSERT_TRUE(helper->Wait(kPatience));
    EXPECT_EQ(helper->ExitCode(), 0);
    EXPECT_THAT(helper->ReadOutputLines(), testing::Contains(HasSubstr(home / "thistlewake")));

    ReplaceFile(home / "file", "");
    // The data folder is to lie beneath a plain file, so it cannot be created. ElementsAre with
    // one matcher also demands that there is just one line of error.
    const auto homeless = run("-port=0", home / "file");
    ASSERT_TRUE(homeless->Wait(kPatience));
    EXPECT_EQ(homeless->ExitCode(), 1);
    EXPECT_THAT(homeless->ReadErrorLines(), ElementsAre(HasSubstr("Cannot create")));
}

TEST(CommandLine, ReadsFlagsTextsAndNumbers) {
    const CommandLine line(
        {"-port=1", "--port=7700", "-portal=9", "-name=\"a=b\"", "-size=9x", "-v"});
    // The later of two equal options wins, one dash or two make no difference, and "-portal" is
    // not taken for "port".
    EXPECT_EQ(line.Number("port", 0, 65535), 7700);
    EXPECT_EQ(line.Text("name"), "a=b");
    EXPECT_EQ(line.Text("v"), std::nullopt);
    EXPECT_TRUE(line.HasFlag("v"));
    EXPECT_FALSE(line.HasFlag("port"));
    EXPECT_THROW(line.Number("size", 0, 10), std::invalid_argument);
    EXPECT_THROW(line.Number("port", 0, 100), std::invalid_argument);
}

TEST(Resolver, KnowsAddressesFromNames) {
    EXPECT_EQ(ParseIpAddress("0:0:0:0:0:0:0:1"), IpAddress{"::1"});
    EXPECT_EQ(ParseIpAddress("256.0.0.1"), std::nullopt);
    EXPECT_EQ(ParseIpAddress("localhost"), std::nullopt);
    EXPECT_EQ(ResolveHost("localhost").at(0), IpAddress{"127.0.0.1"});
    // Case, a closing dot and subdomains make no difference to localhost, and the IPv4 address
    // comes first.
    for (const char* loopback : {"LocalHost.", "game.localhost"}) {
        EXPECT_EQ(ResolveHost(loopback), (std::vector<IpAddress>{{"127.0.0.1"}, {"::1"}}))
            << loopback;
    }
    EXPECT_THROW(ResolveHost(""), ResolveError);
}

TEST(Guid, NewOnesDifferAndEveryStandardFormIsKnown) {
    EXPECT_THAT(NewGuid(),
                testing::MatchesRegex(
                    "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    EXPECT_NE(NewGuid(), NewGuid());
    const std::string guid = "3F2504E0-4f89-41d3-9a0c-0305e82c3301";
    // Letters may be of either case, and spaces around the text are allowed. In the form with 0x,
    // a part may be shorter than its full width, as 0xc is.
    for (const std::string& text :
         {guid, "{" + guid + "}", " (" + guid + ") ", SecretToken(16),
          "{0x3f2504e0,0x4f89,0x41d3,{0x9a,0xc,0x03,0x05,0xe8,0x2c,0x33,0x01}}"s}) {
        EXPECT_TRUE(IsGuid(text)) << text;
    }
    for (const std::string& text :
         {""s, "12345"s, guid + "0", guid.substr(1), "{" + guid + ")", "g" + guid.substr(1)}) {
        EXPECT_FALSE(IsGuid(text)) << text;
    }
}

}  // namespace
}  // namespace engine
