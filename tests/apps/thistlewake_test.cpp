/*
 * Runs the built program as a child process, with a temporary data folder and no desktop, and
 * checks its exit code and what it prints. A request for help has to succeed, and each bad start
 * has to end with code 1 and a single complaint.
 */
#include <gmock/gmock.h>

#include "engine/os/process.h"
#include "support/device.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr double kPatience = 60;

class GameProgram : public testing::Test {
protected:
    engine::Process Start(std::string argument, std::vector<std::string> environment) {
        // The empty DISPLAY and WAYLAND_DISPLAY keep the program off the desktop of whoever runs
        // the tests, and the temporary folder keeps its files away from their own saves.
        environment.insert(environment.end(), {"XDG_DATA_HOME=" + home.Path(), "DISPLAY=",
                                               "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy"});
        return {test::ProgramPath("thistlewake"),
                {{std::move(argument)}, std::move(environment), true}};
    }

    test::TempFolder home;
};

TEST_F(GameProgram, HelpNeedsNoDisplay) {
    engine::Process game = Start("-help", {});
    ASSERT_TRUE(game.Wait(kPatience));
    EXPECT_EQ(game.ExitCode(), 0);
    EXPECT_THAT(game.ReadOutputLines(), Contains(HasSubstr("-scene=NAME")));
}

TEST_F(GameProgram, SaysInOneLineWhyItCannotStart) {
    struct Case {
        std::string argument;
        std::vector<std::string> environment;
        std::string complaint;
    };
    const Case cases[] = {
        {"-scene=Glade", {"SDL_VIDEODRIVER=", "XDG_RUNTIME_DIR="}, "no display"},
        {"-scene=Glade", {"SDL_VIDEODRIVER=", "XDG_RUNTIME_DIR=" + home.Path()}, "no display"},
        {"-scene=Glade", {"SDL_VIDEODRIVER=dummy"}, "OpenGL ES 3.0"},
        {"-scene=Atlantis", {"SDL_VIDEODRIVER=offscreen"}, "no scene \"Atlantis\""},
        {"-width=wide", {}, "width"},
    };
    for (const Case& bad : cases) {
        engine::Process game = Start(bad.argument, bad.environment);
        ASSERT_TRUE(game.Wait(kPatience)) << bad.complaint;
        EXPECT_EQ(game.ExitCode(), 1);
        std::vector<std::string> lines = game.ReadErrorLines();
        std::erase_if(lines,
                      [](auto& line) { return line.starts_with("libEGL"); });  // the driver's own
        // ElementsAre with one matcher also fails on a second line, so a complaint followed by
        // further output is caught.
        EXPECT_THAT(lines, ElementsAre(HasSubstr(bad.complaint)));
    }
}

}  // namespace
