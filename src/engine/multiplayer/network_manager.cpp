#include "engine/multiplayer/network_manager.h"

#include <algorithm>

// A packet is one byte for the length of a name, the name, and the body. A client opens with
// "#hello", and the server answers with "#welcome", or with "#refused" and a hang-up.
namespace engine {
namespace {

constexpr std::string_view kHello = "#hello";      // the client's clock, then its payload
constexpr std::string_view kWelcome = "#welcome";  // the client's id, then as "#pong"
constexpr std::string_view kPing = "#ping";        // the client's clock
constexpr std::string_view kPong = "#pong";        // that same reading, then the server's clock
/// The word of a hang-up, said before it for a transport whose hang-up carries none. A client
/// that does not know it passes it over, as it does all but a welcome before it is admitted.
constexpr std::string_view kRefused = "#refused";

constexpr size_t kMaxHelloSize = 4096;
constexpr double kPingInterval = 1;
/// A client says hello as soon as it is connected, so a connection that has not by then only
/// takes up room.
constexpr double kHelloTimeout = 5;
/// A client waits this long for its welcome, since a server may be busy with a world.
constexpr double kWelcomeTimeout = 20;
/// Connections that have not said hello, in all and from one source. The transport's places
/// beyond them stay free for those who play.
constexpr size_t kMaxStrangers = 16;
constexpr std::ptrdiff_t kMaxStrangersPerSource = 4;
/// After a long frame the missed ticks are made up for, up to this many.
constexpr int kMaxTicksPerFrame = 8;
/// Keeps a flood from holding a frame up for good; the rest waits for the next one.
constexpr int kMaxEventsPerFrame = 10000;

template <class... Values>
BufferWriter BodyOf(Values... values) {
    BufferWriter writer(0, kMaxPacketSize);
    (writer.Write(values), ...);
    return writer;
}

double ReadClock(BufferReader& reader) {
    constexpr double kLongestGame = 2.0 * 365 * 24 * 3600;  // ticks must fit an int
    const double seconds = reader.Read<double>();
    if (!(seconds >= 0 && seconds < kLongestGame)) throw BufferError("not a time");
    return seconds;
}

void Synchronize(NetworkClock& clock, BufferReader& reader) {
    const double asked_at = ReadClock(reader);
    clock.Synchronize(ReadClock(reader), asked_at);
}

}  // namespace

bool NetworkManager::StartServer(Transport& through) {
    return Start(through, true, false);
}

bool NetworkManager::StartHost(Transport& through, std::span<const uint8_t> payload) {
    if (!Start(through, true, true)) return false;
    checkApproval.Ask(kServerId, payload);
    client_ids.push_back(kServerId);
    onClientConnected.Raise(kServerId);
    return true;
}

bool NetworkManager::StartClient(Transport& through, std::span<const uint8_t> payload) {
    if (!Start(through, false, true)) return false;
    hello_payload.assign(payload.begin(), payload.end());
    return true;
}

bool NetworkManager::Start(Transport& through, bool as_server, bool as_client) {
    try {
        if (IsActive()) throw TransportError("a game is running already");
        as_server ? through.StartServer() : through.StartClient();
    } catch (const TransportError& error) {
        LogError("Cannot start the network game: {}", error.what());
        return false;
    }
    transport = &through;
    is_server = as_server;
    is_client = as_client;
    local_id = kServerId;
    turned_away_for = 0;
    clock = {};
    next_ping = 0;
    last_tick = 0;
    ListenToPings();
    scenes.Start();
    return true;
}

void NetworkManager::Shutdown() {
    if (transport) std::exchange(transport, nullptr)->Shutdown();
    is_server = is_client = false;
    client_ids.clear();
    connections.clear();
    strangers.clear();
    handlers.clear();
}

void NetworkManager::Disconnect(uint64_t client_id) {
    if (is_server) {
        const auto entry = connections.extract(client_id);
        if (!entry) return;
        transport->Disconnect(entry.mapped());
        std::erase(client_ids, client_id);
        onClientDisconnected.Raise(client_id);
    } else if (is_client) {
        Shutdown();
        onClientDisconnected.Raise(local_id);
    }
}

void NetworkManager::Listen(std::string_view name, MessageHandler handler) {
    if (IsActive()) handlers.insert_or_assign(std::string(name), std::move(handler));
}

void NetworkManager::StopListening(std::string_view name) {
    handlers.erase(std::string(name));
}

void NetworkManager::Send(std::string_view name, uint64_t to, std::span<const uint8_t> body,
                          DeliveryMode mode) {
    if (const auto connection = connections.find(to); connection != connections.end()) {
        SendPacket(name, connection->second, body, mode);
    } else if (IsHost() && to == local_id) {
        BufferReader reader(body);
        Guarded(name, [&] { Dispatch(name, local_id, reader); });
    }
}

void NetworkManager::SendPacket(std::string_view name, ConnectionId to,
                                std::span<const uint8_t> body, DeliveryMode mode) {
    if (name.size() > UINT8_MAX) throw BufferError("the message's name is too long");
    BufferWriter packet(1 + name.size() + body.size(), kMaxPacketSize);
    packet.Write(static_cast<uint8_t>(name.size()));
    packet.WriteBytes({reinterpret_cast<const uint8_t*>(name.data()), name.size()});
    packet.WriteBytes(body);
    transport->Send(to, packet.Data(), mode);
}

void NetworkManager::OnReceive() {
    if (!IsActive()) return;
    clock.Advance(RealFrameTime());
    // Any handler may end the game, so the transport is looked up afresh each time.
    for (int handled = 0; handled < kMaxEventsPerFrame && transport; ++handled) {
        const std::optional<TransportEvent> event = transport->Poll();
        if (!event) break;
        try {
            Handle(*event);
        } catch (const BufferError& error) {
            LogWarning("Dropped a network message: {}", error.what());
        } catch (const std::exception& error) {
            LogError("Exception in the handler of a network message: {}", error.what());
        }
    }
    DropSilentStrangers();
    scenes.Update();
    KeepTime();
}

void NetworkManager::OnSend() {
    if (transport) transport->Flush();
}

void NetworkManager::Handle(const TransportEvent& event) {
    switch (event.kind) {
        case TransportEvent::Kind::Connected: {
            std::string source = is_server ? transport->SourceOf(event.connection) : "";
            if (const uint32_t busy = is_server ? WhyNotWaitFor(source) : 0) {
                return TurnAway(event.connection, busy);
            }
            strangers[event.connection] = {clock.Elapsed(), std::move(source)};
            if (!is_server) {
                BufferWriter hello = BodyOf(clock.Elapsed());
                hello.WriteBytes(hello_payload);
                SendPacket(kHello, event.connection, hello.Data(), DeliveryMode::Reliable);
            }
            return;
        }
        case TransportEvent::Kind::Received: return ReceivePacket(event.connection, event.packet);
        case TransportEvent::Kind::Disconnected:
            strangers.erase(event.connection);
            if (!is_server || event.connection == Transport::kWholeTransport) {
                if (event.reason != 0) turned_away_for = event.reason;
                Shutdown();
                onClientDisconnected.Raise(local_id);
            } else if (const auto client_id = ClientOf(event.connection)) {
                Disconnect(*client_id);
            }
            return;
    }
}

void NetworkManager::ReceivePacket(ConnectionId from, std::span<const uint8_t> packet) {
    BufferReader envelope(packet);
    const auto name_bytes = envelope.ReadBytes(envelope.Read<uint8_t>());
    const std::string_view name(reinterpret_cast<const char*>(name_bytes.data()),
                                name_bytes.size());
    BufferReader body(envelope.ReadRest());

    if (const auto sender = ClientOf(from)) return Dispatch(name, *sender, body);
    if (!strangers.contains(from)) return;
    if (name == (is_server ? kHello : kWelcome)) {
        is_server ? ReceiveHello(from, body) : ReceiveWelcome(from, body);
    } else if (!is_server && name == kRefused) {
        turned_away_for = body.Read<uint32_t>();
    }
}

void NetworkManager::ReceiveHello(ConnectionId from, BufferReader& reader) {
    const double asked_at = reader.Read<double>();
    uint64_t client_id = kServerId + 1;
    while (connections.contains(client_id)) ++client_id;

    const bool is_oversized = reader.Remaining() > kMaxHelloSize;
    if (is_oversized)
        LogInfo("Refused a hello of {} bytes, over {}", reader.Remaining(), kMaxHelloSize);
    const uint32_t refusal = is_oversized
                                 ? refusal::kOversized
                                 : checkApproval.Ask(client_id, reader.ReadRest()).value_or(0);
    if (!strangers.erase(from)) return;  // the game ended meanwhile
    if (refusal != 0) return TurnAway(from, refusal);

    connections[client_id] = from;
    client_ids.push_back(client_id);
    Send(kWelcome, client_id, BodyOf(client_id, asked_at, clock.Elapsed()).Data(),
         DeliveryMode::Reliable);
    scenes.Admit(client_id);
    onClientConnected.Raise(client_id);
}

void NetworkManager::ReceiveWelcome(ConnectionId from, BufferReader& reader) {
    const auto client_id = reader.Read<uint64_t>();
    if (client_id == kServerId) throw BufferError("a client cannot have the server's id");
    Synchronize(clock, reader);
    strangers.erase(from);
    connections[kServerId] = from;
    local_id = client_id;
    last_tick = LocalTime().Tick();
    onClientConnected.Raise(local_id);
}

void NetworkManager::Dispatch(std::string_view name, uint64_t sender, BufferReader& reader) {
    const auto entry = handlers.find(name);
    if (entry == handlers.end()) return;
    const MessageHandler handler = entry->second;  // a copy, since it may replace itself
    handler(sender, reader);
}

std::optional<uint64_t> NetworkManager::ClientOf(ConnectionId connection) const {
    for (const auto& [client_id, candidate] : connections) {
        if (candidate == connection) return client_id;
    }
    return std::nullopt;
}

void NetworkManager::TurnAway(ConnectionId connection, uint32_t word) {
    SendPacket(kRefused, connection, BodyOf(word).Data(), DeliveryMode::Reliable);
    transport->Refuse(connection, word);
}

uint32_t NetworkManager::WhyNotWaitFor(const std::string& source) const {
    const auto is_kin = [&](const auto& stranger) { return stranger.second.source == source; };
    const bool crowds =
        !source.empty() && std::ranges::count_if(strangers, is_kin) >= kMaxStrangersPerSource;
    return crowds || strangers.size() >= kMaxStrangers ? refusal::kBusy : 0;
}

void NetworkManager::DropSilentStrangers() {
    const double timeout = is_server ? kHelloTimeout : kWelcomeTimeout;
    for (auto stranger = strangers.begin(); stranger != strangers.end() && transport;) {
        const ConnectionId connection = stranger->first;
        if (clock.Elapsed() - stranger->second.since <= timeout) {
            ++stranger;
        } else if (is_server) {
            stranger = strangers.erase(stranger);
            TurnAway(connection, refusal::kSilent);
        } else {
            transport->Disconnect(connection);
            return Handle({TransportEvent::Kind::Disconnected, connection});
        }
    }
}

void NetworkManager::KeepTime() {
    if (!is_server && !IsConnectedClient()) return;
    if (!is_server && clock.Elapsed() >= next_ping) {
        next_ping = clock.Elapsed() + kPingInterval;
        Send(kPing, kServerId, BodyOf(clock.Elapsed()).Data(), DeliveryMode::Unreliable);
    }
    const int tick = LocalTime().Tick();
    // A correction of the clock may step back over a tick; that one is not raised twice.
    last_tick = std::clamp(last_tick, tick - kMaxTicksPerFrame, tick + kMaxTicksPerFrame);
    for (int due = tick - last_tick; due > 0 && IsActive(); --due) {
        ++last_tick;
        onTick.Raise();
    }
}

void NetworkManager::ListenToPings() {
    if (is_server) {
        Listen(kPing, [this](uint64_t sender, BufferReader& reader) {
            const BufferWriter pong = BodyOf(reader.Read<double>(), clock.Elapsed());
            Send(kPong, sender, pong.Data(), DeliveryMode::Unreliable);
        });
    } else {
        Listen(kPong, [this](uint64_t, BufferReader& reader) { Synchronize(clock, reader); });
    }
}

}  // namespace engine
