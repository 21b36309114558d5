/*
 * Sends named messages through the engine's network manager and registers their handlers. The
 * typed sends pack their value into a buffer and end in SendBytes, which applies the rule about a
 * sender's own id. The relays and SendBufferAll go through SendToRemotesBut instead, which leaves
 * out the local peer and one further id.
 */
#include "net/network_messaging.h"

#include "net/the_network.h"

namespace Tarnwire {
namespace {

template <class T>
engine::BufferWriter BufferOf(T value) {
    // Start size and limit are the same, since the size is known: 4 bytes for an int32_t, 8 for a
    // uint64_t.
    engine::BufferWriter writer(sizeof value, sizeof value);
    writer.Write(value);
    return writer;
}

}  // namespace

NetworkMessaging* NetworkMessaging::Get() {
    TheNetwork* manager = TheNetwork::Get();
    return manager ? &manager->Messaging() : nullptr;
}

void NetworkMessaging::ListenMsg(Name name, engine::MessageHandler handler) {
    // A registration made offline is lost, not kept for later, so callers must listen again once
    // the network is online.
    if (online) network.Listen(name, std::move(handler));
}

void NetworkMessaging::ListenMsg(Name name,
                                 std::function<void(uint64_t, SerializedData&)> callback) {
    ListenMsg(name,
              [callback = std::move(callback)](uint64_t sender, engine::BufferReader& reader) {
                  // This wrapper lives for the length of the call, so a callback must not keep a
                  // reference to it.
                  SerializedData data(reader);
                  callback(sender, data);
              });
}

void NetworkMessaging::UnListenMsg(Name name) {
    if (online) network.StopListening(name);
}

void NetworkMessaging::SendEmpty(Name name, const Recipients& to, DeliveryMode mode) {
    SendBytes(name, to, {}, mode);
}

void NetworkMessaging::SendBytes(Name name, const Recipients& to, Bytes bytes, DeliveryMode mode) {
    if (!online) return;
    for (const uint64_t id : to.ids) {
        // For a host with id 0, a message to 0 alone is dropped, while one to the list {0, 3} goes
        // to both.
        if (to.is_list || id != ClientID()) network.Send(name, id, bytes, mode);
    }
}

void NetworkMessaging::SendString(Name name, const Recipients& to, std::string_view text,
                                  DeliveryMode mode) {
    // The buffer cannot grow beyond this, so it counts the 4-byte length too: "save" takes 8
    // bytes.
    const size_t size = sizeof(uint32_t) + text.size();
    engine::BufferWriter writer(size, size);
    writer.WriteNarrowString(text);
    SendBuffer(name, to, writer, mode);
}

void NetworkMessaging::SendInt(Name name, const Recipients& to, int32_t value, DeliveryMode mode) {
    SendBuffer(name, to, BufferOf(value), mode);
}

void NetworkMessaging::SendUInt64(Name name, const Recipients& to, uint64_t value,
                                  DeliveryMode mode) {
    SendBuffer(name, to, BufferOf(value), mode);
}

void NetworkMessaging::SendBuffer(Name name, const Recipients& to,
                                  const engine::BufferWriter& writer, DeliveryMode mode) {
    SendBytes(name, to, writer.Data(), mode);
}

void NetworkMessaging::SendEmptyAll(Name name, DeliveryMode mode) {
    SendBytesAll(name, {}, mode);
}

void NetworkMessaging::SendBytesAll(Name name, Bytes bytes, DeliveryMode mode) {
    // The client list converts to a Recipients marked as a list, which is what lets a host's own
    // id through.
    if (IsServer()) SendBytes(name, ClientList(), bytes, mode);
}

void NetworkMessaging::SendBufferAll(Name name, const engine::BufferWriter& writer,
                                     DeliveryMode mode) {
    // There is no other source to leave out, so the local id fills that place.
    SendToRemotesBut(name, ClientID(), writer.Data(), mode);
}

void NetworkMessaging::Forward(Name name, const std::vector<uint64_t>& targets,
                               engine::BufferReader& reader, DeliveryMode mode) {
    // Sends from the reader's current position; a caller that has read part of the message and
    // wants it whole must seek back first.
    if (IsServer()) SendBytes(name, targets, reader.ReadRest(), mode);
}

void NetworkMessaging::ForwardAll(Name name, uint64_t source, engine::BufferReader& reader,
                                  DeliveryMode mode) {
    SendToRemotesBut(name, source, reader.ReadRest(), mode);
}

void NetworkMessaging::SendToRemotesBut(Name name, uint64_t excluded, Bytes bytes,
                                        DeliveryMode mode) {
    if (!online || !IsServer()) return;
    for (const uint64_t id : ClientList()) {
        // The source has the message already, and a host is relaying what it received itself. With
        // clients 0, 2 and 5, a message from 2 relayed by host 0 goes to 5 alone.
        if (id != excluded && id != ClientID()) network.Send(name, id, bytes, mode);
    }
}

}  // namespace Tarnwire
