/*
 * Sends and handles the named messages by which managers exchange player ids, states, saves and
 * the world. ListenToPeers binds each name to one handler on every peer, so the handlers
 * themselves sort out whether they run on a server or a client. A world request is answered by
 * SendWorld and taken in by OnReceiveWorld, with world_received deciding whether an arriving world
 * is still wanted.
 */
#include "net/message_names.h"
#include "net/the_network.h"

// The messages between managers: player ids, states, and the world in both directions.
namespace Tarnwire {
namespace {

void RunOnce(std::function<void()>& callback) {
    // The callback is emptied before it runs, so one that makes a new request can store its
    // successor without losing it.
    if (const auto waiting = std::exchange(callback, nullptr)) waiting();
}

}  // namespace

void TheNetwork::RequestWorld(std::function<void()> callback) {
    if (IsServer()) return;
    // Must be cleared, or OnReceiveWorld would drop the answer as a world already held.
    world_received = false;
    refresh_callback = std::move(callback);
    messaging->SendEmpty(kRequestMsg, kServerId, DeliveryMode::Reliable);
}

void TheNetwork::RequestLocalSave(std::function<void()> callback) {
    if (IsServer()) return;
    local_save_callback = std::move(callback);
    messaging->SendEmpty(kSaveLocalMsg, kServerId, DeliveryMode::Reliable);
}

void TheNetwork::SaveWorld(const std::string& file) {
    if (!IsServer()) messaging->SendString(kSaveMsg, kServerId, file, DeliveryMode::Reliable);
}

void TheNetwork::SendWorld(uint64_t client_id) {
    engine::LogInfo("Send Save File to: {}", client_id);
    engine::BufferWriter writer(kInitialMsgSize, kWorldMsgSize);
    onSendWorld.Raise(writer);
    messaging->SendBuffer(kWorldMsg, client_id, writer, DeliveryMode::ReliableFragmentedSequenced);
}

void TheNetwork::ListenToPeers() {
    const auto listen = [this](std::string_view name, auto handler) {
        messaging->ListenMsg(name, [this, handler](uint64_t sender, engine::BufferReader& reader) {
            (this->*handler)(sender, reader);
        });
    };
    listen(kPlayerMsg, &TheNetwork::OnReceivePlayerID);
    listen(kStateMsg, &TheNetwork::OnReceiveState);
    listen(kSaveMsg, &TheNetwork::OnReceiveSave);
    listen(kRequestMsg, &TheNetwork::OnReceiveRequest);
    listen(kWorldMsg, &TheNetwork::OnReceiveWorld);
    listen(kUpdateWorldMsg, &TheNetwork::OnUpdateWorld);
    listen(kSaveLocalMsg, &TheNetwork::OnSaveWorldLocal);
}

void TheNetwork::OnReceivePlayerID(uint64_t sender, engine::BufferReader& reader) {
    // Only a client takes an id, and only from the server, since CheckIfReady lets a client go on
    // once its id is 0 or more.
    if (IsServer() || sender != kServerId) return;
    player_id = reader.Read<int32_t>();
    if (player_id >= 0) onConnect.Raise();
}

void TheNetwork::OnReceiveState(uint64_t sender, engine::BufferReader& reader) {
    const auto state = reader.Read<ClientState>();
    const bool is_known = state == ClientState::Offline || state == ClientState::Connecting ||
                          state == ClientState::Ready;
    // A report that crossed a scene change on its way speaks of the old scene.
    if (is_known && !network->scenes.IsClientLoading(sender)) ReceiveState(sender, state);
}

void TheNetwork::OnReceiveRequest(uint64_t sender, engine::BufferReader&) {
    // Works in both directions: a client asks through RequestWorld, and a server without a world
    // asks a joining client.
    SendWorld(sender);
}

void TheNetwork::OnReceiveWorld(uint64_t sender, engine::BufferReader& reader) {
    // A host keeps its own world, and any other peer keeps the first that it receives until
    // RequestWorld clears the flag.
    if (IsHost() || world_received) return;
    engine::LogInfo("Receive Save File from: {}", sender);
    world_waiting.reset();
    // Set before the event, so that its handlers already see HasWorld as true.
    world_received = true;
    engine::Guarded("reading the world", [&] { onReceiveWorld.Raise(reader); });
    RunOnce(refresh_callback);
    if (!IsServer()) return;
    // Forced, because a scene that is open already was started from another world.
    const std::string scene = findScene.Ask().value_or("");
    if (!scene.empty()) LoadScene(scene, true);
}

void TheNetwork::OnUpdateWorld(uint64_t sender, engine::BufferReader& reader) {
    if (!IsServer()) return;
    engine::Guarded("reading a player's record", [&] { onUpdateWorld.Raise(sender, reader); });
    // The sender gets the whole world back, with whatever the handlers took from its record.
    SendWorld(sender);
}

void TheNetwork::OnReceiveSave(uint64_t sender, engine::BufferReader& reader) {
    // Only a dedicated server acts on this; a host ignores requests to save.
    if (!IsServer() || IsClient()) return;
    const std::string file = reader.ReadNarrowString();
    if (!file.empty()) onSaveRequest.Raise(sender, file);
}

void TheNetwork::OnSaveWorldLocal(uint64_t sender, engine::BufferReader& reader) {
    onSaveWorldLocal.Raise(sender, reader);
    // The request and its answer share one message name. The event is raised on both sides, but
    // the callback belongs to the client that asked.
    if (!IsServer()) RunOnce(local_save_callback);
}

}  // namespace Tarnwire
