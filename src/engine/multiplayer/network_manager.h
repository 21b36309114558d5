#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/multiplayer/buffer.h"
#include "engine/multiplayer/network_scene_manager.h"
#include "engine/multiplayer/network_time.h"
#include "engine/multiplayer/prefab_handlers.h"
#include "engine/multiplayer/refusal.h"
#include "engine/multiplayer/transport.h"
#include "engine/scene/runtime.h"

namespace engine {

/// The reader is valid for the length of the call. An exception drops the message.
using MessageHandler = std::function<void(uint64_t sender, BufferReader& reader)>;

/// A device's end of a network game: who is connected, the shared clock, and named messages.
/// The server is client 0; a joining client gets the lowest free id from 1.
class NetworkManager : public System {
public:
    static constexpr uint64_t kServerId = 0;

    static NetworkManager& Get() { return Local<NetworkManager>(); }

    /// Each logs why and returns false when it cannot start. The transport must outlive the game.
    /// `payload` is what the server's `checkApproval` gets to see.
    bool StartServer(Transport& through);
    bool StartHost(Transport& through, std::span<const uint8_t> payload);
    bool StartClient(Transport& through, std::span<const uint8_t> payload);
    /// Ends the game and forgets its message handlers. Raises nothing.
    void Shutdown();
    /// Drops a client, or on a client the server, and raises `onClientDisconnected`.
    void Disconnect(uint64_t client_id);

    bool IsServer() const { return is_server; }
    bool IsClient() const { return is_client; }
    bool IsHost() const { return is_server && is_client; }
    bool IsActive() const { return is_server || is_client; }
    /// A client that the server has admitted, or a host.
    bool IsConnectedClient() const { return is_client && (is_server || !connections.empty()); }
    /// It stays as it was after a game has ended.
    uint64_t LocalClientId() const { return local_id; }
    /// On a client: the word that the server gave when it hung up, 0 while it has given none.
    uint32_t TurnedAwayFor() const { return turned_away_for; }
    /// On a server: the admitted clients in the order of their arrival, a host's own first.
    const std::vector<uint64_t>& ConnectedClientIds() const { return client_ids; }
    NetworkTime LocalTime() const { return clock.LocalTime(); }
    NetworkTime ServerTime() const { return clock.ServerTime(); }

    /// Replaces the name's handler; does nothing while no game runs. Names that begin with "#"
    /// are the engine's own.
    void Listen(std::string_view name, MessageHandler handler);
    void StopListening(std::string_view name);
    /// A client reaches only the server. A host's message to itself is handled within the call.
    void Send(std::string_view name, uint64_t to, std::span<const uint8_t> body, DeliveryMode mode);

    /// Asked on the server about each client: 0 admits it, and any other word turns it away with
    /// that word. A host's own is admitted whatever the answer.
    Hook<uint32_t(uint64_t client_id, std::span<const uint8_t> payload)> checkApproval;
    /// Raised on the server for every client, and on a client for itself. A client that is
    /// refused, or finds no server, gets `onClientDisconnected` alone.
    Event<uint64_t> onClientConnected;
    Event<uint64_t> onClientDisconnected;
    Event<> onTick;

    NetworkSceneManager scenes{*this};
    PrefabHandlers prefab_handlers;

private:
    void OnReceive() override;
    void OnSend() override;

    bool Start(Transport& through, bool as_server, bool as_client);
    void Handle(const TransportEvent& event);
    void ReceivePacket(ConnectionId from, std::span<const uint8_t> packet);
    void ReceiveHello(ConnectionId from, BufferReader& reader);
    void ReceiveWelcome(ConnectionId from, BufferReader& reader);
    void Dispatch(std::string_view name, uint64_t sender, BufferReader& reader);
    void SendPacket(std::string_view name, ConnectionId to, std::span<const uint8_t> body,
                    DeliveryMode mode);
    std::optional<uint64_t> ClientOf(ConnectionId connection) const;
    /// Tells a connection that is not let in why, and hangs up on it.
    void TurnAway(ConnectionId connection, uint32_t word);
    uint32_t WhyNotWaitFor(const std::string& source) const;
    void DropSilentStrangers();
    void KeepTime();
    void ListenToPings();

    struct Stranger {
        double since;
        std::string source;  ///< as the transport tells it
    };

    Transport* transport = nullptr;
    bool is_server = false;
    bool is_client = false;
    uint64_t local_id = kServerId;
    uint32_t turned_away_for = 0;
    std::vector<uint8_t> hello_payload;
    std::vector<uint64_t> client_ids;
    std::map<uint64_t, ConnectionId> connections;  ///< by the id of the peer at the far end
    std::map<ConnectionId, Stranger> strangers;    ///< connected, not yet admitted
    std::map<std::string, MessageHandler, std::less<>> handlers;
    NetworkClock clock;
    double next_ping = 0;
    int last_tick = 0;
};

}  // namespace engine
