/*
 * Runs a game's connections over one line to the relay. Starting dials, the line's Connected event
 * sends the hello, and only the relay's Welcome puts this peer in the room. Poll draws events from
 * the line through Handle and Receive, which keep the list of players, queue what the game is to
 * see and raise the room events. The host sees a connection for each guest, numbered by transport
 * id, while a guest sees one, to the host. Which of the two this peer is rests on the host key in
 * the hello, so it must be set before dialling.
 */
#include "services/relay/relay_transport.h"

#include <algorithm>

#include "engine/base/log.h"
#include "services/rooms/room_client.h"

namespace services {
namespace {

using Event = engine::TransportEvent::Kind;

/// A guest's one connection. The host's connections are its guests' transport ids.
constexpr engine::ConnectionId kToHost = 1;

auto FindPlayer(const RelayRoomInfo& info, TransportId transport_id) {
    return std::ranges::find(info.players, transport_id, &RelayPlayer::transport_id);
}

}  // namespace

template <class Message>
void RelayTransport::Tell(const Message& message, engine::DeliveryMode mode) {
    line.Send(relay_connection, relay::Encode(message).Data(), mode);
}

void RelayTransport::UpdateRoomProperties(Properties properties) {
    // The list of players is empty before the Welcome and after a disconnection, so nothing is
    // sent from outside a room.
    if (!IsHost() || info.players.empty()) return;
    if (!IsWithinLimits(properties)) return engine::LogWarning("Too many room properties");
    info.custom_properties = properties;
    // The relay repeats an update to the host too, and this counts the echoes still to come. With
    // two under way, the first echo lowers 2 to 1 and is skipped, and the second lowers it to 0
    // and is applied.
    ++unconfirmed_updates;
    Tell(relay::RoomProperties{std::move(properties)});
}

void RelayTransport::SetPlayerData(const std::string& player_uuid, const std::string& name) {
    hello.player_id = player_uuid;
    hello.player_name = name;
}

void RelayTransport::StartServer() {
    const std::string host_key = RoomClient::HostKey(room.room_id);
    // An empty key must stop here, because it would dial in as a guest.
    if (host_key.empty()) throw engine::TransportError("this device did not create the room");
    Start(host_key);
}

void RelayTransport::Start(const std::string& host_key) {
    Shutdown();
    // Cleared on a new start and not by Shutdown, so the reason can still be read after the
    // transport has been shut down.
    refusal.clear();
    hello.room_id = room.room_id;
    hello.host_key = host_key;
    line.address = room.relay_address;
    line.port = room.relay_port;
    line.StartClient();
}

void RelayTransport::Shutdown() {
    line.Shutdown();
    relay_connection = kWholeTransport;
    info = {};
    sources.clear();
    unconfirmed_updates = 0;
    events.clear();
}

void RelayTransport::Send(engine::ConnectionId to, std::span<const uint8_t> packet,
                          engine::DeliveryMode mode) {
    // A guest's `to` is ignored, since whatever it sends goes to the host.
    const auto peer = IsHost() ? static_cast<TransportId>(to) : kHostTransportId;
    Tell(relay::Data{peer, mode, packet}, mode);
}

void RelayTransport::Disconnect(engine::ConnectionId connection) {
    if (!IsHost()) return line.Disconnect(relay_connection);
    // The relay hangs up on the guest once what was sent to it before this has gone, so a word
    // sent first is heard.
    Tell(relay::Left{static_cast<TransportId>(connection)});
}

std::string RelayTransport::SourceOf(engine::ConnectionId connection) const {
    const auto found = sources.find(static_cast<TransportId>(connection));
    return IsHost() && found != sources.end() ? found->second : std::string();
}

std::optional<engine::TransportEvent> RelayTransport::Poll() {
    // An event of the line may leave nothing for the game, as new room properties do, so this goes
    // on until something is queued or the line has no more.
    while (events.empty()) {
        const std::optional<engine::TransportEvent> event = line.Poll();
        if (!event) return std::nullopt;
        Handle(*event);
    }
    engine::TransportEvent next = std::move(events.front());
    events.pop_front();
    return next;
}

void RelayTransport::Handle(const engine::TransportEvent& event) {
    if (event.kind == Event::Connected) {
        relay_connection = event.connection;
        Tell(hello);
    } else if (event.kind == Event::Disconnected) {
        info = {};
        sources.clear();
        // Losing the relay costs the host all its guests at once, so it is told of the whole
        // transport and not of each guest.
        events.push_back({Event::Disconnected, IsHost() ? kWholeTransport : kToHost});
    } else {
        try {
            Receive(event.packet);
        } catch (const engine::BufferError& error) {
            engine::LogWarning("Dropped a message of the relay: {}", error.what());
        }
    }
}

void RelayTransport::Receive(std::span<const uint8_t> message) {
    using engine::ReadRecord;
    engine::BufferReader reader(message);
    switch (reader.Read<relay::Kind>()) {
        case relay::Kind::Data: return ReceiveData(ReadRecord<relay::Data>(reader));
        case relay::Kind::Welcome: return ReceiveWelcome(ReadRecord<relay::Welcome>(reader));
        case relay::Kind::Entered: return ReceiveEntered(ReadRecord<relay::Entered>(reader));
        case relay::Kind::Left: return ReceiveLeft(ReadRecord<relay::Left>(reader).transport_id);
        case relay::Kind::Refused:
            refusal = ReadRecord<relay::Refused>(reader).reason;
            return engine::LogInfo("The relay says: {}", refusal);
        case relay::Kind::RoomProperties:
            // An echo of an earlier change must not undo a later one.
            if (unconfirmed_updates > 0 && --unconfirmed_updates > 0) return;
            info.custom_properties = ReadRecord<relay::RoomProperties>(reader).properties;
            return onRoomUpdated.Raise(info);
        default: throw engine::BufferError("no such kind");
    }
}

void RelayTransport::ReceiveWelcome(relay::Welcome welcome) {
    // Set before the event is raised, so that handlers already find the room in RoomInfo.
    info = {std::move(welcome.players), std::move(welcome.room.properties)};
    // The host gets no connection for itself; its guests' connections come from ReceiveEntered.
    if (!IsHost()) events.push_back({Event::Connected, kToHost});
    onConnected.Raise(welcome.transport_id, info);
}

void RelayTransport::ReceiveData(const relay::Data& data) {
    // An unreliable packet can overtake the news of its sender's coming, or trail that of its
    // going.
    if (FindPlayer(info, data.peer) == info.players.end()) return;
    // The bytes are copied because `data.packet` points into the line's event, which Poll lets go
    // before the game takes this one.
    events.push_back({Event::Received,
                      IsHost() ? data.peer : kToHost,
                      {data.packet.begin(), data.packet.end()}});
}

void RelayTransport::ReceiveEntered(const relay::Entered& entered) {
    const RelayPlayer& player = entered.player;
    info.players.push_back(player);
    if (IsHost()) {
        if (!entered.source.empty()) sources[player.transport_id] = entered.source;
        events.push_back({Event::Connected, player.transport_id});
    }
    onPlayerEnter.Raise(player);
}

void RelayTransport::ReceiveLeft(TransportId transport_id) {
    const auto found = FindPlayer(info, transport_id);
    if (found == info.players.end()) return;
    // Copied before the erase, so that handlers can be told who left while the list is already
    // without them.
    const RelayPlayer player = *found;
    info.players.erase(found);
    sources.erase(transport_id);
    if (IsHost()) events.push_back({Event::Disconnected, transport_id});
    onPlayerLeave.Raise(player);
}

}  // namespace services
