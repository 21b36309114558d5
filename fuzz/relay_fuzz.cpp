#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "engine/multiplayer/enet_host.h"
#include "services/relay/relay_server.h"
#include "services/relay/switchboard.h"

namespace {

using namespace services;
using Link = Switchboard::Link;

// Links below this are the fuzzer's; the two from it on sit in a room that must notice nothing.
constexpr Link kBystander = 6;

struct WatchedLines final : Switchboard::Lines {
    void Send(Link to, std::span<const uint8_t>, engine::DeliveryMode mode, Link payer) override {
        if (watching && (to >= kBystander || payer >= kBystander || !IsValid(mode))) std::abort();
    }
    void HangUp(Link link) override {
        if (link >= kBystander) std::abort();
    }
    std::string SourceOf(Link link) const override { return link % 2 ? "203.0.113.1" : "10.0.0.1"; }

    bool watching = false;
};

/// The same bytes as they would come from anywhere, to a relay that stays up between runs.
void SendAsDatagram(std::span<const uint8_t> bytes) {
    static RoomTable table;
    static const RelayServer relay(table, "127.0.0.1", 0);
    static const auto stranger = engine::enet::OpenHost(nullptr, 1);
    const ENetAddress address = engine::enet::ParseAddress("127.0.0.1", relay.Port());
    const ENetBuffer datagram{const_cast<uint8_t*>(bytes.data()), bytes.size()};
    enet_socket_send(stranger->socket, &address, &datagram, 1);
}

}  // namespace

// Whatever a host, its guests and strangers say to the relay must stay in their own room.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SendAsDatagram({data, size});

    RoomTable table;
    WatchedLines lines;
    Switchboard board(table, lines);
    const auto greet = [&](Link link, const CreatedRoom& room, bool as_host) {
        const relay::Hello hello{room.room.room_id, as_host ? room.host_key : ""};
        board.Receive(link, relay::Encode(hello).Data());
    };
    const CreatedRoom quiet = table.Create({}, "127.0.0.1");
    const CreatedRoom noisy = table.Create({.max_players = 4}, "127.0.0.2");
    greet(kBystander, quiet, true);
    greet(kBystander + 1, quiet, false);
    lines.watching = true;
    greet(0, noisy, true);
    greet(1, noisy, false);

    for (FuzzedDataProvider script(data, size); script.remaining_bytes() > 0;) {
        const Link link = script.ConsumeIntegralInRange<Link>(0, kBystander - 1);
        const int step = script.ConsumeIntegralInRange(0, 7);
        if (step == 0) {
            board.Drop(link);
        } else if (step == 1) {
            greet(link, noisy, script.ConsumeBool());
        } else {
            board.Receive(link, script.ConsumeBytes<uint8_t>(script.ConsumeIntegral<uint8_t>()));
        }
    }
    board.EmptyClosedRooms();
    if (table.Query({.room_id = quiet.room.room_id}).player_count != 2) std::abort();
    return 0;
}
