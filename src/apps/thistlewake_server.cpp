/*
 * Runs a dedicated server as a program without a window. The function given to RunProgram loads
 * the Server scene, runs frames until the loop ends, and then asks the game in that scene whether
 * it failed.
 */
#include <cstdlib>

#include "core/version.h"
#include "engine/os/program.h"
#include "engine/scene/scene.h"
#include "frontend/network/server_game.h"

int main(int argc, char** argv) {
    const engine::ProgramInfo info{
        .application = Thistlewake::kApplicationName,
        .name = "thistlewake-server",
        .summary = "Serves one Thistlewake world, and saves it when it stops.",
        .options = {
            {"-port=N", "the UDP port to listen on (7700)"},
            {"-save=NAME", "the world to load or create (a random name)"},
            {"-scene=NAME", "the scene of a new world (Wilds)"},
            {"-wait=true|false", "take the world from the first player to join (true)"},
            {"-permanent=true|false", "keep running after 30 seconds without players (true)"},
            {"-game=ID", "the game's id in the lobby"},
            {"-url=ADDRESS", "the address at which players reach this server (127.0.0.1)"},
        }};

    // The command line goes unnamed because nothing here reads it.
    return engine::RunProgram(info, argc, argv, [](engine::Runtime& runtime, const auto&) {
        if (!runtime.GetScene().LoadNow("Server")) return EXIT_FAILURE;
        engine::FrameLoop(runtime).Run();
        // Asked only after the loop has ended, so a failure at any time during the run still
        // reaches whoever started the process as its exit code.
        return Tarnwire::ServerGame::Get()->HasFailed() ? EXIT_FAILURE : EXIT_SUCCESS;
    });
}
