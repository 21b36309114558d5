/*
 * Runs several copies of the game in one process, each on its own simulated device, and records
 * what they do over the network. Engine and network singletons belong to whichever device was last
 * made current, so the Peer helpers switch device before they look anything up, and that switch
 * outlasts the call. A test calls Open first, because it stores the port that Join connects to;
 * both build their peer through Add. Settle then steps the devices until the players see each
 * other, which is the state PlayHostileScript expects to start from.
 */
#include "support/bare_game.h"

#include <algorithm>

#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"

namespace test {

using namespace Tarnwire;
using engine::Format;

REGISTER_TYPE(NetProbe);

// Registers on every spawn, paired with the Clear in OnDespawn. Each handler holds a raw pointer
// to this component.
void NetProbe::OnSpawn() {
    using enum NetworkActionTarget;
    ++spawns;
    const auto hear = [this](const auto& value) { heard.push_back(Format("{}", value)); };
    actions.Register(Act::ToAll, [=] { hear("all"); });
    actions.Register(
        Act::ToClients, [=] { hear("clients"); }, DeliveryMode::Reliable, Clients);
    actions.Register(
        Act::ToServer, [=] { hear("server"); }, DeliveryMode::Reliable, Server);
    actions.RegisterInt(Act::Int, hear);
    actions.RegisterFloat(Act::Float, hear);
    actions.RegisterString(Act::Text, hear);
    actions.RegisterVector(Act::Vector,
                           [=](engine::Vec3 v) { hear(Format("{} {} {}", v.x, v.y, v.z)); });
    actions.RegisterObject(Act::Object,
                           [=](SNetworkObject* o) { hear(o ? o->Object().name : "none"); });
    actions.RegisterBehaviour(Act::Probe, &NetProbe::HearProbe);
    actions.RegisterSerializable(Act::Record,
                                 [=](const PlayerSpawnData& who) { hear(who.username); });
    actions.RegisterRefresh(
        Act::Refresh, [=](SerializedData& data) { hear(data.Get<PlayerSpawnData>().username); },
        DeliveryMode::Reliable);
    // The note is added after Destroy, so this handler relies on the component outliving that
    // call.
    actions.Register(Act::Vanish, [=, this] {
        NetObject()->Destroy();
        hear("vanished");
    });
}

void NetProbe::HearProbe(NetProbe* probe) {
    heard.push_back(probe ? probe->Object().name : "none");
}

// The device stays current afterwards. In a->F(b->G()) the argument runs last and leaves b current
// inside F, so fetch values from other peers beforehand.
TheNetwork* Peer::operator->() const {
    device.Use();
    return TheNetwork::Get();
}

NetProbe* Peer::Probe(std::string_view object_name) const {
    const engine::SceneObject* object =
        device.Use().GetRuntime().GetScene().FindObject(object_name);
    return object ? object->Find<NetProbe>() : nullptr;
}

NetProbe* Peer::Spawned(uint64_t network_id) const {
    const SNetworkObject* object = (*this)->GetNetworkObject(network_id);
    return object ? object->Find<NetProbe>() : nullptr;
}

NetProbe* Peer::AvatarOf(const Peer& player) const {
    // Asking the player for its id makes the player's device current. Without the Use that
    // follows, the search would run over the player's objects instead of this peer's.
    const uint64_t owner = player->ClientID();
    device.Use();
    const SNetworkObject* avatar = SNetworkObject::GetAll().Find([&](const SNetworkObject& object) {
        return object.IsSpawned() && object.OwnerId() == owner && object.Object().name == "avatar";
    });
    return avatar ? avatar->Find<NetProbe>() : nullptr;
}

int Peer::CountSpawned() const {
    device.Use();
    // Objects that exist but are not spawned on the network are left out.
    return SNetworkObject::GetAll().Count([](const auto& object) { return object.IsSpawned(); });
}

NetProbe& Peer::Spawn(std::string_view path, engine::Vec3 position) const {
    device.Use();
    auto& object = engine::Instantiate(engine::Load<engine::ObjectTemplate>(path), position);
    object.Require<SNetworkObject>().Spawn();
    return object.Require<NetProbe>();
}

Peer& BareGame::Add() {
    // The handlers below keep a reference to this element. A deque leaves it valid as more peers
    // are appended, where a vector could move it.
    Peer& peer = peers.emplace_back(Peer{devices.Add()});
    engine::Scene& scene = engine::Scene::Current();
    scene.LoadNow("NetStart");
    scene.onLoaded.Subscribe([&peer](const std::string&) { peer.world_at_load = peer.world; });

    TheNetwork& network = *TheNetwork::Get();
    for (const char* path : {"net/crate", "net/shrub"}) {
        network.RegisterPrefab(&engine::Load<engine::ObjectTemplate>(path));
    }
    network.checkReady.Subscribe([&network] { return network.IsGameScene(); });
    network.findScene.Subscribe([] { return "NetMeadow"; });
    network.onConnect.Subscribe([&network] { network.RequestWorld(nullptr); });
    // The text goes out with no length, and the receiver takes all remaining bytes, so nothing may
    // be written after it.
    network.onSendWorld.Subscribe([&peer](engine::BufferWriter& writer) {
        writer.WriteBytes({reinterpret_cast<const uint8_t*>(peer.world.data()), peer.world.size()});
    });
    network.onReceiveWorld.Subscribe([&peer](engine::BufferReader& reader) {
        const auto bytes = reader.ReadRest();
        peer.world.assign(bytes.begin(), bytes.end());
    });
    return peer;
}

Peer& BareGame::Open(bool dedicated) {
    Peer& server = Add();
    server.world = "the server's world";
    dedicated ? server->CreateGameServer(0) : server->HostGame("host", 0);
    // The server already has its world and has nobody to request it from.
    server->SetWorldReceived(true);
    server->LoadScene("NetMeadow");
    // Port 0 was asked for above, so the real number is known only once the server has started.
    port = server->Port();
    return server;
}

Peer& BareGame::Join(const std::string& user) {
    Peer& client = Add();
    client->JoinGame(user, "127.0.0.1", port);
    return client;
}

bool BareGame::Settle() {
    return devices.RunUntil([this] { return IsSettled(); });
}

bool BareGame::IsSettled() const {
    // Peers that are switched off or inactive count as settled, so a game that everyone has left
    // settles at once. IsOn is tested first, so a switched-off device is not made current here.
    const auto plays = [](const Peer& peer) { return peer.device.IsOn() && peer->IsActive(); };
    return std::ranges::all_of(peers, [&](const Peer& peer) {
        // A dedicated server is no client, so no avatar is expected for it. With one server and
        // one player, both must see the player's avatar; a host needs its own seen as well.
        const auto is_seen = [&](const Peer& other) {
            return !plays(other) || !other->IsClient() || peer.AvatarOf(other);
        };
        return !plays(peer) || (peer->IsReady() && std::ranges::all_of(peers, is_seen));
    });
}

void PlayHostileScript(std::span<const uint8_t> script, NetworkedDevices& devices, BareGame& game,
                       const Peer& rogue) {
    constexpr std::string_view kNames[] = {
        "action", "spawn",      "despawn", "player",   "state", "request", "world", "update_world",
        "save",   "save_local", "#hello",  "#welcome", "#ping", "#pong",   "#load", "#loaded"};
    enum Move { FromStranger, FromRogue, ToRogue, Pause, MoveCount };

    const Peer& server = game.peers.front();
    // Fetched once up front: calling the rogue inside the loop would switch devices in the middle
    // of a server send, and the script may end its connection.
    const uint64_t rogue_id = rogue->ClientID();
    // Bytes alone would never hit on a network id, so a step may ask for one ahead of its body.
    const uint64_t known_ids[] = {server.AvatarOf(rogue)->NetworkId(),
                                  server.Probe("Chest")->NetworkId()};

    // Shares the network without owning it, as the pointer has an empty owner. The devices must
    // therefore outlive the stranger.
    const std::shared_ptr<engine::MemoryNetwork> borrowed(std::shared_ptr<void>(),
                                                          &devices.Network());
    engine::MemoryTransport stranger(borrowed, "stranger");
    stranger.address = "127.0.0.1";
    stranger.port = game.port;
    stranger.StartClient();
    std::optional<engine::TransportEvent> connected;
    devices.RunUntil([&] { return (connected = stranger.Poll()).has_value(); });

    // Each step is a code byte, a length byte and a body. A lone last byte is ignored.
    for (engine::BufferReader steps(script); steps.Remaining() >= 2;) {
        const auto code = steps.Read<uint8_t>();
        const size_t length = steps.Read<uint8_t>();
        // The code packs move + 4 * name + 64 * prefix. For example, 70 gives move 2 (ToRogue),
        // name 1 (spawn) and prefix 1 (the Chest's id). Adding or reordering names changes what
        // existing scripts do.
        const std::string_view name = kNames[code / MoveCount % std::size(kNames)];
        const size_t prefix = code / MoveCount / std::size(kNames);

        engine::BufferWriter body(0, kMsgSize);
        // The stranger sends through the bare transport, so it writes the message name itself,
        // after a length byte. With prefix 0 it sends a known id and no name. For the other moves,
        // prefixes 2 and 3 add no id.
        if (code % MoveCount == FromStranger && prefix > 0) {
            body.Write(static_cast<uint8_t>(name.size()));
            for (const char letter : name) body.Write(letter);
        } else if (prefix < std::size(known_ids)) {
            if (name == "spawn" || name == "despawn") body.Write(int32_t{1});
            body.Write(known_ids[prefix]);
        }
        // A length beyond the end of the script is cut to what is left, so the last step still
        // plays.
        body.WriteBytes(steps.ReadBytes(std::min(length, steps.Remaining())));

        constexpr DeliveryMode kMode = DeliveryMode::Reliable;
        switch (code % MoveCount) {
            case FromStranger: stranger.Send(connected->connection, body.Data(), kMode); break;
            case FromRogue: rogue->Messaging().SendBuffer(name, kServerId, body, kMode); break;
            case ToRogue: server->Messaging().SendBuffer(name, rogue_id, body, kMode); break;
            // Only a pause advances the devices, so sends between two pauses go out within the
            // same step. Its own body is read and dropped.
            default: devices.Step();
        }
    }
    // Gives the messages sent after the last pause time to be handled.
    devices.Step(4);
}

}  // namespace test
