/*
 * Runs the rooms, the relay and the cloud saves in one process. Serve copies the command line into
 * ServiceHostOptions, where an option that is not given mostly keeps the value the struct started
 * with, then builds the host from them. The host is a local of Serve, so it lives for as long as
 * the frame loop runs and is torn down when the loop returns.
 */
#include <cstdlib>

#include "core/version.h"
#include "engine/os/files.h"
#include "engine/os/program.h"
#include "services/service_host.h"

namespace {

int Serve(engine::Runtime& runtime, const engine::CommandLine& command_line) {
    // The bounds are those of uint16_t, so the cast cannot cut a port short. 0 is accepted too.
    const auto port = [&](std::string_view name, uint16_t usual) {
        return static_cast<uint16_t>(command_line.Number(name, 0, UINT16_MAX).value_or(usual));
    };
    services::ServiceHostOptions options;
    options.database = engine::JoinPath(runtime.options.data_folder, "cloud.sqlite");
    options.http_address = command_line.Text("listen").value_or("");
    options.relay_address = command_line.Text("relay-listen").value_or("");
    // The old value is passed as the default before the result overwrites it, so leaving out the
    // option changes nothing.
    options.http_port = port("port", options.http_port);
    options.relay_port = port("relay-port", options.relay_port);
    options.public_relay_host = command_line.Text("relay-host").value_or("");
    // Does for sizes and counts what port does for ports, with the bounds chosen by each caller.
    const auto count = [&](std::string_view name, size_t least, size_t most, size_t usual) {
        return static_cast<size_t>(command_line.Number(name, least, most).value_or(usual));
    };
    options.rooms_per_address =
        count("rooms-per-address", 1, services::RoomTable::kMaxRooms, options.rooms_per_address);
    // Below two peers' worth, the largest world could not reach even one guest.
    constexpr size_t kMiB = 1024 * 1024;
    // The option counts MiB and the field bytes: 128 becomes 128 * 1048576 = 134217728. The
    // default is divided first because it is multiplied again, which would round it down if it
    // were not a whole number of MiB.
    options.relay_backlog_limit =
        kMiB * count("relay-backlog", 64, 64 * 1024, options.relay_backlog_limit / kMiB);
    // The upper bound of a million keeps the cast to int within range.
    options.cloud_limits.devices_per_address = static_cast<int>(
        count("devices-per-address", 1, 1'000'000, options.cloud_limits.devices_per_address));
    // Dividing SIZE_MAX by kMiB gives the largest count whose product still fits in size_t.
    // Leaving out the option gives 0, which cannot be asked for by hand because the least is 1.
    options.cloud_limits.stored_bytes = kMiB * count("cloud-store", 1, SIZE_MAX / kMiB, 0);

    const services::ServiceHost host(options);
    engine::LogInfo("Cloud saves are kept in {}", options.database);
    // Both ports are asked of the host and not of the options, which may hold 0.
    engine::LogInfo("The relay is on UDP port {}", host.RelayPort());
    engine::LogInfo("The services are on HTTP port {}", host.HttpPort());
    engine::SetTargetFrameRate(10);  // the frames only watch for the signal to stop
    engine::FrameLoop(runtime).Run();
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    const engine::ProgramInfo info{
        .application = Thistlewake::kApplicationName,
        .name = "thistlewake-services",
        .summary = "Serves Thistlewake's rooms, relay and cloud saves.",
        .options = {
            {"-port=N", "the HTTP port of rooms and cloud saves (7900)"},
            {"-listen=IP", "the address of this machine to serve HTTP on (all)"},
            {"-relay-port=N", "the relay's UDP port (7901)"},
            {"-relay-listen=IP", "the address of this machine to run the relay on (all)"},
            {"-relay-host=HOST", "where players reach the relay (where they reached the rooms)"},
            {"-rooms-per-address=N", "how many rooms one address may have open at once (16)"},
            {"-relay-backlog=MIB",
             "the MiB that the relay may hold for all players together (256, 64 or more)"},
            {"-devices-per-address=N",
             "how many new devices one address may sign in within a day (20)"},
            {"-cloud-store=MIB",
             "the MiB that all cloud saves together may take (half of the disk they are on)"},
        }};
    return engine::RunProgram(info, argc, argv, Serve);
}
