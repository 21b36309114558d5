/*
 * Runs the lobby as a program without a window. main describes the options and passes Serve to
 * RunProgram, and Serve loads the lobby scene, runs a single frame so that the web server can
 * start, checks that it listens, and only then enters the endless part of the loop. The exit code
 * tells a lobby that never opened its port from one that ran and was stopped.
 */
#include <cstdlib>

#include "core/version.h"
#include "engine/os/program.h"
#include "engine/scene/scene.h"
#include "frontend/lobby_server/lobby_settings.h"
#include "frontend/lobby_server/server_launcher.h"
#include "net/web/web_server.h"

namespace {

int Serve(engine::Runtime& runtime, const engine::CommandLine& command_line) {
    // Read for the log line below only; nothing else in Serve depends on it.
    const Tarnwire::ServerType type = Tarnwire::LobbySettings().lobby_game_type;
    Tarnwire::ServerLauncher::debug() = command_line.HasFlag("debug");
    // The scene has to be loaded before the first frame, since that frame is what brings up the
    // server looked up below.
    if (!runtime.GetScene().LoadNow("ServerLobby")) return EXIT_FAILURE;

    engine::FrameLoop loop(runtime);
    loop.RunFrame();  // in which the lobby opens its port
    const Tarnwire::WebServer& server = *Tarnwire::WebServer::Get();
    // Checked after one frame and before Run, so that a port which could not be opened ends the
    // program with a failure code instead of leaving a lobby running that nobody can reach.
    if (!server.IsListening()) return EXIT_FAILURE;
    engine::LogInfo("The lobby for {} games is on HTTP port {}", engine::EnumName(type),
                    server.Port());
    loop.Run();
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    const engine::ProgramInfo info{
        .application = Thistlewake::kApplicationName,
        .name = "thistlewake-lobby",
        .summary = "Lets players meet in games over HTTP, and launches their dedicated servers.",
        .options = {
            {"-port=N", "the HTTP port to listen on (7800)"},
            {"-listen=IP", "the address of this machine to serve HTTP on (all)"},
            {"-type=dedicated|relay", "the kind of game that players create (relay)"},
            {"-url=ADDRESS", "where players reach the dedicated servers (127.0.0.1)"},
            {"-game-ports=MIN-MAX", "the UDP ports of the dedicated servers (7700-7799)"},
            {"-most-clients=N", "how many clients the lobby knows at once (1000)"},
            {"-clients-per-address=N", "how many of those clients may come from one address (32)"},
            {"-seats-per-address=N",
             "how many seats one address may take in a game created from another (4)"},
            {"-games-per-address=N", "how many games one address may have open at once (2)"},
            {"-debug", "log what the dedicated servers print"},
        }};
    return engine::RunProgram(info, argc, argv, Serve);
}
