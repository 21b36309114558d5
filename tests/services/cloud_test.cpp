#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/os/files.h"
#include "engine/os/secrets.h"
#include "services/account.h"
#include "services/cloud/cloud_client.h"
#include "services/service_settings.h"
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
        EXPECT_TRUE(device.log->Contains("changes no file through a link"));
    }
}

}  // namespace
}  // namespace services
