/*
 * Runs the game in a window. main turns the arguments into a command line, then either prints the
 * help or hands over to Play, which sets up the window, the runtime and its scope, the screen size
 * and the fonts before it loads the first scene and enters the window loop. An exception thrown on
 * the way unwinds Play and ends in main as an error line and exit code 1.
 */
#include <cstdio>
#include <random>

#include "core/the_game.h"
#include "engine/graphics/screen.h"
#include "engine/os/command_line.h"
#include "engine/os/folders.h"
#include "engine/os/stop_signals.h"
#include "engine/scene/scene.h"
#include "engine/sdl/window.h"
#include "engine/sdl/window_loop.h"
#include "engine/widgets/text/fonts.h"
#include "frontend/menu/launch_options.h"
#include "frontend/menu/save_on_exit.h"

namespace {

constexpr const char* kFirstScene = "Menu1";

// The 1280 and 720 quoted here are typed again in Play, so a new default has to be changed in both
// places.
constexpr const char* kHelp = R"(Thistlewake: a survival and crafting game, alone or with friends.

Usage: thistlewake [options]

  -name=NAME       The name to play under: at most 24 characters, none of them invisible.
  -join=HOST:PORT  Join the game or dedicated server at that address.
  -port=N          The UDP port on which to host, 7700 unless given; 0 takes a free one.
  -services=URL    Where the rooms, codes, relay and cloud saves are, if not on this machine.
  -scene=NAME      Open a scene of assets/scenes directly, instead of the main menu.
  -width=N         The window's width, 1280 unless given.
  -height=N        The window's height, 720 unless given.
  -fonts=DIR       Where the font packages are, if not in /usr/share/fonts/truetype.
  -help            Show this text.

Worlds and settings are kept in $XDG_DATA_HOME/thistlewake. Closing the game saves the
world that it hosts, unless a game scene was opened directly.
)";

int Play(const engine::CommandLine& command_line) {
    const auto width = static_cast<int>(command_line.Number("width", 480, 8192).value_or(1280));
    const auto height = static_cast<int>(command_line.Number("height", 270, 8192).value_or(720));
    engine::CatchStopSignals();
    engine::Window window("Thistlewake", width, height, engine::Window::Kind::OnScreen);

    // Locals are destroyed in reverse order: the scope ends first, then the runtime, and the
    // window outlives both.
    engine::Runtime runtime({.data_folder = engine::UserDataFolder("thistlewake"),
                             .asset_folders = {engine::FindAssetFolder()},
                             .seed = std::random_device()(),
                             .arguments = command_line.Arguments()});
    const engine::Runtime::Scope scope(runtime);
    Thistlewake::LaunchOptions::OfThisProgram();  // a mistake in them ends the program here
    engine::SetScreenSize(width, height);
    if (const auto folder = command_line.Text("fonts")) engine::Fonts::Get().folder = *folder;
    // Without -scene this loads Menu1. A scene that does not load ends the program with code 1,
    // before the save on exit is arranged and before any frame of the loop.
    if (!runtime.GetScene().LoadNow(command_line.Text("scene").value_or(kFirstScene))) return 1;
    // A game scene that is opened directly borrows the last world, which must not end up there.
    if (!Thistlewake::TheGame::Get()) Thistlewake::SaveHostedWorldOnExit();

    engine::RunInWindow(window);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const engine::CommandLine command_line({argv + 1, argv + argc});
    // Answered before Play, so the help needs neither a window nor assets.
    if (command_line.HasFlag("help")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    try {
        return Play(command_line);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "thistlewake: %s\n", error.what());
        return 1;
    }
}
