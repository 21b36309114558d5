#include <cstdlib>

#include "support/bare_game.h"

// Any packets from a stranger, a client or a server must leave the game running for the others.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    test::NetworkedDevices devices;
    test::BareGame game(devices);
    const test::Peer& server = game.Open(/*dedicated=*/data[0] % 2 == 1);
    const test::Peer& bystander = game.Join("bystander");
    const test::Peer& rogue = game.Join("rogue");
    if (!game.Settle()) std::abort();
    rogue.device.log->AllowErrors();  // it may be sent to a scene that does not exist

    test::PlayHostileScript({data + 1, size - 1}, devices, game, rogue);

    if (!server->IsReady() || !bystander->IsReady() || !server.AvatarOf(bystander)) std::abort();
    return 0;
}
