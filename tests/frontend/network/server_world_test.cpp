#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/os/files.h"
#include "engine/os/process.h"
#include "support/device.h"
#include "support/own_mounts.h"

namespace Thistlewake {
namespace {

using testing::HasSubstr;
using testing::Not;

// A world that the server cannot hold, or could not write at its stop, would be played in vain,
// or by two servers at once.
TEST(DedicatedServer, TheProgramStopsAtStartOnAWorldThatItCannotHoldOrWrite) {
    struct Case {
        const char* what;
        std::function<void(const std::string& data)> prepare;
        const char* read_only;  ///< in the data folder, or empty
        const char* complaint;
    };
    const test::TempFolder elsewhere;
    const Case cases[] = {
        {"a file in the place of the locks' folder",
         [](const std::string& data) { engine::ReplaceFile(data + "/.open", "not a folder"); }, "",
         "Cannot create"},
        {"the locks' folder on a read-only mount",
         [](const std::string& data) { engine::CreateFolder(data + "/.open"); }, ".open",
         "Cannot lock"},
        // The locks are kept where they can be, so that only the folder of the worlds fails.
        {"a read-only data folder",
         [&](const std::string& data) {
             std::filesystem::create_directory_symlink(elsewhere.Path(), data + "/.open");
         },
         ".", "Cannot write in"},
    };
    std::string passed_over;
    for (const Case& c : cases) {
        if (*c.read_only && !test::CanMakeOwnMounts()) {
            passed_over += std::string(passed_over.empty() ? "" : ", ") + c.what;
            continue;
        }
        const test::TempFolder home;
        const std::string data = home / "thistlewake";
        engine::CreateFolder(data);
        c.prepare(data);
        const engine::ProcessOptions options{
            .arguments = {"-port=0", "-save=isle", "-wait=false", "-scene=Blank"},
            .environment = {"XDG_DATA_HOME=" + home.Path()},
            .capture_output = true};
        const std::string program = test::ProgramPath("thistlewake-server");
        engine::Process server =
            *c.read_only ? test::StartWithReadOnlyFolder(data + "/" + c.read_only, program, options)
                         : engine::Process(program, options);

        // It would otherwise serve for good: it is permanent.
        ASSERT_TRUE(server.Wait(30)) << c.what;
        std::string log;
        for (const std::string& line : server.ReadErrorLines()) log += line + '\n';
        EXPECT_EQ(server.ExitCode(), 1) << c.what << '\n' << log;
        EXPECT_THAT(log, HasSubstr("error: isle cannot be played here. The world cannot be "
                                   "written here: " +
                                   std::string(c.complaint)))
            << c.what;
        EXPECT_THAT(log, Not(HasSubstr("Create Game Server"))) << c.what;
        EXPECT_FALSE(engine::FileExists(data + "/isle.world")) << c.what;
    }
    if (!passed_over.empty()) {
        GTEST_SKIP() << "This system gives no program mounts of its own: " << passed_over;
    }
}

}  // namespace
}  // namespace Thistlewake
