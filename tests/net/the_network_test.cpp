/*
 * Plays whole multiplayer sessions between simulated devices that share one in-memory network, and
 * checks what each side ends up seeing. A test opens or joins peers through the fixture's game,
 * lets virtual time pass with Run, RunUntil, Step or Settle, then compares scenes, spawned
 * objects, callbacks or packets. Nothing crosses between peers until the devices are run, so an
 * expectation placed straight after a call checks its immediate effect, and one placed after a run
 * checks the outcome. Some tests also watch the raw packets, which pins down message sizes, order
 * and delivery modes. Expectations depend on exact timings and fixed random seeds, so changed
 * durations or extra random draws can change results.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "net/objects/s_network_optimizer.h"
#include "net/objects/s_network_transform.h"
#include "net/objects/spawn_records.h"
#include "net/player_spawn.h"
#include "net/time_tool.h"
#include "support/bare_game.h"

namespace Tarnwire {
namespace {

using test::NetProbe;
using test::Peer;
using testing::ElementsAre;
using testing::IsEmpty;

/// Stands in for a relay: a room is a port of the in-memory network.
class PortRelay : public engine::RelayTransport {
public:
    explicit PortRelay(std::unique_ptr<engine::DirectTransport> line) : line(std::move(line)) {}

    void SetPlayerData(const std::string&, const std::string&) override {}
    // A room is nothing but an address and a port here, so this has to run before StartClient or
    // StartServer, which use whatever the line holds at that moment.
    void SetRoomData(const engine::RelayRoom& room) override {
        line->address = room.relay_address;
        line->port = room.relay_port;
    }
    void StartServer() override { line->StartServer(); }
    void StartClient() override { line->StartClient(); }
    void Shutdown() override { line->Shutdown(); }
    void Send(engine::ConnectionId to, std::span<const uint8_t> packet,
              DeliveryMode mode) override {
        line->Send(to, packet, mode);
    }
    void Disconnect(engine::ConnectionId connection) override { line->Disconnect(connection); }
    std::optional<engine::TransportEvent> Poll() override { return line->Poll(); }

private:
    std::unique_ptr<engine::DirectTransport> line;
};

class Network : public testing::Test {
protected:
    /// Notes every message of those names as "name body-size delivery".
    void Watch(std::vector<std::string> names) {
        // The tap reads a packet as one byte of name length, the name, then the body. A 10-byte
        // packet starting with 5 and "spawn" is therefore noted with a body of 10 - 1 - 5 = 4
        // bytes.
        devices.Network().tap = [this, names](std::span<const uint8_t> packet, DeliveryMode mode) {
            const std::string name(packet.begin() + 1, packet.begin() + 1 + packet[0]);
            if (std::ranges::count(names, name) == 0) return;
            sent.push_back(
                engine::Format("{} {} {}", name, packet.size() - 1 - name.size(), int(mode)));
        };
    }
    std::vector<std::string> SentWithin(double seconds) {
        devices.Run(seconds);
        // Taking the list leaves it empty, so each call returns just what was sent since the
        // previous one.
        return std::exchange(sent, {});
    }
    Peer& JoinWithWorld(const std::string& user) {
        Peer& peer = game.Add();
        // World and character are set before JoinGame, so they are in place whenever the
        // connection asks for them.
        peer.world = user + "'s world";
        peer->SetConnectionData("ranger", true);
        peer->JoinGame(user, "127.0.0.1", game.port);
        return peer;
    }

    // Declared ahead of devices because the tap writes into it: members are destroyed in reverse
    // order, so the list outlives the network that may still call the tap. In the same way game
    // comes after devices, which it refers to.
    std::vector<std::string> sent;
    test::NetworkedDevices devices{{.delay = 0.05}};
    test::BareGame game{devices};
};

TEST_F(Network, AFailedStartSaysWhyAndLeavesItOffline) {
    const Peer& peer = game.Add();
    const auto squatter = engine::Local<engine::TransportMakers>().direct();
    squatter->port = 7700;
    squatter->StartServer();
    const engine::RelayRoom room;

    // Each start fails within the call itself: the first two because the squatter holds the port,
    // the third on an empty address, the last because the default room is not one that was
    // created.
    const std::pair<std::function<void()>, const char*> starts[] = {
        {[&] { peer->HostGame("Ann", 7700); }, "port 7700 is taken"},
        {[&] { peer->CreateGameServer(7700); }, "port 7700 is taken"},
        {[&] { peer->JoinGame("Ann", "", 7700); }, "Cannot join"},
        {[&] { peer->HostRelayGame("uuid", "Ann", &room); }, "did not create the room"},
    };
    peer->onConnect.Subscribe([] { ADD_FAILURE() << "connected"; });
    for (const auto& [start, reason] : starts) {
        start();
        EXPECT_TRUE(peer.device.log->Contains(reason));
        EXPECT_EQ(peer->State(), ClientState::Offline);
        EXPECT_EQ(peer->GetServerType(), ServerType::None);
        EXPECT_FALSE(peer->IsActive());
        // Without clearing, the first row's message would satisfy the second row, which expects
        // the same text.
        peer.device.log->Clear();
    }
    // A well-formed address with nobody listening is a different case: the join begins normally,
    // and the peer falls back to Offline only after the attempt runs out, within ten seconds.
    peer->JoinGame("Ann", "127.0.0.1", 1);
    EXPECT_TRUE(peer->IsConnecting());
    EXPECT_TRUE(devices.RunUntil([&] { return peer->State() == ClientState::Offline; }, 10));
}

TEST_F(Network, AWaitingServerTakesTheFirstWorldAndReloadsItsScene) {
    const Peer& server = game.Open(true);
    // From here the server waits for a client to bring the world instead of using one of its own.
    server->SetWorldReceived(false);

    // While an upload is awaited nobody else gets in, but a lost uploader must not lock the door.
    const Peer& quitter = JoinWithWorld("Quitter");
    ASSERT_TRUE(devices.RunUntil([&] { return server->CountClients() == 1; }));
    // Freezing the device as soon as the server counts it leaves the upload pending, and the
    // server goes on waiting for it.
    quitter.device.frozen = true;
    const Peer& early = game.Join("Early");
    devices.Run(1);
    EXPECT_EQ(early->State(), ClientState::Offline);
    devices.Kill(quitter.device);
    // The killed device sends no farewell that the test relies on; ten seconds give the server
    // time to give up on it and wait for another uploader.
    devices.Run(10);

    const Peer& ann = JoinWithWorld("Ann");
    ASSERT_TRUE(game.Settle());
    EXPECT_TRUE(ann->IsReady());
    // The world must already be stored when the scene loads, not merely arrive some time later,
    // hence a separate record of its value at load.
    EXPECT_EQ(server.world_at_load, "Ann's world");
    EXPECT_EQ(server->GetClient("Ann")->character, "ranger");

    const Peer& bob = JoinWithWorld("Bob");
    ASSERT_TRUE(game.Settle());
    // Once a world is accepted, later ones are ignored, whether they come through SendWorld from a
    // second client or as a plain "world" message from the first uploader.
    bob->SendWorld(kServerId);
    ann->Messaging().SendString("world", kServerId, "another", DeliveryMode::Reliable);
    devices.Run(1);
    EXPECT_EQ(server.world, "Ann's world");
    EXPECT_EQ(bob.world, "Ann's world");
}

TEST_F(Network, TheWorldAloneMayOutgrowAMegabyte) {
    Peer& host = game.Open();
    host.world.assign(kWorldMsgSize, 'w');
    const Peer& client = game.Join("Ann");
    ASSERT_TRUE(game.Settle());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two enormous strings.
    EXPECT_TRUE(client.world == host.world);

    NetProbe& avatar = *host.AvatarOf(host);
    // An oversized action throws to the caller before it runs anywhere: the host does not hear its
    // own trigger either.
    EXPECT_THROW(avatar.actions.Trigger(NetProbe::Act::Text, std::string(kMsgSize / 2, 'x')),
                 engine::BufferError);
    EXPECT_THAT(avatar.heard, IsEmpty());
}

TEST_F(Network, AClientsRequestsReachTheServersHooksAndAreAnsweredOnce) {
    Peer& server = game.Open(true);
    const Peer& client = game.Join("Ann");
    ASSERT_TRUE(game.Settle());
    std::vector<std::string> steps;
    server->onSaveRequest.Subscribe([&](uint64_t id, const std::string& file) {
        steps.push_back(engine::Format("{} saves {}", id, file));
    });
    server->onUpdateWorld.Subscribe(
        [&](uint64_t, engine::BufferReader& reader) { server.world = reader.ReadNarrowString(); });
    server->onSaveWorldLocal.Subscribe([&](uint64_t id, engine::BufferReader&) {
        // The server answers a single request twice. Both answers reach the event, but the
        // callback given to RequestLocalSave is used up by the first, which is why "saved" appears
        // once, between the two records.
        for (const int answer : {1, 2})
            NetworkMessaging::Get()->SendInt("save_local", id, answer, DeliveryMode::Reliable);
    });
    client->onSaveWorldLocal.Subscribe([&](uint64_t, engine::BufferReader& reader) {
        steps.push_back(engine::Format("record {}", reader.Read<int32_t>()));
    });

    // The empty file name leaves no step behind, while the accented one must come through the wire
    // unchanged.
    client->SaveWorld("");
    client->SaveWorld("café.world");
    client->RequestLocalSave([&] { steps.push_back("saved"); });
    client->Messaging().SendString("update_world", kServerId, "updated", DeliveryMode::Reliable);
    // Sent after the update over the same connection, so the world that comes back is already
    // "updated".
    client->RequestWorld([&] { steps.push_back("got " + client.world); });
    devices.Run(1);
    EXPECT_THAT(steps,
                ElementsAre("1 saves café.world", "record 1", "saved", "record 2", "got updated"));
}

TEST_F(Network, TheGameCanHoldAClientAtTheGate) {
    game.Open();
    const Peer& client = game.Join("Ann");
    bool open = false;
    client->checkSceneGate.Subscribe([&] { return open; });
    // Being ready is not enough: with the gate shut the client stays Connecting in its start
    // scene. Nothing signals the later change of the flag, so the gate has to be asked again while
    // waiting.
    client->checkReady.Subscribe([] { return true; });
    devices.Run(3);
    EXPECT_EQ(client->State(), ClientState::Connecting);
    EXPECT_EQ(engine::Scene::Current().Name(), "NetStart");
    open = true;
    EXPECT_TRUE(game.Settle());
}

TEST_F(Network, OfflineItHostsForItselfAlone) {
    const Peer& host = game.Add();
    host->online = false;
    // The assignment also tells the game which port to join, so Ann dials the right one and is
    // still turned away.
    host->HostGame("host", game.port = 7700);
    host->LoadScene("NetMeadow");
    const Peer& client = game.Join("Ann");
    ASSERT_TRUE(game.Settle());
    EXPECT_EQ(client->State(), ClientState::Offline);

    host->RestartScene();
    ASSERT_TRUE(game.Settle());
    NetProbe& avatar = *host.AvatarOf(host);
    // With no connection at all, an action for everyone runs locally, exactly once.
    avatar.actions.Trigger(NetProbe::Act::ToAll);
    EXPECT_THAT(avatar.heard, ElementsAre("all"));
    EXPECT_EQ(engine::Scene::Current().FindAll<TheNetwork>().size(), 1u) << "each scene brings one";
}

TEST_F(Network, RelayGamesRunOnTheDevicesRelayTransport) {
    // Subscribed before any peer is added, so each device gets its own relay maker as it starts.
    // That maker wraps the device's direct transport.
    devices.onStart.Subscribe([](test::Device&) {
        auto& makers = engine::Local<engine::TransportMakers>();
        makers.relay = [&makers] { return std::make_unique<PortRelay>(makers.direct()); };
    });
    const engine::RelayRoom room{
        .room_code = "ABCD", .relay_address = "127.0.0.1", .relay_port = 9};
    const engine::RelayRoom missing{.code = 404};
    const Peer& host = game.Add();
    const Peer& client = game.Add();
    host->HostRelayGame("1", "host", &room);
    host->LoadScene("NetMeadow");
    // A room carrying an error code is refused within the call, so the same client can try again
    // with a good room straight away.
    client->JoinRelayGame("2", "Ann", &missing);
    EXPECT_FALSE(client->IsActive());
    client->JoinRelayGame("2", "Ann", &room);
    ASSERT_TRUE(game.Settle());
    EXPECT_TRUE(client->IsReady());
    EXPECT_EQ(client->GetServerType(), ServerType::RelayServer);
    EXPECT_EQ(host->RoomCode(), "ABCD");

    host->Disconnect();
    EXPECT_EQ(host->RoomCode(), "");
    // Gives the client time to notice that the host has left before it takes over the same room,
    // and so the same port, as host.
    devices.Run(1);
    client->JoinRelayGameAsHost("2", "Ann", &room);
    EXPECT_TRUE(client->IsHost());
    EXPECT_EQ(client->GetClientUsername(0), "Ann");
}

TEST_F(Network, AHostHearsOnlyTheSendsThatListIt) {
    const Peer& host = game.Open();
    const Peer& client = game.Join("Ann");
    ASSERT_TRUE(game.Settle());
    std::string heard[2];
    // Peer 0 is the host and peer 1 is Ann; each notes the numbers it hears in order of arrival.
    for (const int i : {0, 1}) {
        game.peers[i]->Messaging().ListenMsg("note", [&heard, i](uint64_t, SerializedData& data) {
            heard[i] += std::to_string(data.Get<NetworkActionIntData>().value);
        });
    }
    constexpr DeliveryMode kMode = DeliveryMode::Reliable;
    // Four raw bytes holding the integer 4, which the listener reads just as it reads the value of
    // SendInt.
    engine::BufferWriter four(4, 4);
    four.Write(4);
    NetworkMessaging& messaging = host->Messaging();
    messaging.SendInt("note", 0, 1, kMode);
    messaging.SendInt("note", std::vector<uint64_t>{0, 1}, 2, kMode);
    messaging.SendObjectAll("note", NetworkActionIntData{3}, kMode);
    messaging.SendBufferAll("note", four, kMode);
    client->Messaging().SendInt("note", 0, 5, kMode);
    client->Messaging().SendObjectAll("note", NetworkActionIntData{6}, kMode);
    devices.Run(1);
    // The host misses 1, sent to itself alone, and 4, a buffer for all, but hears 2, whose list
    // names it, 3, an object for all, and 5 from the client. Ann hears the three that went out to
    // her. Her own 6 reaches nobody, since a client's send to all goes nowhere.
    EXPECT_EQ(heard[0], "235");
    EXPECT_EQ(heard[1], "234");
}

TEST_F(Network, SpawnsLeaveInBatchesAheadOfDespawns) {
    const Peer& host = game.Open();
    game.Join("Ann");
    ASSERT_TRUE(game.Settle());
    devices.Run(1);
    Watch({"spawn", "despawn"});
    // Destroyed before the crates are made, yet its despawn is expected last: spawns go first
    // whatever the order of the calls.
    host.Probe("Chest")->NetObject()->Destroy();
    for (int i = 0; i < 105; ++i) host.Spawn("net/crate");
    // A count of 4 bytes, then 56 for each spawn and 9 for each despawn.
    EXPECT_THAT(SentWithin(2.0 / 30), ElementsAre("spawn 2804 4", "spawn 2804 4"));
    // The 105 crates split into 50, 50 and 5. A full batch is 4 + 50 * 56 = 2804 bytes, the rest 4
    // + 5 * 56 = 284, and the single despawn 4 + 9 = 13. Full batches leave early with delivery 4;
    // the remainder and the despawn follow with delivery 3.
    EXPECT_THAT(SentWithin(1), ElementsAre("spawn 284 3", "despawn 13 3"));
}

// A client leaves the scene as soon as it hears of the change, so nothing may wait behind it.
TEST_F(Network, WhatIsQueuedLeavesAheadOfAChangeOfScene) {
    const Peer& host = game.Open();
    game.Join("Ann");
    ASSERT_TRUE(game.Settle());
    devices.Run(1);
    Watch({"spawn", "despawn", "#load"});
    host.Probe("Chest")->NetObject()->Destroy();
    for (int i = 0; i < 105; ++i) host.Spawn("net/crate");
    host->LoadScene("NetCave");
    // Read without running the devices, so everything queued must have gone out inside LoadScene
    // itself, with the load message behind it.
    EXPECT_THAT(std::exchange(sent, {}), ElementsAre("spawn 2804 4", "spawn 2804 4", "spawn 284 3",
                                                     "despawn 13 3", "#load 22 2"));
}

TEST_F(Network, ActionsAndTransformStatesHaveTheirSizesOnTheWire) {
    const Peer& host = game.Open();
    game.Join("Ann");
    ASSERT_TRUE(game.Settle());
    devices.Run(1);
    Watch({"action"});
    NetProbe& chest = *host.Probe("Chest");
    using enum NetProbe::Act;
    // An action without a value takes 14 bytes. The argument adds 4 for an int, 8 for an object,
    // 10 for a behaviour and 12 for a vector.
    chest.actions.Trigger(ToAll);
    chest.actions.Trigger(Int, 1);
    chest.actions.Trigger(Object, chest.NetObject());
    chest.actions.Trigger(Probe, &chest);
    chest.actions.Trigger(Vector, engine::Vec3{});
    EXPECT_THAT(SentWithin(1), ElementsAre("action 14 2", "action 18 2", "action 22 2",
                                           "action 24 2", "action 26 2"));

    // The header, then time, marks, two axes of position and three of scale; once more to close.
    chest.Object().SetPosition({2, 0, 1});
    EXPECT_THAT(SentWithin(1), ElementsAre("action 44 0", "action 44 0"));
    // A shift of 0.0005 and a turn of 0.005 are too small to count as movement, so nothing is
    // sent.
    chest.Object().SetPosition({2.0005f, 0, 1});
    chest.Object().SetRotation(engine::Quat::Yaw(-0.005f));
    EXPECT_THAT(SentWithin(1), IsEmpty());
    // The teleport goes out as an action with delivery 2, followed by two ordinary states. These
    // are 48 bytes rather than 44 because the height is now 5 instead of 0 and takes up another 4.
    chest.Require<SNetworkTransform>().Teleport({2, 5, 1}, {}, engine::Vec3::One());
    EXPECT_THAT(SentWithin(1), ElementsAre("action 60 2", "action 48 0", "action 48 0"));
}

TEST_F(Network, GeneratedObjectsAreFoundOnTheClientAndNotMadeTwice) {
    const auto generate = [](const std::string&) {
        // Host and client both generate from seed 5, so every draw made while instantiating is the
        // same on both sides. The previous generator is put back afterwards, leaving later draws
        // undisturbed.
        const engine::Random resume = std::exchange(engine::Rng(), engine::Random(5));
        const auto& shrub = engine::Load<engine::ObjectTemplate>("net/shrub");
        for (int i = 0; i < 10'000; ++i) {
            // A grid of 100 by 100 shrubs, 5 apart. For i = 205 the column is 5 and the row 2,
            // which gives x = 25 - 250 = -225 and z = 10 - 250 = -240.
            const engine::Vec3 position{i % 100 * 5.f - 250, 0, i / 100 * 5.f - 250};
            engine::Instantiate(shrub, position).Require<SNetworkObject>().MarkAsSceneObject();
        }
        engine::Rng() = resume;
    };
    const Peer& host = game.Open();
    host->onAfterChangeScene.Subscribe(generate);
    const Peer& client = game.Join("Ann");
    client->onAfterChangeScene.Subscribe(generate);

    devices.Run(1.5);
    // Only a few dozen of the 10,000 are spawned, and the client agrees on the number.
    EXPECT_THAT(host.CountSpawned(), testing::AllOf(testing::Gt(40), testing::Lt(70)));
    const int objects = SNetworkObject::GetAll().Count();
    EXPECT_EQ(client.CountSpawned(), host.CountSpawned());
    // Equal totals show that spawning matched the client's own generated shrubs; a second copy of
    // any would raise its count.
    EXPECT_EQ(client.device([] { return SNetworkObject::GetAll().Count(); }), objects);
}

/// The visibility pass looks only near the players, but must decide as if it measured the
/// distance from every object to every player.
TEST_F(Network, CullingDecidesForEveryObjectAsIfItMeasuredThemAll) {
    const Peer& host = game.Open();
    ASSERT_TRUE(game.Settle());
    // The static calls below, such as NewObject and GetAll, name no device, so the host's is
    // selected first, and again after each run.
    host.device.Use();

    engine::Random random(11);
    const auto anywhere = [&](float side) {
        return engine::Vec3{random.Range(-side, side), random.Range(-2.f, 2.f),
                            random.Range(-side, side)};
    };
    // Includes the awkward values: 0 and nan can never exceed a distance, and 999 and 1000 lie on
    // either side of the cap used in the expectation below.
    const float ranges[] = {0, 5, 20, 38, 40, 55.5f, 70, 250, 999, 1000, std::nanf("")};
    const auto make_shrub = [&](engine::Vec3 position) {
        auto& optimizer = host.Spawn("net/shrub", position).Require<SNetworkOptimizer>();
        optimizer.active_range = ranges[random.Range(0, static_cast<int>(std::size(ranges)))];
        optimizer.turn_off_gameobject = random.Range(0, 4) == 0;
    };
    for (int i = 0; i < 3000; ++i) make_shrub(anywhere(600));
    // Positions no grid or distance sum handles comfortably: one extremely far away, one that is
    // not a number.
    make_shrub({2e6f, 0, 0});
    make_shrub({std::nanf(""), 0, 0});

    std::vector<engine::SceneObject*> walkers;
    for (int i = 0; i < 4; ++i) {
        walkers.push_back(&engine::NewObject("Walker"));
        walkers.back()->Add<SNetworkPlayer>();
    }
    const auto all = [] { return SNetworkOptimizer::GetAll().FindAll(); };

    for (int round = 0; round < 40; ++round) {
        for (engine::SceneObject* walker : walkers) {
            // Round 20 sends the walkers 700,000 units out, far from the shrubs; the first is then
            // placed again beside the marked object.
            walker->SetPosition(round == 20 ? engine::Vec3{7e5f, 0, 0} : anywhere(650));
        }
        const std::vector<SNetworkOptimizer*> optimizers = all();
        // One player exactly at the range of an object, which does not keep it on.
        SNetworkOptimizer& marked = *optimizers[random.Range(0, 3000)];
        walkers[0]->SetPosition(marked.GetPos() + engine::Vec3{marked.active_range, 0, 0});
        for (int i = 0; i < 60; ++i) {
            SNetworkOptimizer& picked = *optimizers[random.Range(0, 3000)];
            if (i < 20) {
                picked.Object().SetPosition(anywhere(600));
            } else if (i < 30) {
                picked.SetEnabled(!picked.IsEnabled());
            } else if (i < 35) {
                picked.Object().Destroy();
            } else if (i < 40) {
                make_shrub(anywhere(600));
            }
        }
        // A disabled optimizer must keep whatever state it had, so that state is noted before the
        // pass gets a chance to run.
        std::map<const SNetworkOptimizer*, bool> frozen;
        for (SNetworkOptimizer* optimizer : all()) {
            if (!optimizer->IsEnabled()) frozen[optimizer] = optimizer->IsActive();
        }

        devices.Run(0.6);
        host.device.Use();
        int on = 0;
        for (SNetworkOptimizer* optimizer : all()) {
            // Distances are capped at 999. With nobody nearer, range 1000 still keeps its object
            // on, as 999 < 1000, while range 999 does not. A nan distance never replaces the
            // current minimum, because std::min compares it as not smaller.
            float nearest = 999 * 999;
            for (const SNetworkPlayer& player : SNetworkPlayer::GetAll())
                nearest = std::min(nearest, (player.GetPos() - optimizer->GetPos()).SqrLength());
            const bool expected = frozen.contains(optimizer)
                                      ? frozen[optimizer]
                                      : std::sqrt(nearest) < optimizer->active_range;
            ASSERT_EQ(optimizer->IsActive(), expected)
                << "round " << round << ", range " << optimizer->active_range << " at "
                << optimizer->GetPos().x << ", " << optimizer->GetPos().z;
            // Being spawned on the network must go along with being active, in both directions.
            ASSERT_EQ(optimizer->NetObject()->IsSpawned(), optimizer->IsActive());
            on += optimizer->IsActive();
        }
        // Guards against a vacuous pass, where everything being off would agree with the
        // expectation. With the walkers gone in round 20, one active object is enough.
        EXPECT_GT(on, round == 20 ? 0 : 200) << "round " << round;
    }
}

// However far the players are, a range beyond the farthest player that counts keeps its object on.
TEST_F(Network, CullingKeepsOnWhatReachesBeyondEveryPlayer) {
    const Peer& host = game.Open();
    ASSERT_TRUE(game.Settle());
    host.device.Use();
    engine::NewObject("Walker").Add<SNetworkPlayer>();
    // Confirms that every player is near the origin, so the shrub at 1500 is beyond the cap of 999
    // from all of them.
    for (const SNetworkPlayer& player : SNetworkPlayer::GetAll()) {
        ASSERT_LT(player.GetPos().SqrLength(), 10 * 10);
    }
    auto& optimizer = host.Spawn("net/shrub", {1500, 0, 0}).Require<SNetworkOptimizer>();
    optimizer.active_range = 5000;
    devices.Run(0.6);
    host.device.Use();
    // Switched off by hand so that the next pass has to turn it back on; otherwise a pass that
    // skips distant objects would go unnoticed.
    optimizer.SetActive(false);

    devices.Run(0.6);
    host.device.Use();
    EXPECT_TRUE(optimizer.IsActive());
    EXPECT_TRUE(optimizer.NetObject()->IsSpawned());
}

TEST_F(Network, BehavioursAreNumberedDepthFirstButNotOnChildrenThatAreOff) {
    game.Add().device.WriteAsset("tree", R"({
        "components": {"NetProbe": {}, "SNetworkObject": {"network_id": 5}, "NetProbe#2": {}},
        "children": {"Off": {"active": false, "components": {"NetProbe": {}}},
                     "On": {"components": {"NetProbe": {}}}}})");
    const auto& tree = engine::Load<engine::ObjectTemplate>("tree");
    const engine::SceneObject& copy = engine::Instantiate(tree);
    const auto& object = copy.Require<SNetworkObject>();
    const auto probes = copy.FindAllInChildren<NetProbe>();
    ASSERT_EQ(probes.size(), 3u);
    // The root's two probes are 0 and 1 and the one on the child that is on is 2. The child that
    // is off takes no number, so 3 finds nothing.
    for (uint16_t id = 0; id < 3; ++id) EXPECT_EQ(object.GetBehaviour(id), probes[id]);
    EXPECT_EQ(object.GetBehaviour(3), nullptr);
    // Copies of one template get different ids, even though the template itself states one.
    EXPECT_NE(object.NetworkId(), engine::Instantiate(tree).Require<SNetworkObject>().NetworkId());

    // Without a network object on it, a behaviour keeps id 0 and the problem is logged rather than
    // thrown.
    EXPECT_EQ(engine::NewObject("Stray").Add<NetProbe>().NetworkId(), 0u);
    EXPECT_TRUE(game.peers[0].device.log->Contains("Stray should have a SNetworkObject"));
}

TEST_F(Network, TemplatesWithTheEnginesOwnObjectGetAnInstanceHandler) {
    const Peer& peer = game.Add();
    peer.device.WriteAsset("plain", R"({"components": {"NetworkObject": {}}})");
    const auto& plain = engine::Load<engine::ObjectTemplate>("plain");
    const engine::PrefabHandlers& handlers = peer->GetNetworkManager().prefab_handlers;
    peer->RegisterPrefab(&plain);
    const engine::Ref object = handlers.Find(plain)->Instantiate(2, {1, 2, 3}, {});
    EXPECT_EQ(object->Position(), (engine::Vec3{1, 2, 3}));
    EXPECT_FALSE(peer->HasAuthority(*object));
    // Destruction takes effect at the next step, after which the reference tests as empty.
    handlers.Find(plain)->Destroy(*object);
    devices.Step();
    EXPECT_FALSE(object);
    peer->UnRegisterPrefab(&plain);
    EXPECT_EQ(handlers.Find(plain), nullptr);
}

TEST_F(Network, TimersRunLaterAndEndWithTheirScene) {
    const Peer& host = game.Open();
    ASSERT_TRUE(game.Settle());
    const engine::Ref crate = *host.Spawn("net/crate").NetObject();
    std::string calls;
    crate->Destroy(0.5f);
    TimeTool::WaitFor(0, [&] { calls += "soon "; });
    TimeTool::WaitFor(5, [&] { calls += "never "; });
    TimeTool::WaitUntil([&] { return !crate; }, [&] { calls += "gone "; });
    // Stopped before its first turn, so it never adds its word, although its wait was zero.
    TimeTool::StopCoroutine(
        TimeTool::StartCoroutine(TimeTool::WaitForRun(0, [&] { calls += "stopped "; })));
    // Even a wait of zero does not call back inside WaitFor.
    EXPECT_EQ(calls, "");
    devices.Run(0.4);
    EXPECT_EQ(calls, "soon ");
    // Now 0.6 seconds in, past the crate's end at 0.5, so the WaitUntil condition holds and "gone"
    // is added.
    devices.Run(0.2);
    host->RestartScene();
    // Runs well past the five-second mark: the pending timer went with the old scene and must not
    // fire in the new one, where fresh timers still work.
    devices.Run(6);
    TimeTool::WaitFor(0, [&] { calls += "anew"; });
    devices.Step(2);
    EXPECT_EQ(calls, "soon gone anew");
}

}  // namespace
}  // namespace Tarnwire
