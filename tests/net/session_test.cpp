/*
 * Runs a server and three clients as simulated devices in one process and checks what each of them
 * ends up with, once with a playing host and once with a dedicated server. Most tests act on one
 * peer, let time pass with Quiet so that resends can finish, and then compare the peers' copies of
 * the same object. Which device is in use decides whose scene and objects a call touches, so code
 * that acts on the server directly selects its device first. Objects are matched between peers by
 * network id, or by name if the scene holds them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "net/objects/s_network_optimizer.h"
#include "net/objects/s_network_transform.h"
#include "support/bare_game.h"

namespace Tarnwire {
namespace {

using engine::Vec3;
using test::NetProbe;
using test::Peer;
using testing::ElementsAre;
using testing::IsEmpty;
using Act = NetProbe::Act;

/// A host or a dedicated server with three clients, on a bad connection.
class Session : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { ASSERT_TRUE(game.Settle()); }

    // Waits until the attempt has ended either way; a peer that is then offline was turned away.
    bool IsRefused(const Peer& peer) {
        EXPECT_TRUE(devices.RunUntil([&] { return !peer->IsConnecting(); }));
        return peer->State() == ClientState::Offline;
    }
    /// Long enough for any run of resends.
    void Quiet() { devices.Run(3); }

    // The members below are initialised in this order, and each needs the ones above it: the mode,
    // the devices, the game, the open server, and then the clients that join it.
    const bool dedicated = GetParam();
    test::NetworkedDevices devices{test::kBadLink};
    test::BareGame game{devices};
    Peer& server = game.Open(dedicated);
    Peer& ann = game.Join("Ann");
    Peer& bob = game.Join("Bob");
    Peer& zoe = game.Join("Zoë");
    const std::vector<const Peer*> clients{&ann, &bob, &zoe};
    // The order matters to the tests that go by position: the server comes first, then Ann.
    const std::vector<const Peer*> everyone{&server, &ann, &bob, &zoe};
};

INSTANTIATE_TEST_SUITE_P(Net, Session, testing::Bool(),
                         [](const auto& info) { return info.param ? "Dedicated" : "Host"; });

TEST_P(Session, ClientsBecomeReadyWithTheWorldTheSceneAndAnAvatar) {
    // A host is a client of itself, with player id 0, and so counts as a fourth; a dedicated
    // server has no player and reports -1.
    EXPECT_EQ(server->CountClients(), dedicated ? 3 : 4);
    EXPECT_EQ(server->PlayerID(), dedicated ? -1 : 0);
    EXPECT_EQ(server.device.log->Count("Spawn All on client:"), 3);
    for (const Peer* client : clients) {
        const uint64_t id = (*client)->ClientID();
        const std::string name = (*client)->Username();
        // All three join at once over a bad link, so which of them gets which id is not fixed.
        EXPECT_THAT(id, testing::AnyOf(1, 2, 3));
        EXPECT_EQ((*client)->PlayerID(), static_cast<int>(id));
        EXPECT_EQ(client->world_at_load, "the server's world") << "the scene came before the world";
        EXPECT_EQ(server->GetClientState(id), ClientState::Ready);
        EXPECT_EQ(server->GetClientUsername(id), name);

        const NetProbe& avatar = *ann.AvatarOf(*client);
        // The avatars are looked up among Ann's copies, so she owns just one of the three.
        EXPECT_EQ(avatar.IsOwner(), client == &ann);
        EXPECT_EQ(avatar.Position(), (Vec3{3, 0, 4}));
        EXPECT_EQ(avatar.NetObject()->GetExtraData<PlayerSpawnData>()->username, name);
        EXPECT_EQ(engine::Scene::Current().Name(), "NetMeadow");
    }
}

TEST_P(Session, RefusesWhomItMustSaysWhyAndGivesOutTheLowestFreeId) {
    server->checkApproval.Subscribe([](uint64_t, const std::string& user) {
        return user == "Banned" ? Refusal::Closed : Refusal::None;
    });
    const auto refusal_of = [&](const std::string& user) {
        const Peer& peer = game.Join(user);
        EXPECT_TRUE(IsRefused(peer)) << user;
        return peer->TurnedAwayFor();
    };
    EXPECT_EQ(refusal_of(""), Refusal::BadName);
    EXPECT_EQ(refusal_of("Ann"), Refusal::NameInPlay);
    EXPECT_EQ(refusal_of("Banned"), Refusal::Closed);
    EXPECT_EQ(refusal_of(std::string(5000, 'w')), Refusal::Oversized);

    // There is room for five, and a host takes one place itself.
    EXPECT_FALSE(IsRefused(game.Join("Dan")));
    // With a host, Dan takes the fifth place and Eve is refused. On a dedicated server Dan is the
    // fourth and Eve the fifth, so that Fay finds it full in both modes.
    EXPECT_EQ(IsRefused(game.Join("Eve")), !dedicated);
    EXPECT_EQ(refusal_of("Fay"), Refusal::Full);

    // Both ids are noted while Ann is still connected, to look for what she leaves behind.
    const uint64_t freed = ann->ClientID();
    const uint64_t avatar = bob.AvatarOf(ann)->NetworkId();
    ann->Disconnect();
    Quiet();
    EXPECT_FALSE(server->HasClient(freed));
    EXPECT_EQ(bob.Spawned(avatar), nullptr);

    ann->JoinGame("Ann", "127.0.0.1", game.port);
    ASSERT_TRUE(game.Settle());
    // Bob, Zoë and Dan still hold their ids, so the one that Ann gave up is the lowest free one
    // again.
    EXPECT_EQ(ann->ClientID(), freed);
}

TEST_P(Session, ASilentPeerIsDroppedAndSoIsALostServer) {
    const uint64_t id = zoe->ClientID();
    // A killed device says no goodbye; the server has to conclude from the silence that the client
    // is gone.
    devices.Kill(zoe.device);
    EXPECT_TRUE(devices.RunUntil([&] { return !server->HasClient(id); }, 10));

    int disconnects = 0;
    ann->onDisconnect.Subscribe([&] { ++disconnects; });
    devices.Kill(server.device);
    devices.Run(10);
    // The loss is reported once, however long the client goes on running without its server.
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(ann->State(), ClientState::Offline);
    EXPECT_EQ(ann->PlayerID(), -1);
}

TEST_P(Session, EveryoneFollowsSceneChangesAndGetsOneNewAvatar) {
    const auto expect_everyone_in = [&](const std::string& scene) {
        Quiet();
        ASSERT_TRUE(game.Settle());
        for (const Peer* peer : everyone) {
            EXPECT_TRUE(peer->Probe("Chest")->IsSpawned());
            EXPECT_EQ(engine::Scene::Current().Name(), scene);
            EXPECT_EQ(SNetworkPlayer::GetAll().Count(), dedicated ? 3 : 4);
        }
    };
    std::vector<std::string> steps;
    ann->onBeforeChangeScene.Subscribe(
        [&](const std::string& scene) { steps.push_back("to " + scene); });
    ann->onAfterChangeScene.Subscribe(
        [&](const std::string& scene) { steps.push_back("in " + scene); });
    ann->onReady.Subscribe([&] { steps.push_back("ready"); });

    server->LoadScene("NetMeadow");  // is open already
    server->LoadScene("Nowhere");
    EXPECT_TRUE(server.device.log->Contains("Nowhere"));
    EXPECT_TRUE(server->IsReady());
    server->LoadScene("NetCave");
    expect_everyone_in("NetCave");
    // Three scenes were asked for, yet Ann hears of one change: the scene already open and the
    // unknown one must not reach the clients.
    EXPECT_THAT(steps, ElementsAre("to NetCave", "in NetCave", "ready"));

    // Changes that follow each other faster than the clients can answer, with a joiner among them.
    Peer& dan = game.Join("Dan");
    // The first pass restarts NetCave and the second loads NetMeadow; later passes restart
    // NetMeadow or ask for it again, so that is where everyone must end.
    for (int i = 0; i < 6; ++i) {
        i % 2 ? server->LoadScene("NetMeadow") : server->RestartScene();
        devices.Run(0.15);
    }
    ASSERT_TRUE(game.Settle());
    // Dan has to leave first, because the check counts on the avatars of the original players
    // alone.
    dan->Disconnect();
    expect_everyone_in("NetMeadow");
}

TEST_P(Session, ALateJoinerCatchesUpWhileObjectsComeAndGo) {
    std::vector<engine::Ref<NetProbe>> crates;
    for (int i = 0; i < 300; ++i) crates.emplace_back(server.Spawn("net/crate", {float(i), 1, 2}));
    // Crate 7 lies outside the range that is destroyed below, so it can be examined on the late
    // client at the end.
    crates[7]->NetObject()->SetExtraData("Größe 七");
    Quiet();

    const Peer& late = game.Join("Late");
    for (int i = 100; i < 200; ++i) {
        // Selected anew in every pass, since stepping the devices in between runs the others too.
        server.device.Use();
        crates[i]->NetObject()->Destroy();
        // Each destroyed crate is replaced by a new one, so the total stays above 300 while the
        // joiner is still being told of the old ones.
        server.Spawn("net/crate");
        devices.Step(2);
    }
    Quiet();

    const int expected = server.CountSpawned();
    EXPECT_GT(expected, 300);
    // std::as_const gives both pointers the same type, without which the braced list would not
    // compile.
    for (const Peer* client : {&std::as_const(ann), &late})
        EXPECT_EQ(client->CountSpawned(), expected);
    const NetProbe* copy = late.Spawned(crates[7]->NetworkId());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Position(), (Vec3{7, 1, 2}));
    EXPECT_EQ(copy->NetObject()->GetExtraString(), "Größe 七");
    // The crate must have been spawned once, and not again by the traffic that went on during the
    // join.
    EXPECT_EQ(copy->spawns, 1);
}

TEST_P(Session, ObjectsRunOnlyNearAPlayer) {
    const auto expect_far_ones = [&](bool on) {
        Quiet();
        // Bob alone walks, yet every peer must see the change: one player in range is enough to
        // keep an object on for all.
        for (const Peer* peer : everyone) {
            EXPECT_TRUE(peer->Probe("NearShrub")->IsSpawned());
            const NetProbe& shrub = *peer->Probe("FarShrub");
            EXPECT_EQ(shrub.IsSpawned(), on);
            EXPECT_EQ(shrub.IsEnabled(), on);
            // The two far objects are culled differently. The shrub's probe is disabled while its
            // collider keeps running; the tree's whole object becomes inactive.
            EXPECT_TRUE(shrub.Object().Components().back()->IsRunning()) << "its collider";
            EXPECT_EQ(peer->Probe("FarTree")->IsSpawned(), on);
            EXPECT_EQ(peer->Probe("FarTree")->Object().IsActive(), on);
        }
    };
    engine::SceneObject& walker = server.AvatarOf(bob)->Object();
    expect_far_ones(false);
    // It was out of range from the start, so Ann must not have spawned it even briefly.
    EXPECT_EQ(ann.Probe("FarShrub")->spawns, 0);

    walker.SetPosition({90, 0, 0});
    expect_far_ones(true);
    EXPECT_FLOAT_EQ(server.Probe("FarShrub")->NetObject()->GetRangePercent(), 0.5f);

    walker.SetPosition({80, 0, 0});  // exactly at the range
    // A distance equal to the range counts as outside.
    expect_far_ones(false);
    walker.SetPosition({90, 0, 0});
    expect_far_ones(true);
    // One spawn for each of Bob's two visits.
    EXPECT_EQ(ann.Probe("FarShrub")->spawns, 2);
}

TEST_P(Session, AnObjectDespawnedAndSpawnedAgainWithinATickStaysSpawned) {
    SNetworkObject& crate = *server.Spawn("net/crate").NetObject();
    Quiet();
    server.device.Use();
    // The clients must end with the later of the two changes; were the despawn applied last, the
    // crate would be missing for good.
    crate.Despawn(false);
    crate.Spawn();
    Quiet();
    for (const Peer* client : clients) EXPECT_NE(client->Spawned(crate.NetworkId()), nullptr);
}

TEST_P(Session, NoClientKeepsWhatWasDestroyedWhileCulledOrWhileItJoined) {
    SNetworkObject& dropped = *server.Spawn("net/shrub").NetObject();
    Quiet();
    const engine::Ref<NetProbe> copy = ann.Spawned(dropped.NetworkId());
    dropped.Object().SetPosition({500, 0, 0});
    Quiet();
    // Out of range, the object is only culled and Ann's copy still exists. That copy is what the
    // destruction has to reach.
    ASSERT_TRUE(copy);
    server.device([&] { dropped.Destroy(); });

    const Peer& late = game.Join("Late");
    bool may_load = false;
    // The gate holds the joiner between receiving the world and loading the scene. NearShrub is
    // destroyed in that gap, so the scene brings it along and the client has to remove it.
    late->checkSceneGate.Subscribe([&] { return may_load; });
    ASSERT_TRUE(devices.RunUntil([&] { return late->HasWorld(); }));
    server.Probe("NearShrub")->NetObject()->Destroy();
    Quiet();
    may_load = true;
    ASSERT_TRUE(game.Settle());
    Quiet();
    EXPECT_FALSE(copy);
    EXPECT_EQ(late.Probe("NearShrub"), nullptr);
    // Only what was destroyed may go: a shrub that is merely culled stays in the scene.
    EXPECT_NE(late.Probe("FarShrub"), nullptr);
}

TEST_P(Session, TransformsGlideBehindTheServerAndTeleportsJump) {
    engine::SceneObject& chest = server.Probe("Chest")->Object();
    const engine::SceneObject& seen = ann.Probe("Chest")->Object();
    Quiet();

    constexpr float kSpeed = 3;
    int frames_moving = 0;
    for (int frame = 0; frame < 180; ++frame) {
        server.device.Use();
        // The chest moves 0.05 a frame, or 9 in all. The copy may trail by at most 1.2, which is
        // 0.4 s at this speed, and may neither overtake nor turn back.
        chest.SetPosition(chest.Position() + Vec3{kSpeed / 60, 0, 0});
        chest.SetRotation(engine::Quat::Yaw(float(frame)));
        const float before = seen.Position().x;
        devices.Step();
        ASSERT_GE(seen.Position().x, before) << "went backwards";
        ASSERT_LE(seen.Position().x, chest.Position().x) << "ran ahead";
        ASSERT_GT(seen.Position().x, chest.Position().x - kSpeed * 0.4f) << "fell behind";
        frames_moving += seen.Position().x > before;
    }
    // Without interpolation the copy would move in about 90 of the 180 frames.
    EXPECT_GT(frames_moving, 140) << "states come only every other frame; the rest is interpolated";
    Quiet();
    EXPECT_LT(Distance(seen.Position(), chest.Position()), 0.002f);
    EXPECT_LT(Angle(seen.Rotation(), chest.Rotation()), 0.1f);

    // The height has been 0 so far, and so has never travelled.
    const Vec3 from = seen.Position();
    const Vec3 to{50, 9, -20};
    devices.Conditions() = {.delay = 0.1};  // or the next refresh may get there first, and glide
    server.device.Use();
    chest.Require<SNetworkTransform>().Teleport(to, {}, {2, 2, 2});
    ASSERT_TRUE(devices.RunUntil([&] { return seen.Position() != from; }));
    // The very first change seen must already be the target; any position in between would mean a
    // glide.
    EXPECT_EQ(seen.Position(), to);
    Quiet();
    // Asked again after the quiet, in case an older state pulls the copy back.
    EXPECT_EQ(seen.Position(), to);
    EXPECT_EQ(seen.LocalScale(), (Vec3{2, 2, 2}));
}

TEST_P(Session, AnActionRunsWhereItsTargetAndItsSenderSay) {
    struct Case {
        const Peer& sender;
        Act act;
        // For example, "1011" for Ann's ToServer means that it runs on the server, Bob and Zoë but
        // not on Ann herself. Bob does not own the object, so whatever he triggers runs on his own
        // device at most.
        std::string runs;  ///< how often on the server, on Ann who owns the object, on Bob, on Zoë
    };
    const Case cases[] = {
        {server, Act::ToAll, "1111"},    {server, Act::ToClients, "0111"},
        {server, Act::ToServer, "1000"}, {ann, Act::ToAll, "1111"},
        {ann, Act::ToClients, "0100"},   {ann, Act::ToServer, "1011"},
        {bob, Act::ToAll, "0010"},       {bob, Act::ToClients, "0010"},
        {bob, Act::ToServer, "0000"},
    };
    for (const auto& [sender, act, expected] : cases) {
        sender.AvatarOf(ann)->actions.Trigger(act);
        Quiet();
        // TakeHeard also empties each list, so every case counts from zero.
        std::string runs;
        for (const Peer* peer : everyone)
            runs += std::to_string(peer->AvatarOf(ann)->TakeHeard().size());
        EXPECT_EQ(runs, expected) << sender.device.name << ", act " << static_cast<int>(act);
    }
}

TEST_P(Session, EveryKindOfPayloadArrivesInOrder) {
    Quiet();
    NetProbe& chest = *ann.Probe("Chest");
    // The far shrub is not spawned, so a reference to it cannot be sent and the trigger below is
    // dropped whole.
    NetProbe& culled = *ann.Probe("FarShrub");
    NetworkActionHandler& actions = ann.AvatarOf(ann)->actions;
    actions.Trigger(Act::Int, -7);
    actions.Trigger(Act::Float, 1.5f);
    actions.Trigger(Act::Text, "é𝄞");
    actions.Trigger(Act::Vector, Vec3{1, 2, 3});
    actions.Trigger(Act::Object, chest.NetObject());
    actions.Trigger(Act::Probe, &chest);
    // A component of another type than the action expects arrives as "none", just like the null
    // object after it; the action itself still runs.
    actions.Trigger(Act::Probe, chest.Find<SNetworkTransform>());
    actions.Trigger(Act::Object, static_cast<SNetworkObject*>(nullptr));
    actions.Trigger(Act::Record, PlayerSpawnData{1, "record"});
    // None of these does anything.
    actions.Trigger(Act::Float, 1);
    actions.Trigger("never registered");
    actions.Trigger(Act::Probe, &culled);
    actions.Trigger(Act::Vector, Vec3{0, NAN, 0});
    actions.Trigger(Act::Record, std::shared_ptr<PlayerSpawnData>());
    actions.Refresh(Act::Refresh, PlayerSpawnData{1, "from a client"});
    Quiet();
    for (const Peer* peer : everyone) {
        EXPECT_THAT(
            peer->AvatarOf(ann)->TakeHeard(),
            ElementsAre("-7", "1.5", "é𝄞", "1 2 3", "Chest", "Chest", "none", "none", "record"));
    }
}

TEST_P(Session, RefreshesComeFromTheServerAlone) {
    const PlayerSpawnData record{1, "state"};
    const auto forged = [&](engine::BufferWriter& writer) { engine::WriteRecord(writer, record); };
    // Refresh does nothing on a client, so the message is sent by hand to get as far as the
    // server, which has to refuse it.
    ann.AvatarOf(ann)->actions.SendActionServer(Act::Refresh, forged, DeliveryMode::Reliable);
    server.AvatarOf(ann)->actions.Refresh(Act::Refresh, record);
    Quiet();
    // The server does not hear its own refresh either, so its list stays empty on both counts.
    EXPECT_THAT(server.AvatarOf(ann)->heard, IsEmpty());
    for (const Peer* client : clients)
        EXPECT_THAT(client->AvatarOf(ann)->heard, ElementsAre("state"));
}

TEST_P(Session, AHandlerWithoutComponentHearsTheServerUntilTheSceneEnds) {
    std::vector<int> heard[2];
    NetworkActionHandler handlers[2];
    for (const int i : {0, 1}) {
        everyone[i]->device.Use();
        // The handler is registered while its device is in use, which ties it to that peer: index
        // 0 to the server and index 1 to Ann.
        handlers[i].RegisterInt("clock", [&heard, i](int value) { heard[i].push_back(value); });
    }
    ann.device([&] { handlers[1].Trigger("clock", 1); });
    server.device([&] { handlers[0].Trigger("clock", 2); });
    Quiet();
    // The restart ends both registrations, so the 3 is heard nowhere.
    server->RestartScene();
    Quiet();
    server.device([&] { handlers[0].Trigger("clock", 3); });
    Quiet();
    EXPECT_THAT(heard[0], ElementsAre(2));
    // Ann's own trigger stays on her device, while the server's reaches both.
    EXPECT_THAT(heard[1], ElementsAre(1, 2));
}

TEST_P(Session, AnActionMayDestroyItsOwnObject) {
    const uint64_t id = server.Spawn("net/crate").NetworkId();
    Quiet();
    const engine::Ref<NetProbe> copy = ann.Spawned(id);
    ASSERT_TRUE(copy);
    NetProbe& crate = *server.Spawned(id);
    crate.actions.Trigger(Act::Vanish);
    // The crate is still read after its action has destroyed it, so the destruction must not free
    // the object at once. The Spawn that follows must not bring it back.
    EXPECT_THAT(crate.heard, ElementsAre("vanished"));
    crate.NetObject()->Spawn();
    EXPECT_FALSE(crate.IsSpawned());
    Quiet();
    EXPECT_FALSE(copy);
}

TEST_P(Session, GoesOnForTheOthersWhateverARogueSends) {
    // The seed is fixed, so every run sends the same bytes.
    engine::Random random(7);
    std::vector<uint8_t> script;
    for (int step = 0; step < 4000; ++step) {
        const int length = random.Range(0, 70);
        // Each step is a random byte, a length and that many bytes of content.
        script.insert(script.end(), {uint8_t(random.Next()), uint8_t(length)});
        // Mostly small numbers, so that counts, ids and delivery modes often make sense.
        for (int i = 0; i < length; ++i)
            script.push_back(random.Value() < 0.6f ? 0 : random.Range(0, i < 6 ? 12 : 256));
    }
    zoe.device.log->AllowErrors();
    test::PlayHostileScript(script, devices, game, zoe);
    // Shows that broken messages did arrive and were dropped; otherwise the rest would prove
    // nothing.
    EXPECT_GT(server.device.log->Count("Dropped a network message"), 0);

    Quiet();
    // Both an action and a new object must still get through to Bob.
    ann.AvatarOf(ann)->actions.Trigger(Act::Int, 42);
    const uint64_t crate = server.Spawn("net/crate").NetworkId();
    Quiet();
    EXPECT_THAT(bob.AvatarOf(ann)->heard, ElementsAre("42"));
    EXPECT_NE(bob.Spawned(crate), nullptr);
}

}  // namespace
}  // namespace Tarnwire
