#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/multiplayer/network_manager.h"
#include "net/network_types.h"
#include "net/serialized_data.h"

namespace Tarnwire {

/// Whom a message is for: one client, or a list of them. A message for one client is dropped
/// when that is the sender itself; a host that lists its own id handles the message at once.
class Recipients {
public:
    Recipients(uint64_t client_id) : ids{client_id}, is_list(false) {}
    Recipients(std::vector<uint64_t> client_ids) : ids(std::move(client_ids)), is_list(true) {}

private:
    friend class NetworkMessaging;
    std::vector<uint64_t> ids;
    bool is_list;
};

/// Sends and listens to the game's named messages. It does nothing at all while the network's
/// `online` flag is off; the sends to all and the forwards act only on a server.
class NetworkMessaging {
public:
    using Name = std::string_view;
    using Bytes = std::span<const uint8_t>;

    NetworkMessaging(engine::NetworkManager& network, const bool& online)
        : network(network), online(online) {}
    static NetworkMessaging* Get();

    /// One handler for each name: listening again replaces it.
    void ListenMsg(Name name, engine::MessageHandler handler);
    void ListenMsg(Name name, std::function<void(uint64_t sender, SerializedData&)> callback);
    void UnListenMsg(Name name);

    void SendEmpty(Name name, const Recipients& to, DeliveryMode mode);
    void SendBytes(Name name, const Recipients& to, Bytes bytes, DeliveryMode mode);
    /// One byte for each character.
    void SendString(Name name, const Recipients& to, std::string_view text, DeliveryMode mode);
    void SendInt(Name name, const Recipients& to, int32_t value, DeliveryMode mode);
    void SendUInt64(Name name, const Recipients& to, uint64_t value, DeliveryMode mode);
    void SendBuffer(Name name, const Recipients& to, const engine::BufferWriter& writer,
                    DeliveryMode mode);
    template <engine::WireRecord T>
    void SendObject(Name name, const Recipients& to, const T& record, DeliveryMode mode) {
        if (!online) return;
        engine::BufferWriter writer(kInitialMsgSize, kMsgSize);
        engine::WriteRecord(writer, record);
        SendBuffer(name, to, writer, mode);
    }

    /// These three reach a host's own handler, too.
    void SendEmptyAll(Name name, DeliveryMode mode);
    void SendBytesAll(Name name, Bytes bytes, DeliveryMode mode);
    template <engine::WireRecord T>
    void SendObjectAll(Name name, const T& record, DeliveryMode mode) {
        if (IsServer()) SendObject(name, ClientList(), record, mode);
    }
    /// Reaches the remote clients only.
    void SendBufferAll(Name name, const engine::BufferWriter& writer, DeliveryMode mode);

    /// Both pass on what is left to read of a received message.
    void Forward(Name name, const std::vector<uint64_t>& targets, engine::BufferReader& reader,
                 DeliveryMode mode);
    void ForwardAll(Name name, uint64_t source, engine::BufferReader& reader, DeliveryMode mode);

    bool Online() const { return online; }
    uint64_t ClientID() const { return network.LocalClientId(); }
    static constexpr uint64_t ServerID() { return kServerId; }
    bool IsServer() const { return network.IsServer(); }
    bool IsHost() const { return network.IsHost(); }
    const std::vector<uint64_t>& ClientList() const { return network.ConnectedClientIds(); }

private:
    void SendToRemotesBut(Name name, uint64_t excluded, Bytes bytes, DeliveryMode mode);

    engine::NetworkManager& network;
    const bool& online;
};

}  // namespace Tarnwire
