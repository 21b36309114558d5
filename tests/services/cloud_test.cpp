#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "engine/os/descriptor.h"
#include "engine/os/files.h"
#include "engine/os/secrets.h"
#include "services/account.h"
#include "services/cloud/cloud_client.h"
#include "services/cloud/cloud_store.h"
#include "services/cloud/database.h"
#include "services/service_settings.h"
#include "support/open_files.h"
#include "support/own_mounts.h"
#include "support/own_network.h"
#include "support/services.h"

namespace services {
namespace {

class Cloud : public testing::Test {
protected:
    template <class T>
    T Await(const engine::Future<T>& future) {
        return test::Await(devices, future);
    }
    void SignIn() { Await(Account::Get().SignIn(DeviceId(), "Player")); }
    SaveChanges Version(int version, const std::string& bytes) {
        engine::ReplaceFile(folder / "save", bytes);
        return {folder / "save", "a world", Properties{{"version", std::to_string(version)}}};
    }
    std::string Download(const SaveItem& item) {
        const std::vector<uint8_t> bytes = Await(CloudClient::Download(item.save_id));
        return {bytes.begin(), bytes.end()};
    }

    test::TempFolder folder;
    test::Devices devices;
};

TEST_F(Cloud, KeepsItemsByNameAndChangesOnlyWhatIsGiven) {
    const test::Services services(devices);
    devices.Add();
    SignIn();
    const std::string name = "ann'); DROP TABLE items; --";
    std::vector<engine::Future<SaveItem>> uploads;
    for (int version = 1; version <= 6; ++version) {  // the later, the quicker to send
        const std::string file = std::string((6 - version) * 400'000, '\0') + "\nworld";
        uploads.push_back(CloudClient::Create("Worlds", name, Version(version, file)));
    }
    for (const auto& upload : uploads) Await(upload);
    Await(CloudClient::Create("Other", name, Version(1, "")));

    const std::vector<SaveItem> items = Await(CloudClient::ListMultiSaves("Worlds"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name, name);
    EXPECT_EQ(items[0].properties.Get("version"), "6");
    const SaveItem updated =
        Await(CloudClient::Update(items[0].save_id, {.properties = Properties{{"version", "9"}}}));
    EXPECT_EQ(updated.properties.Get("version"), "9");
    EXPECT_EQ(updated.description, "a world");
    EXPECT_EQ(Download(updated), "\nworld");
    EXPECT_EQ(Await(CloudClient::ListAll({})).size(), 2u);

    EXPECT_THROW(Await(CloudClient::Create("Worlds", "x", {folder / "missing"})),
                 engine::FileError);
    EXPECT_THROW(Await(CloudClient::Create("Worlds", "", Version(1, "x"))), ClientError);
}

TEST_F(Cloud, NobodyListsReadsOrReplacesAnothersItems) {
    test::Services services(devices);
    test::Device& owner = devices.Add();
    SignIn();
    const std::string owner_id = DeviceId();
    const SaveItem item = Await(CloudClient::Create("Worlds", "home", Version(1, "mine")));

    devices.Add();
    EXPECT_THROW(Await(CloudClient::ListAll({})), ClientError);
    EXPECT_THROW(Await(Account::Get().SignIn(owner_id, "Player")), ClientError);
    EXPECT_FALSE(Account::Get().IsSignedIn());
    EXPECT_THROW(Download(item), ClientError);  // in the owner's name, with the wrong key
    SignIn();
    EXPECT_TRUE(Await(CloudClient::ListAll({})).empty());
    EXPECT_THROW(Download(item), ClientError);
    EXPECT_THROW(Await(CloudClient::Update(item.save_id, Version(2, "theirs"))), ClientError);
    Await(CloudClient::Create("Worlds", "home", Version(2, "theirs")));

    owner.Restart();
    SignIn();
    EXPECT_EQ(Download(item), "mine");

    services.Stop();
    const std::string identity = engine::ReadTextFile(owner.DataFolder() + "/device.json").value();
    const std::string key = identity.substr(identity.rfind(":\"") + 2, 64);
    const std::string database = engine::ReadTextFile(services.DatabaseFile()).value();
    EXPECT_NE(database.find(engine::HashSecret(key)), database.npos);
    EXPECT_EQ(database.find(key), database.npos);
    EXPECT_THROW(Await(CloudClient::ListAll({})), engine::HttpError);
}

TEST_F(Cloud, AnUploadOutlastsTheProgramBeingKilledRightAfterIt) {
    devices.Add();
    std::optional<test::Program> program;
    const auto start = [&] {
        program.emplace("thistlewake-services",
                        std::vector<std::string>{"-port=0", "-relay-port=0", "-listen=127.0.0.1"},
                        folder);
        SetServiceUrl(engine::Format("http://127.0.0.1:{}", program->PortAfter("HTTP port ")));
    };
    start();
    SignIn();
    const std::string world = engine::SecretToken(500'000);
    const SaveItem item = Await(CloudClient::Create("Worlds", "home", Version(1, world)));
    program->process.Kill();

    start();
    EXPECT_TRUE(Download(item) == world);
    program->process.Terminate();
    ASSERT_TRUE(program->process.Wait(60));
    EXPECT_EQ(program->process.ExitCode(), 0);
}

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

const std::vector<std::string> kLoopback = {"-port=0", "-relay-port=0", "-listen=127.0.0.1",
                                            "-relay-listen=127.0.0.1"};
constexpr uint64_t kMiB = 1024 * 1024;

TEST(CloudFiles, ArePrivateFromTheStartAndAnOpenOneIsTightened) {
    const test::TempFolder home;
    const std::string database = home / "thistlewake/cloud.sqlite";
    const std::vector<std::string> files = {database, database + "-wal", database + "-shm"};
    const mode_t usual_mask = umask(0);
    std::optional<test::Program> program;
    program.emplace("thistlewake-services", kLoopback, home);
    umask(usual_mask);
    test::CloudAccount account(program->PortAfter("HTTP port "));
    const std::string saved = account.Upload("home", kMiB, 1).body;
    const std::vector<std::string> folders = {home / "thistlewake",
                                              home / "thistlewake/cloud-saves"};
    for (const std::string& file : files) EXPECT_EQ(ModeOf(file), 0600u) << file;
    for (const std::string& folder : folders) EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    const std::vector<std::string> saves = engine::ListFiles(folders[1]);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(ModeOf(folders[1] + "/" + saves[0]), 0600u);

    program->process.Kill();  // which leaves the log and its index behind
    for (const std::string& file : files) chmod(file.c_str(), 0644);
    for (const std::string& folder : folders) chmod(folder.c_str(), 0755);
    program.emplace("thistlewake-services", kLoopback, home);
    account.port = program->PortAfter("HTTP port ");
    for (const std::string& file : files) {
        EXPECT_EQ(ModeOf(file), 0600u) << file;
        EXPECT_TRUE(program->HasLogged(
            file + " was open to other users of this machine, and is now private"));
    }
    for (const std::string& folder : folders) EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    const auto item = engine::FromJson<SaveItem>(saved).value();
    EXPECT_TRUE(account.Holds(item.save_id, kMiB, 1));
}

// The program is killed at moments spread over a replacement: as it arrives, while it is named
// and described, and after. Each start finds the save whole, old or new, and no other file.
TEST(CloudFiles, AReplacementCutShortByAKillLeavesTheOldSaveOrTheNewWholeAndNothingElse) {
    constexpr uint64_t kSize = 8 * kMiB;
    const test::TempFolder home;
    const std::string saves = home / "thistlewake/cloud-saves";
    std::optional<test::Program> program;
    const auto start = [&] {
        program.emplace("thistlewake-services", kLoopback, home);
        return program->PortAfter("HTTP port ");
    };
    std::optional<test::CloudAccount> account(std::in_place, start());
    const auto item = engine::FromJson<SaveItem>(account->Upload("home", kSize, 0).body).value();
    uint64_t kept = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(engine::Format("killed {} ms into replacement {}", seed * seed, seed));
        {
            const std::jthread replacement([&] { account->Upload("home", kSize, seed); });
            std::this_thread::sleep_for(std::chrono::milliseconds(seed * seed));
            program->process.Kill();
            ASSERT_TRUE(program->process.Wait(60));
        }
        account->port = start();
        const bool is_new = account->Holds(item.save_id, kSize, seed);
        EXPECT_TRUE(is_new || account->Holds(item.save_id, kSize, kept));
        if (is_new) kept = seed;
        EXPECT_EQ(engine::ListFiles(saves).size(), 1u);
    }
}

// What is stored takes no more room past the bound; what takes no more goes on.
TEST(CloudFiles, AStoreAtItsBoundRefusesWhatWouldMakeItLargerAndTakesWhatWouldNot) {
    const test::TempFolder home;
    std::vector<std::string> arguments = kLoopback;
    arguments.push_back("-cloud-store=96");  // MiB
    test::Program program("thistlewake-services", arguments, home);
    const uint16_t port = program.PortAfter("HTTP port ");
    const test::CloudAccount one(port);
    const test::CloudAccount another(port);
    struct Case {
        const test::CloudAccount& account;
        std::string name;
        uint64_t size;
        int status;
    };
    // Each refused one is large enough that the system's buffers cannot take half of it unread.
    const Case cases[] = {
        {one, "first", 64 * kMiB, 200},      {another, "second", 64 * kMiB, 507},
        {one, "first", 64 * kMiB, 200},      {one, "first", 16 * kMiB, 200},
        {another, "second", 64 * kMiB, 200}, {one, "first", 48 * kMiB, 507},
        {one, "first", 32 * kMiB, 200},      {another, "third", 64 * kMiB, 507},
        {another, "second", 64 * kMiB, 200},
    };
    std::map<std::string, std::pair<std::string, uint64_t>> kept;  // name: save id, seed
    for (uint64_t seed = 0; seed < std::size(cases); ++seed) {
        const Case& save = cases[seed];
        SCOPED_TRACE(engine::Format("{} of {} bytes, case {}", save.name, save.size, seed));
        const auto answer = save.account.Upload(save.name, save.size, seed);
        EXPECT_EQ(answer.status, save.status) << answer.body;
        if (answer.status == 200) {
            kept[save.name] = {engine::FromJson<SaveItem>(answer.body).value().save_id, seed};
        } else {
            EXPECT_EQ(answer.body, "The cloud store is full");
            EXPECT_LT(answer.file_bytes_sent, save.size / 2);
        }
    }
    EXPECT_TRUE(one.Holds(kept["first"].first, 32 * kMiB, kept["first"].second));
    EXPECT_TRUE(another.Holds(kept["second"].first, 64 * kMiB, kept["second"].second));
}

// A store as the services kept it before each save had a file of its own: the saves' bytes in the
// database, and a file that a crash left behind in the folder of the saves.
TEST(CloudFiles, AStoreWithTheBytesInsideTheDatabaseGivesItsSavesBackFromFilesOfTheirOwn) {
    const test::TempFolder home;
    const std::string folder = home / "thistlewake";
    const std::string left_behind = folder + "/cloud-saves/left-behind";
    engine::CreateFolder(folder + "/cloud-saves");
    engine::ReplaceFile(left_behind, "x");
    const Credentials credentials{engine::SecretToken(16), engine::SecretToken(32)};
    constexpr uint64_t kSize = 3 * kMiB;
    {
        Database old(folder + "/cloud.sqlite");
        old.Run("PRAGMA journal_mode = WAL");
        old.Run(
            "CREATE TABLE accounts ("
            "  user_id BLOB PRIMARY KEY, key_hash BLOB NOT NULL, persona BLOB NOT NULL)");
        old.Run(
            "CREATE TABLE items ("
            "  save_id BLOB PRIMARY KEY, user_id BLOB NOT NULL, namespace BLOB NOT NULL,"
            "  name BLOB NOT NULL, description BLOB NOT NULL, properties BLOB NOT NULL,"
            "  file BLOB NOT NULL DEFAULT x'', UNIQUE (user_id, namespace, name))");
        old.Run("INSERT INTO accounts VALUES (?, ?, ?)",
                {credentials.user_id, engine::HashSecret(credentials.key), "Player"});
        const std::string properties = engine::ToJson(Properties{{"version", "3"}});
        const std::string world = test::MadeUpFile(kSize, 7);
        for (const auto& [id, bytes] :
             {std::pair{"world", std::string_view(world)}, {"empty", ""}}) {
            old.Run("INSERT INTO items VALUES (?, ?, 'Worlds', ?, 'a world', ?, ?)",
                    {id, credentials.user_id, id, properties, bytes});
        }
    }
    for (int start = 1; start <= 2; ++start) {  // the bytes move at the first
        SCOPED_TRACE(engine::Format("start {}", start));
        test::Program program("thistlewake-services", kLoopback, home);
        const test::CloudAccount account(program.PortAfter("HTTP port "), credentials);
        EXPECT_TRUE(account.Holds("world", kSize, 7));
        EXPECT_TRUE(account.Holds("empty", 0, 0));
        EXPECT_EQ(engine::ListFiles(folder + "/cloud-saves").size(), 1u);
        EXPECT_LT(std::filesystem::file_size(folder + "/cloud.sqlite"), kSize / 4);
        program.process.Terminate();
        ASSERT_TRUE(program.process.Wait(60));
    }
}

TEST(CloudFiles, AFullDiskIsAnswered507WithTheReasonAndKeepsWhatWasStored) {
    if (!test::CanMakeOwnMounts()) GTEST_SKIP() << "This system gives no program mounts of its own";
    const test::TempFolder home;
    std::vector<std::string> arguments = kLoopback;
    arguments.push_back("-cloud-store=1024");  // MiB, more than the disk has
    test::Program program = test::Program::OnSmallDisk("thistlewake-services", arguments, home, 32);
    const test::CloudAccount account(program.PortAfter("HTTP port "));
    const auto stored = account.Upload("first", 4 * kMiB, 1);
    ASSERT_EQ(stored.status, 200) << stored.body;

    const auto refused = account.Upload("second", 40 * kMiB, 2);
    EXPECT_EQ(refused.status, 507);
    EXPECT_EQ(refused.body, "The services' disk is full");
    EXPECT_TRUE(account.Holds(engine::FromJson<SaveItem>(stored.body)->save_id, 4 * kMiB, 1));
    EXPECT_EQ(account.Upload("third", kMiB, 3).status, 200);
}

/// The real services, as their own program on free loopback ports, with a data folder of their own.
class CloudTransfers : public testing::Test {
protected:
    test::TempFolder home;
    test::Program program{"thistlewake-services", kLoopback, home};
    const uint16_t port = program.PortAfter("HTTP port ");
};

TEST_F(CloudTransfers, ASaveThatCannotBeStoredIsRefusedBeforeItsFileIsRead) {
    const test::CloudAccount full(port);
    for (int i = 0; i < CloudStore::kMaxItemsPerUser; ++i) {
        ASSERT_EQ(full.Upload(std::to_string(i), 10, i).status, 200);
    }
    struct Case {
        const test::CloudAccount& account;
        uint64_t size;
        int status;
        std::string reason;
    };
    const test::CloudAccount fresh(port);
    for (const Case& refused : {Case{full, 64 * kMiB, 403, "There is no room for more saves"},
                                Case{fresh, kMaxSaveSize + 1, 413, "The save is too large"}}) {
        const auto answer = refused.account.Upload("another", refused.size, 1);
        EXPECT_EQ(answer.status, refused.status);
        EXPECT_EQ(answer.body, refused.reason);
        EXPECT_LT(answer.file_bytes_sent, refused.size / 2);
    }
}

TEST_F(CloudTransfers, ADownloadGetsTheSaveAsItBeganAndHoldsUpNoStore) {
    const test::CloudAccount account(port);
    const auto item = engine::FromJson<SaveItem>(account.Upload("home", 48 * kMiB, 1).body).value();
    int newer_status = 0;
    EXPECT_TRUE(account.Holds(item.save_id, 48 * kMiB, 1,
                              [&] { newer_status = account.Upload("home", 8 * kMiB, 2).status; }));
    EXPECT_EQ(newer_status, 200);
    EXPECT_TRUE(account.Holds(item.save_id, 8 * kMiB, 2));
}

// The bound is the one that docs/servers.md gives for the services' folder: what is stored, the
// room of one save for each transfer under way, and the log's. Before each save had a file of its
// own, a download held the log from being written back, and each replacement grew it by a save.
TEST_F(CloudTransfers, ASlowDownloadBesideManyReplacementsLeavesTheFolderWithinItsBound) {
    constexpr uint64_t kSize = 64 * kMiB;
    constexpr uint64_t kStored = 2 * kSize;
    constexpr uint64_t kBound = kStored + 2 * kSize + 64 * kMiB;
    constexpr int kReplacements = 20;
    const test::CloudAccount reader(port);
    const test::CloudAccount replacer(port);
    const auto read = engine::FromJson<SaveItem>(reader.Upload("read", kSize, 1).body);
    const auto replaced_save =
        engine::FromJson<SaveItem>(replacer.Upload("replaced", kSize, 0).body);
    ASSERT_TRUE(read && replaced_save);

    std::atomic<uint64_t> largest = 0;
    std::atomic<uint64_t> read_bytes = 0;
    int replaced = 0;
    {
        const std::jthread slow([&](const std::stop_token& stop) {
            reader.ReadSlowly(read->save_id, 64 * 1024, stop, read_bytes);
        });
        for (int waited = 0; read_bytes == 0 && waited < 60'000; waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_GT(read_bytes, 0u) << "the download never began";
        const std::jthread measure([&](const std::stop_token& stop) {
            while (!stop.stop_requested()) {
                largest = std::max<uint64_t>(largest,
                                             test::DiskBytesOf(home.Path(), program.process.Id()));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        for (; replaced < kReplacements; ++replaced) {
            const auto answer = replacer.Upload("replaced", kSize, 2 + replaced);
            ASSERT_EQ(answer.status, 200) << answer.body;
        }
        ASSERT_LT(read_bytes, kSize) << "the download ended before the replacements did";
    }
    std::cerr << "After " << replaced << " replacements beside a download at 64 KiB/s, the "
              << "services' folder took at most " << largest / kMiB << " MiB\n";
    EXPECT_LE(largest, kBound) << largest / kMiB << " MiB";
    EXPECT_GE(largest, kStored);  // it was measured
    EXPECT_TRUE(reader.Holds(read->save_id, kSize, 1));
    EXPECT_TRUE(replacer.Holds(replaced_save->save_id, kSize, 1 + kReplacements));
}

// The figure is the one that docs/servers.md gives for the services' memory with cloud saves.
TEST_F(CloudTransfers, ManyAtOnceStayWholeAndWithinTheMemoryBound) {
    constexpr uint64_t kBound = 64 * kMiB;
    constexpr uint64_t kSize = 64 * kMiB;
    const uint64_t before = test::PeakResidentBytes(program.process.Id());
    std::vector<std::unique_ptr<test::CloudAccount>> accounts;
    for (int i = 0; i < 10; ++i) accounts.push_back(std::make_unique<test::CloudAccount>(port));
    const auto shared = engine::FromJson<SaveItem>(accounts[0]->Upload("shared", kSize, 0).body);
    ASSERT_TRUE(shared);

    std::vector<test::CloudAccount::Answer> uploads(50);
    std::atomic<int> whole_downloads = 0;
    {
        std::vector<std::jthread> transfers;
        for (size_t i = 0; i < uploads.size(); ++i) {
            transfers.emplace_back(
                [&, i] { uploads[i] = accounts[i % 10]->Upload(std::to_string(i), kSize, i + 1); });
        }
        for (int i = 0; i < 40; ++i) {
            transfers.emplace_back(
                [&] { whole_downloads += accounts[0]->Holds(shared->save_id, kSize, 0); });
        }
    }
    EXPECT_EQ(whole_downloads, 40);
    for (size_t i = 0; i < uploads.size(); ++i) {
        ASSERT_EQ(uploads[i].status, 200) << uploads[i].body;
        const auto item = engine::FromJson<SaveItem>(uploads[i].body).value();
        EXPECT_TRUE(accounts[i % 10]->Holds(item.save_id, kSize, i + 1)) << i;
    }
    const uint64_t peak = test::PeakResidentBytes(program.process.Id());
    std::cerr << "The services' peak: from " << before / kMiB << " MiB to " << peak / kMiB
              << " MiB; now " << test::ResidentBytes(program.process.Id()) / kMiB << " MiB\n";
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "The address sanitizer's allocator keeps what was freed for a while";
#endif
    EXPECT_LE(peak, before + kBound) << "from " << before / kMiB << " MiB to " << peak / kMiB;
}

/// This machine's first IPv4 address outside 127.0.0.0/8, whose connections count against a share
/// of the services' own even when they reach them on loopback. Empty when it has none.
std::string OtherLocalAddress() {
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return "";
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(all, freeifaddrs);
    for (const ifaddrs* entry = all; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        const in_addr address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if ((ntohl(address.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN] = {};
        return inet_ntop(AF_INET, &address, text, sizeof text);
    }
    return "";
}

/// A stranger with no account: threads that open connections to the services on loopback from
/// `from`, and send nothing on them, as fast as they can until it ends. Together they keep open
/// more than the services' connections and the system's queue of those not yet accepted, so that
/// each that the services take is still open. One that finds that queue full tries again a second
/// later, so the connections come in waves.
class EmptyConnections {
public:
    EmptyConnections(const std::string& from, uint16_t port) {
        sockaddr_in source{.sin_family = AF_INET};
        inet_pton(AF_INET, from.c_str(), &source.sin_addr);
        sockaddr_in target{.sin_family = AF_INET, .sin_port = htons(port)};
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        constexpr int kThreads = 8;
        const size_t held_by_each = std::min<size_t>(1200, test::OpenFilesToSpare(512) / kThreads);
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([this, source, target, held_by_each](const std::stop_token& stop) {
                std::deque<engine::Descriptor> held;
                while (!stop.stop_requested()) {
                    engine::Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
                    const int late_port = 1;  // so that the port is chosen for this target
                    setsockopt(socket.Get(), IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &late_port,
                               sizeof late_port);
                    if (bind(socket.Get(), reinterpret_cast<const sockaddr*>(&source),
                             sizeof source) != 0 ||
                        connect(socket.Get(), reinterpret_cast<const sockaddr*>(&target),
                                sizeof target) != 0) {
                        continue;
                    }
                    held.push_back(std::move(socket));
                    if (held.size() > held_by_each) held.pop_front();
                    ++opened;
                }
            });
        }
    }

    int Opened() const { return opened; }

private:
    std::atomic<int> opened = 0;
    std::vector<std::jthread> threads;
};

// From an address with a share of the connections, and from loopback's, which has none: there the
// upload must outpay the empty connections that take all the others. The device sends at the pace
// of a fast link, not loopback's, so that its uploads meet several waves of them.
TEST_F(CloudTransfers, ASaveIsAnsweredAndKeptWholeWhileAStrangerOpensEmptyConnections) {
    using Clock = std::chrono::steady_clock;
    const auto seconds_since = [](Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<std::string> strangers = {"127.0.0.1"};
    if (const std::string other = OtherLocalAddress(); !other.empty()) {
        strangers.insert(strangers.begin(), other);
    } else {
        std::cerr << "This machine has no address outside loopback: the stranger has no share\n";
    }
    constexpr double kDeviceRate = 8 * kMiB;
    const test::CloudAccount account(port);
    uint64_t seed = 0;
    for (const std::string& from : strangers) {
        SCOPED_TRACE("a stranger at " + from);
        const EmptyConnections stranger(from, port);
        const auto flooding = Clock::now();
        while (stranger.Opened() < 3000 && seconds_since(flooding) < 30) {  // full, and churning
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_GE(stranger.Opened(), 3000);
        for (const uint64_t size : {1 * kMiB, 8 * kMiB, 64 * kMiB}) {
            ++seed;
            const int opened_before = stranger.Opened();
            // The largest waits halfway until the flood has churned through the server's places
            // several times over, however long this machine takes for that.
            int opened_while_paused = 0;
            const auto churn = [&] {
                const int from = stranger.Opened();
                const auto paused = Clock::now();
                while (stranger.Opened() - from < 1000 && seconds_since(paused) < 300) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                opened_while_paused = stranger.Opened() - from;
            };
            const auto start = Clock::now();
            const auto answer =
                account.Upload(std::to_string(seed), size, seed, kDeviceRate,
                               size == 64 * kMiB ? std::function<void()>(churn) : nullptr);
            const double upload_seconds = seconds_since(start);
            const int opened = stranger.Opened() - opened_before;
            EXPECT_EQ(answer.status, 200) << size / kMiB << " MiB, " << answer.body;
            const auto item = engine::FromJson<SaveItem>(answer.body);
            const auto download = Clock::now();
            EXPECT_TRUE(item && account.Holds(item->save_id, size, seed)) << size / kMiB << " MiB";
            std::cerr << "From " << from << ", " << size / kMiB << " MiB: up in " << upload_seconds
                      << " s, while " << opened / upload_seconds
                      << " empty connections were opened a second; down in "
                      << seconds_since(download) << " s\n";
            if (size == 64 * kMiB) {
                EXPECT_GE(opened_while_paused, 1000) << "the stranger stopped flooding";
            }
        }
    }
}

// From strangers' addresses, which the services see as other machines: a party makes no more new
// devices than its share, whether from one IPv4 address, from many of one IPv6 /64, or named by a
// proxy, while the devices that it has keep signing in, and anyone else makes theirs.
TEST(CloudDevices, OneAddressMakesAtMostItsShareAndAnotherStillSignsIn) {
    const std::vector<std::string> party = test::AddressesOfOneSlash64(8);
    const std::string stranger = "198.51.100.7";
    const std::string neighbour = "203.0.113.5";
    std::vector<std::string> addresses = party;
    addresses.insert(addresses.end(), {stranger, neighbour});
    if (const std::string why = test::InOwnNetwork(addresses); !why.empty()) GTEST_SKIP() << why;
    const test::TempFolder home;
    // On every address of the test's own network, which nothing outside it reaches.
    test::Program program("thistlewake-services", {"-port=0", "-relay-port=0"}, home);
    const uint16_t port = program.PortAfter("HTTP port ");
    const int share = CloudStoreLimits{}.devices_per_address;

    struct Case {
        std::string what;
        std::vector<std::string> from;
    };
    for (const Case& flood :
         {Case{"one IPv4 address", {stranger}}, Case{"eight addresses of one IPv6 /64", party}}) {
        SCOPED_TRACE(flood.what);
        const test::CloudAccount first(port, flood.from.back());
        int made = 1;
        for (int i = 0; i < 1000; ++i) {
            const auto answer =
                test::CloudAccount::SignInAnew(port, flood.from[i % flood.from.size()]);
            if (answer.status == 200) {
                ++made;
                continue;
            }
            ASSERT_EQ(answer.status, 403) << answer.body;
            ASSERT_EQ(answer.body, "This address has made as many new devices as it may for now");
        }
        EXPECT_EQ(made, share);
        EXPECT_EQ(first.SignIn().status, 200);
    }
    EXPECT_EQ(test::CloudAccount::SignInAnew(port, neighbour).status, 200);

    // Loopback is everyone that a proxy on this machine carries, and the proxy names each player.
    int through_proxy = 0;
    for (int i = 0; i < 2 * share; ++i) {
        through_proxy += test::CloudAccount::SignInAnew(port, "", "192.0.2.77").status == 200;
    }
    EXPECT_EQ(through_proxy, share);
    EXPECT_EQ(test::CloudAccount::SignInAnew(port).status, 200);
}

// The real services, from strangers' addresses: one party on eight addresses of an IPv6 /64 fills
// the connections with uploads that each keep ahead of the slowest rate, and an honest device of
// another /64 still signs in and stores its save.
TEST(CloudDevices, EightAddressesOfOneSlash64WithSlowUploadsLeaveRoomForADevicesSave) {
    const std::vector<std::string> party = test::AddressesOfOneSlash64(8);
    const std::string honest = "2001:db8:65::1";
    std::vector<std::string> addresses = party;
    addresses.push_back(honest);
    if (const std::string why = test::InOwnNetwork(addresses); !why.empty()) GTEST_SKIP() << why;
    const test::TempFolder home;
    test::Program program("thistlewake-services", {"-port=0", "-relay-port=0"}, home);
    const uint16_t port = program.PortAfter("HTTP port ");

    // One device of the party's, which uploads from each of its addresses: as many uploads as
    // the services hold connections, each of which sends a megabyte and then waits.
    const Credentials device{"party", std::string(64, 'p')};
    std::vector<std::unique_ptr<test::CloudAccount>> accounts;
    for (const std::string& from : party) {
        accounts.push_back(std::make_unique<test::CloudAccount>(port, device, from));
    }
    constexpr int kUploads = 256;
    std::atomic<int> waiting = 0, ended = 0, stored = 0;
    std::atomic<bool> go_on = false;
    std::vector<std::jthread> uploads;
    for (int i = 0; i < kUploads; ++i) {
        uploads.emplace_back([&, i] {
            const auto midway = [&] {
                ++waiting;
                for (int waited = 0; !go_on && waited < 300'000; ++waited) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            };
            const auto answer =
                accounts[i % party.size()]->Upload(std::to_string(i), 2 * kMiB, i, 0, midway);
            stored += answer.status == 200;
            ++ended;
        });
    }
    const auto settled = [&] {
        for (int waited = 0; waiting + ended < kUploads && waited < 300'000; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return waiting + ended >= kUploads;
    };
    ASSERT_TRUE(settled());

    const test::CloudAccount account(port, honest);
    const auto answer = account.Upload("mine", kMiB, 7);
    EXPECT_EQ(answer.status, 200) << answer.body;
    const auto item = engine::FromJson<SaveItem>(answer.body);
    EXPECT_TRUE(item && account.Holds(item->save_id, kMiB, 7));
    go_on = true;
    uploads.clear();
    EXPECT_LE(stored, 32) << "the party held more than its share of the connections";
    EXPECT_GT(stored, 0) << "an upload that kept ahead was dropped";
}

TEST(DeviceIdentity, IsPrivateFromTheStartAndAnOpenOneIsTightened) {
    test::Devices devices;
    test::Device& device = devices.Add();
    const std::string path = device.DataFolder() + "/device.json";
    const mode_t usual_mask = umask(0);
    const std::string id = DeviceId();
    umask(usual_mask);
    EXPECT_EQ(ModeOf(path), 0600u);

    chmod(path.c_str(), 0644);
    device.Restart();
    EXPECT_EQ(DeviceId(), id);
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_TRUE(device.log->Contains("is now private"));
}

// Whoever can place a link in the data folder must not have another file's mode changed by it.
TEST(DeviceIdentity, IsReadThroughALinkThatLeavesTheFileAsItWas) {
    for (const auto make_link : {&symlink, &link}) {
        SCOPED_TRACE(make_link == &symlink ? "symbolic" : "hard");
        test::Devices devices;
        test::Device& device = devices.Add();
        const std::string path = device.DataFolder() + "/device.json";
        const std::string id = DeviceId();
        const test::TempFolder elsewhere;
        const std::string target = elsewhere / "identity.json";
        ASSERT_EQ(rename(path.c_str(), target.c_str()), 0);
        ASSERT_EQ(make_link(target.c_str(), path.c_str()), 0);
        chmod(target.c_str(), 0644);

        device.Restart();
        EXPECT_EQ(DeviceId(), id);
        EXPECT_EQ(ModeOf(target), 0644u);
        EXPECT_TRUE(device.log->Contains("No file is changed through a link"));
    }
}

}  // namespace
}  // namespace services
