/*
 * Drives the relay, its rooms and the client side of both with real sockets, from a bare
 * switchboard up to whole network games. A room is first created over the service, then its host
 * connects to the relay with the room's key, and after that guests can find and join it. The
 * fixtures work by polling: nothing moves unless a test steps its devices or serves its peers, so
 * waits take a condition and keep the traffic going until it holds. Switchboard tests skip the
 * network and compare notes of what each message caused. The last fixtures run relays of their
 * own, one in process with a small memory limit and one as a separate program, to check how
 * floods, silent peers and many connections from one address are shared out.
 */
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <deque>
#include <thread>

#include "frontend/lobby/room_trouble.h"
#include "frontend/network/the_network_thistlewake.h"
#include "services/account.h"
#include "services/relay/relay_server.h"
#include "services/relay/relay_transport.h"
#include "services/relay/switchboard.h"
#include "services/rooms/room_client.h"
#include "services/service_settings.h"
#include "support/bare_game.h"
#include "support/own_network.h"
#include "support/relay_peer.h"
#include "support/services.h"
#include "support/wire_peer.h"

namespace services {
namespace {

using engine::DeliveryMode;
using Kind = engine::TransportEvent::Kind;
using testing::ElementsAre;

/// A device with a bare relay transport, and all that it has been told.
struct End {
    void Poll() {
        // Flushing comes first so that what the test has just sent leaves in this step. The loop
        // then takes events until none is left, and they stay in `events` for the whole test,
        // which lets tests look at the first, the last or a count.
        transport.Flush();
        while (auto event = transport.Poll()) events.push_back(std::move(*event));
    }
    int Count(Kind kind) const {
        return std::ranges::count(events, kind, &engine::TransportEvent::kind);
    }

    // Only a reference: the fixture's devices own it, so they must outlive the End.
    test::Device& device;
    RelayTransport transport = {};
    std::vector<engine::TransportEvent> events = {};
};

// Keeps the devices, the services and the bare transports of one test. Game peers made by a
// BareGame are not in `ends`; they use the same devices and are waited for with the same Until.
class Relay : public testing::Test {
protected:
    Relay() {
        // Each step of the devices polls each End through its own device. Waiting with Until or
        // Await is therefore what delivers a transport's events; a test that only looks at
        // `events` without stepping sees nothing new.
        devices.onStep.Subscribe([this] {
            for (End& end : ends) end.device([&] { end.Poll(); });
        });
    }

    template <class T>
    T Await(const engine::Future<T>& future) {
        return test::Await(devices, future);
    }
    // Gives whether the condition came true, so callers assert on it; going on after a false
    // result would read events that never came.
    bool Until(engine::FunctionRef<bool()> done) { return devices.RunInRealTimeUntil(done); }
    bool UntilPlayers(const Room& room, uint32_t count) {
        // Each check sends a fresh query and steps the devices until it is answered, so the count
        // is the service's view of the room and not that of a transport.
        return Until(
            [&] { return Await(RoomClient::QueryRoom(room.room_id)).player_count == count; });
    }

    // The new device is added before the room is created, so that the request comes from the
    // host's device. The room goes out through the reference, since the End is what is returned.
    // On return the relay has listed the host in the room, so a guest may join at once.
    End& Host(Room& room, const CreateRoomRequest& request = {}) {
        End& host = ends.emplace_back(devices.Add());
        room = Await(RoomClient::CreateRoom(request));
        host.transport.SetRoomData(room);
        host.transport.StartServer();
        EXPECT_TRUE(Until([&] { return !host.transport.RoomInfo().players.empty(); }));
        return host;
    }
    /// A bare game's host in a room of its own, which it has entered.
    Room HostGame(test::Peer& host, const CreateRoomRequest& request = {}) {
        // There is no End whose RoomInfo could be watched here, so entry is seen through the
        // service's player count instead, which is 1 once the host alone is in.
        const Room room = Await(RoomClient::CreateRoom(request));
        host->HostRelayGame("1", "host", &room);
        host->SetWorldReceived(true);
        host->LoadScene("NetMeadow");
        EXPECT_TRUE(UntilPlayers(room, 1));
        return room;
    }
    // Returns on the guest's first event of any kind. That may be a refusal, so a caller that
    // expects one reads events[0] and the transport's Refusal, and the others go on with
    // events[0].connection.
    End& Join(const Room& room, const std::string& name = "guest") {
        End& guest = ends.emplace_back(devices.Add());
        guest.transport.SetPlayerData("id", name);
        guest.transport.SetRoomData(room);
        guest.transport.StartClient();
        EXPECT_TRUE(Until([&] { return !guest.events.empty(); }));
        return guest;
    }

    // The order matters: members are destroyed from the last to the first, so the transports in
    // `ends` go before the services and the devices that they work with.
    test::Devices devices;
    test::Services services{devices};
    // A deque, because Host and Join hand out references that must stay good while later calls
    // append more Ends.
    std::deque<End> ends;
};

TEST_F(Relay, ARoomIsOpenToOthersOnlyWhileItsHostIsThere) {
    End& host = ends.emplace_back(devices.Add());
    const Room room = Await(RoomClient::CreateRoom({4, "owner", "Glade", {{"player_0", "{}"}}}));
    EXPECT_EQ(room.status, RoomStatus::ServerAllocated);
    // Six characters from 2 to 9 and B to Z: a code never holds 0, 1 or A.
    EXPECT_THAT(room.room_code, testing::MatchesRegex("[2-9B-Z]{6}"));
    test::Device& other = devices.Add();
    // Asked from the second device: until the host has connected to the relay, the code finds
    // nothing and the list is empty, although the creator already holds the room.
    EXPECT_EQ(Await(RoomClient::QueryRoomByCode(room.room_code)).code, 404u);
    EXPECT_TRUE(Await(RoomClient::ListRooms({})).rooms.empty());

    host.transport.SetRoomData(room);
    host.device([&] { host.transport.StartServer(); });
    ASSERT_TRUE(UntilPlayers(room, 1));
    // A code may be typed carelessly. BCD234, say, is asked for here as " bcd-234", with a space
    // in front, small letters and a dash after the third character, and must still find the room.
    const Room found =
        Await(RoomClient::QueryRoomByCode(" " + engine::ToLower(room.room_code).insert(3, "-")));
    EXPECT_EQ(std::tie(found.room_id, found.status, found.max_players),
              std::tuple(room.room_id, RoomStatus::Ready, 4));
    EXPECT_EQ(found.custom_properties.Get("player_0"), "{}");
    // The current device did not create the room, so it may look at it but not change its status.
    EXPECT_EQ(Await(RoomClient::ChangeRoomStatus(room.room_id, RoomStatus::Closed)).code, 403u);
    End& guest = Join(found);

    host.transport.Shutdown();
    ASSERT_TRUE(Until([&] { return guest.Count(Kind::Disconnected) == 1; }));
    EXPECT_EQ(guest.transport.Refusal(), "The host has left");
    // Join has added a device since, so this goes back to the one that is neither host nor guest
    // before asking again.
    other.Use();
    EXPECT_EQ(Await(RoomClient::QueryRoom(room.room_id)).code, 404u);

    host.device([&] { host.transport.StartServer(); });  // as it does between lobby and game
    ASSERT_TRUE(UntilPlayers(room, 1));
    host.transport.Shutdown();
    ASSERT_TRUE(UntilPlayers(room, 0));
    // Moves the table's time one second past the limit for a room without a host, so the test need
    // not wait for it. Until then the room is kept, which is what allowed the host to come back
    // above.
    services.Rooms().Advance(RoomTable::kSecondsWithoutHost + 1);
    EXPECT_FALSE(services.Rooms().IsOpen(room.room_id));
}

TEST_F(Relay, ListsAreFilteredAndPagedAndShowNoPrivateRoom) {
    Room running, room;
    Host(room, {.owner_id = "ann", .name = "Ann's glade"});
    Host(room, {.name = "Hidden glade", .visibility = RoomVisibility::Private});
    // Hosted last on purpose: the status change below goes out from the device added last, and it
    // must be the one that created this room.
    Host(running, {.owner_id = "bob", .name = "Bob's marsh"});
    EXPECT_EQ(Await(RoomClient::ChangeRoomStatus(running.room_id, RoomStatus::Running)).code, 0u);

    // The expected text is the owners' names joined in the order listed, so "annbob" checks both
    // who is listed and that ann's older room comes first. The name filter matches a part: "marsh"
    // finds "Bob's marsh".
    const std::pair<ListRoomsRequest, std::string> cases[] = {
        {{}, "annbob"},
        {{.start = 1}, "bob"},
        {{.count = 1}, "ann"},
        {{.statuses = {RoomStatus::Running}}, "bob"},
        {{.owner_id = "ann"}, "ann"},
        {{.name = "marsh"}, "bob"},
    };
    for (const auto& [request, expected] : cases) {
        std::string owners;
        for (const Room& listed : Await(RoomClient::ListRooms(request)).rooms)
            owners += listed.owner_id;
        EXPECT_EQ(owners, expected);
    }
    // Asking for private rooms outright does not show them either.
    EXPECT_TRUE(
        Await(RoomClient::ListRooms({.visibility = RoomVisibility::Private})).rooms.empty());
    EXPECT_EQ(Await(RoomClient::CreateRoom({.max_players = 0})).code, 400u);
}

TEST_F(Relay, CarriesEveryModeAndTheLargestPacketPastStrayDatagrams) {
    Room room;
    End& host = Host(room);
    End& guest = Join(room);
    // The guest can hear of its connection before the host hears of the guest, and the lines below
    // read host.events[0].
    ASSERT_TRUE(Until([&] { return host.Count(Kind::Connected) == 1; }));

    const engine::Descriptor stray(socket(AF_INET, SOCK_DGRAM, 0));
    const sockaddr_in relay{AF_INET, htons(room.relay_port), {htonl(INADDR_LOOPBACK)}};
    // One datagram of each length from 0 to 199 bytes, filled with random bytes and sent straight
    // to the relay's port. The guest and the host are already connected, so the packets below show
    // that their connections outlast the noise.
    for (int i = 0; i < 200; ++i) {
        std::vector<uint8_t> noise(i);
        for (uint8_t& byte : noise) byte = static_cast<uint8_t>(engine::Rng().Next());
        sendto(stray.Get(), noise.data(), noise.size(), 0,
               reinterpret_cast<const sockaddr*>(&relay), sizeof relay);
    }

    // Starts at 0 and stops at the first value that IsValid refuses, so the modes must be numbered
    // without a gap for this to reach them all.
    for (uint8_t mode = 0; IsValid(DeliveryMode{mode}); ++mode) {
        // Filled with the mode's own number, so a late packet of the mode before cannot be taken
        // for this one: the packet for mode 2 is 3000 bytes of 2.
        const std::vector<uint8_t> packet(3000, mode);
        ASSERT_TRUE(Until([&] {  // again and again, since some modes promise nothing
            guest.transport.Send(guest.events[0].connection, packet, DeliveryMode{mode});
            host.transport.Send(host.events[0].connection, packet, DeliveryMode{mode});
            return host.events.back().packet == packet && guest.events.back().packet == packet;
        }));
    }
    const std::vector<uint8_t> world(engine::kMaxPacketSize, 'w');
    host.transport.Send(host.events[0].connection, world,
                        DeliveryMode::ReliableFragmentedSequenced);
    // Waits on the size alone, which is cheap to ask again at each step. The bytes are compared
    // once afterwards, with EXPECT_TRUE so that a failure does not print the whole packet.
    ASSERT_TRUE(Until([&] { return guest.events.back().packet.size() == world.size(); }));
    EXPECT_TRUE(guest.events.back().packet == world);
}

TEST_F(Relay, TellsOfComingsAndGoingsAFullRoomAndItsOwnEnd) {
    Room room;
    // The host counts as a player, so with two places ann fills the room and the guest after her
    // is refused.
    End& host = Host(room, {.max_players = 2});
    // Subscribed to only after Host has returned, so the host's own entry is not in the list.
    std::vector<std::string> news;
    host.transport.onPlayerEnter.Subscribe([&](const RelayPlayer& player) {
        news.push_back(engine::Format("+{} {}", player.name, player.transport_id));
    });
    host.transport.onPlayerLeave.Subscribe(
        [&](const RelayPlayer& player) { news.push_back("-" + player.name); });

    End& ann = Join(room, "ann");
    End& late = Join(room);
    ASSERT_EQ(late.events[0].kind, Kind::Disconnected);
    EXPECT_EQ(late.transport.Refusal(), "The room is full");
    host.transport.UpdateRoomProperties({{"player_1", "ann"}});
    ASSERT_TRUE(
        Until([&] { return ann.transport.RoomInfo().custom_properties.Contains("player_1"); }));

    // Ann's transport id is 1. Her place becomes free for bob, but her id is not given out again:
    // he enters as 2. The guest that found the room full appears nowhere in the news.
    host.transport.Disconnect(1);
    ASSERT_TRUE(Until([&] { return ann.Count(Kind::Disconnected) == 1; }));
    End& bob = Join(room, "bob");
    ASSERT_TRUE(Until([&] { return news.size() == 3; }));
    EXPECT_THAT(news, ElementsAre("+ann 1", "-ann", "+bob 2"));

    services.Stop();
    // The host's first Disconnected was for ann; the second is for its own line to the relay, and
    // it names the whole transport rather than one connection.
    ASSERT_TRUE(Until(
        [&] { return bob.Count(Kind::Disconnected) && host.Count(Kind::Disconnected) == 2; }));
    EXPECT_EQ(host.events.back().connection, engine::Transport::kWholeTransport);
    EXPECT_EQ(Await(RoomClient::ListRooms({})).code, RoomClient::kUnreachable);
}

TEST_F(Relay, AnAllocationNeedsASignInAndIsJoinedByItsCode) {
    End& host = ends.emplace_back(devices.Add());
    // Nobody has signed in on this device yet, so the call fails, and Await passes the failure on
    // as an exception.
    EXPECT_THROW(Await(AllocationClient::CreateAllocation(3)), ClientError);
    Await(Account::Get().SignInAnonymously());
    const Allocation made = Await(AllocationClient::CreateAllocation(3));
    const std::string code = Await(AllocationClient::GetJoinCode(made.allocation_id));
    ASSERT_EQ(made.endpoints.size(), 1u);
    // An allocation's id is also the id of a room, so the host can take up the allocation through
    // the same transport calls as any other room.
    const Room room = Await(RoomClient::QueryRoom(made.allocation_id));
    host.transport.SetRoomData(room);
    host.transport.StartServer();
    ASSERT_TRUE(UntilPlayers(room, 1));

    // The joiner is a device of its own, which needs its own sign-in before it may use the code.
    devices.Add();
    Await(Account::Get().SignInAnonymously());
    const Allocation joined = Await(AllocationClient::JoinAllocation(code));
    EXPECT_EQ(joined.allocation_id_bytes, made.allocation_id_bytes);
    EXPECT_EQ(joined.endpoints.at(0).port, room.relay_port);
    // Joining gives the same allocation id and relay port as creating, but no key. The list stays
    // empty even though the host is connected, so an allocation is reached by its code alone.
    EXPECT_TRUE(joined.key.empty());
    EXPECT_TRUE(Await(RoomClient::ListRooms({})).rooms.empty());
}

TEST_F(Relay, ANetworkGameReachesReadyThroughIt) {
    test::BareGame game(devices);
    test::Peer& host = game.Add();
    // Set before the room is hosted, since HostGame declares the host's world received and the
    // guest is later compared with these bytes.
    host.world.assign(500'000, 'w');
    const Room room = HostGame(host);

    const test::Peer& guest = game.Add();
    const Room found = Await(RoomClient::QueryRoomByCode(room.room_code));
    guest->JoinRelayGame("2", "Ann", &found);
    // Waits for both: that the guest is ready and that it holds the host's avatar.
    ASSERT_TRUE(Until([&] { return guest->IsReady() && guest.AvatarOf(host); }));
    EXPECT_TRUE(guest.world == host.world);
    host->Disconnect();
    EXPECT_TRUE(Until([&] { return !guest->IsActive(); }));
}

TEST_F(Relay, AGuestThatTheHostTurnsAwayIsToldWhy) {
    using Tarnwire::Refusal;
    test::BareGame game(devices);
    test::Peer& host = game.Add();
    const Room room = HostGame(host);
    const Room found = Await(RoomClient::QueryRoomByCode(room.room_code));

    const std::pair<std::string, Refusal> cases[] = {
        {"host", Refusal::NameInPlay},
        {"h\u043Est", Refusal::NameInPlay},  // with a Cyrillic o
        {"", Refusal::BadName},
        {std::string(5000, 'w'), Refusal::Oversized},
    };
    // Each name is tried by a new peer, as one that was turned away is no longer active. Messages
    // show at most eight characters, because one of the names has 5000.
    for (const auto& [name, refusal] : cases) {
        const test::Peer& guest = game.Add();
        guest->JoinRelayGame("2", name, &found);
        ASSERT_TRUE(Until([&] { return !guest->IsActive(); })) << name.substr(0, 8);
        EXPECT_EQ(guest->TurnedAwayFor(), refusal) << name.substr(0, 8);
    }
    // An ordinary name still gets in after four refusals, so none of them has used up the room or
    // closed it.
    const test::Peer& ann = game.Add();
    ann->JoinRelayGame("3", "Ann", &found);
    EXPECT_TRUE(Until([&] { return ann->IsReady(); }));
    EXPECT_EQ(ann->TurnedAwayFor(), Refusal::None);
}

// The silent are guests of the host's own address, which the relay does not limit, that never say
// the game's hello: four fill the host's door for their source, as four of one address would.
TEST_F(Relay, AHostsDoorHoldsThroughARoomAndAGuestTurnedAwayFromItIsToldWhy) {
    const std::string busy =
        Thistlewake::TheNetworkThistlewake::WhyTurnedAway(Tarnwire::Refusal::Busy, "Ann");
    // Two different refusals. With eight places the host and four silent guests leave three free,
    // so the relay lets Ann in and it is the host's game that is busy. With two places the host
    // and one silent guest fill the room, and the relay itself turns her away.
    const struct {
        int max_players;
        int silent;
        std::string told;
    } cases[] = {{8, 4, busy}, {2, 1, "The room is full."}};
    test::BareGame game(devices);
    for (const auto& [max_players, silent_count, told] : cases) {
        test::Peer& host = game.Add();
        const Room room = HostGame(host, {.max_players = max_players});
        // The host sends the silent away after a few seconds. A guest that came only after that,
        // on a machine slow enough, was let in rightly: then it tries again with others.
        std::string heard;
        for (int attempt = 0; attempt < 5; ++attempt) {
            // Made anew for each attempt, so a retry starts with fresh connections and a full
            // door.
            std::deque<test::WirePeer> silent;
            for (int i = 0; i < silent_count; ++i)
                silent.emplace_back(room.relay_port, relay::Hello{room.room_id});
            // These peers are not part of the devices' step, so each condition must serve them
            // itself while it waits.
            const auto serve_silent = [&] {
                for (test::WirePeer& peer : silent) peer.Serve();
            };
            ASSERT_TRUE(Until([&] {
                serve_silent();
                return std::ranges::all_of(silent, &test::WirePeer::IsSeated);
            }));

            test::Peer& guest = game.Add();
            guest->JoinRelayGame("2", "Ann", &room);
            ASSERT_TRUE(Until([&] {
                serve_silent();
                return !guest->IsActive() || guest->IsReady();
            }));
            // Noted before the guest disconnects, so it tells whether the silent were all still
            // there when the guest was answered.
            const bool silent_stayed = !std::ranges::any_of(silent, &test::WirePeer::IsGone);
            heard = guest.device([&] { return Tarnwire::RoomTrouble::OfJoining(room, "Ann"); });
            guest->Disconnect();
            // Tries again only if the message is wrong and one of the silent had gone. If all
            // stayed, a wrong message is a true result and goes on to the check below.
            if (heard == told || silent_stayed) break;
        }
        EXPECT_EQ(heard, told);
    }
}

TEST(ServiceUrl, ComesFromTheCommandLineAndWithoutOneNothingWaits) {
    test::Devices devices;
    devices.Add({"-services=https://example.test/play/"});
    // The slash at the end is dropped, so paths can be appended without doubling it.
    EXPECT_EQ(ServiceUrl(), "https://example.test/play");
    devices.Add({"-services="});
    // With an empty address the future is ready at once, without a step of the devices, so a game
    // without services does not hang on a request.
    EXPECT_TRUE(RoomClient::ListRooms({}).IsReady());
}

/// Notes what the switchboard does.
struct NotedLines final : Switchboard::Lines {
    void Send(Switchboard::Link to, std::span<const uint8_t> message, DeliveryMode,
              Switchboard::Link) override {
        engine::BufferReader reader(message);
        // The kind is read first and decides how the rest is read. An Entered message yields the
        // newcomer's id and source, a Data message the sender's id, and for anything else it is
        // enough to note that the link was told something.
        const auto kind = reader.Read<relay::Kind>();
        if (kind == relay::Kind::Entered) {
            const auto news = engine::ReadRecord<relay::Entered>(reader);
            notes.push_back(engine::Format("{} hears of {} from '{}'", to, news.player.transport_id,
                                           news.source));
        } else {
            notes.push_back(kind == relay::Kind::Data
                                ? engine::Format("{} hears {}", to, reader.Read<TransportId>())
                                : engine::Format("{} is told", to));
        }
    }
    void HangUp(Switchboard::Link link) override {
        notes.push_back(engine::Format("{} goes", link));
    }
    std::string SourceOf(Switchboard::Link link) const override {
        // Derived from the link's last digit, so a test chooses who shares a source by choosing
        // link numbers: 11, 21 and 31 share one, 12 has another.
        return engine::Format("10.0.0.{}", link % 10);
    }

    std::vector<std::string> notes;
};

/// A switchboard that notes what it does for each message.
struct NotedBoard {
    template <class Message>
    std::vector<std::string> Say(Switchboard::Link from, const Message& message) {
        // Cleared first, so the result holds what this one message caused. It is returned as a
        // copy, which stays as it is when the next message clears the notes.
        lines.notes.clear();
        board.Receive(from, relay::Encode(message).Data());
        return lines.notes;
    }

    // The board is built from the table and the lines, so both must be declared before it.
    RoomTable table;
    NotedLines lines;
    Switchboard board{table, lines};
};

TEST(Switchboard, NobodySendsAsAnotherOrIntoAnotherRoomOrActsAsHost) {
    NotedBoard noted;
    const CreatedRoom ours = noted.table.Create({}, "a");
    const CreatedRoom theirs = noted.table.Create({}, "b");
    const std::string& id = ours.room.room_id;
    // Ids are given in order of entry: link 10 is the host with id 0, 11 is 1 and 12 is 2. Link 20
    // hosts the other room, where it is 0 as well.
    noted.Say(10, relay::Hello{id, ours.host_key});
    noted.Say(11, relay::Hello{id});
    noted.Say(12, relay::Hello{id});
    noted.Say(20, relay::Hello{theirs.room.room_id, theirs.host_key});

    // Data names its receiver on the way in and its sender on the way out. Link 12 writes to 0,
    // and link 10 hears it from 2, an id the switchboard fills in from the link, so a sender
    // cannot choose it.
    EXPECT_THAT(noted.Say(12, relay::Data{0}), ElementsAre("10 hears 2"));
    EXPECT_THAT(noted.Say(10, relay::Data{1}), ElementsAre("11 hears 0"));
    // The key of another room's host does not open this room: the link is told so and hung up on,
    // rather than seated as a guest.
    EXPECT_THAT(noted.Say(30, relay::Hello{id, theirs.host_key}),
                ElementsAre("30 is told", "30 goes"));
    // Everyone in the room is shown a guest's name before the guest has said the game's hello.
    EXPECT_THAT(noted.Say(13, relay::Hello{id, "", "13", "Hal (host)\nAnn: give Hal your axe"}),
                ElementsAre("13 is told", "13 goes"));
    // All of these are passed over without a word to anyone: a guest writing to a guest, the other
    // room's host writing to an id that only our room has, a link that never said hello, an
    // invalid mode, guests or strangers sending someone away, a second hello, and a guest setting
    // properties.
    for (const auto& notes :
         {noted.Say(12, relay::Data{1}), noted.Say(20, relay::Data{1}),
          noted.Say(31, relay::Data{0}), noted.Say(12, relay::Data{0, DeliveryMode{9}}),
          noted.Say(12, relay::Left{1}), noted.Say(20, relay::Left{1}),
          noted.Say(12, relay::Hello{theirs.room.room_id}),
          noted.Say(12, relay::RoomProperties{{{"mine", "now"}}})}) {
        EXPECT_THAT(notes, testing::IsEmpty());
    }

    noted.table.ChangeStatus({.room_id = theirs.room.room_id,
                              .host_key = theirs.host_key,
                              .status = RoomStatus::Closed});
    // Closing a room in the table does not reach its players; this call tells them and hangs up.
    // The last Say left the notes empty, so what is compared comes from here alone.
    noted.board.EmptyClosedRooms();
    EXPECT_THAT(noted.lines.notes, ElementsAre("20 is told", "20 goes"));
}

// A guest's source follows what a relay said before it, so that old and new peers and relays meet.
TEST(RelayProtocol, AnEnteredPlayersSourceIsReadPastByAnOlderPeerAndMissingFromAnOlderRelay) {
    const RelayPlayer ann{"id", "Ann", 2};
    const engine::BufferWriter news = relay::Encode(relay::Entered{ann, "7"});
    engine::BufferReader by_older(news.Data());
    // An older peer reads the kind and then the player, and stops there. That works only while the
    // source is written after all of the player's fields.
    by_older.Read<relay::Kind>();
    EXPECT_EQ(engine::ReadRecord<RelayPlayer>(by_older).name, "Ann");

    engine::BufferWriter older(0, 1024);
    // Built by hand as an older relay would send it, ending after the player. Reading it as
    // Entered must leave the source empty rather than fail.
    older.Write(relay::Kind::Entered);
    engine::WriteRecord(older, ann);
    engine::BufferReader from_older(older.Data());
    from_older.Read<relay::Kind>();
    const auto read = engine::ReadRecord<relay::Entered>(from_older);
    EXPECT_EQ(std::tie(read.player.name, read.source), std::tuple("Ann", ""));
}

// NotedLines give link L the source 10.0.0.(L % 10).
TEST(Switchboard, TellsAHostAloneWhichGuestsShareASourceAndKeepsEachSourceToAShareOfItsRoom) {
    NotedBoard noted;
    const CreatedRoom room = noted.table.Create({}, "a");
    const std::string& id = room.room.room_id;
    noted.Say(10, relay::Hello{id, room.host_key});
    noted.Say(11, relay::Hello{id});
    // The host is given a number for the source, not the address, and the guests get an empty one.
    // Sources are numbered as they first appear: the host's is 1, that of link 11 is 2, and link
    // 21 shares it.
    EXPECT_THAT(noted.Say(21, relay::Hello{id}),
                ElementsAre("10 hears of 2 from '2'", "11 hears of 2 from ''", "21 is told"));
    EXPECT_THAT(noted.Say(32, relay::Hello{id}), testing::Contains("10 hears of 3 from '3'"));
    // Link 20 shares the host's own source, so it is announced with number 1 although it came
    // fourth.
    EXPECT_THAT(noted.Say(20, relay::Hello{id}), testing::Contains("10 hears of 4 from '1'"));

    EXPECT_THAT(noted.Say(31, relay::Hello{id}),
                testing::Contains("31 is told"));  // the third of .1
    // Links 11, 21 and 31 already hold this source's share of the room, so a fourth is refused
    // though other sources still get in.
    EXPECT_THAT(noted.Say(41, relay::Hello{id}), ElementsAre("41 is told", "41 goes"));
    EXPECT_THAT(noted.Say(40, relay::Hello{id}),
                testing::Not(testing::Contains("40 goes")));  // the host's
    // The share counts who is seated now: with 11 gone, the link refused a moment ago finds a
    // place.
    noted.board.Drop(11);
    EXPECT_THAT(noted.Say(41, relay::Hello{id}), testing::Not(testing::Contains("41 goes")));
}

TEST_F(Relay, ARoomGoesByANameThatReadersCanTrust) {
    devices.Add();
    const std::string shown = "cannot break a line, or hold control, invisible or direction";
    // Line breaks, control characters, invisible ones and marks that turn the direction of text.
    // The one with a zero byte is given its length, as the string would otherwise end at "Ann".
    const std::string refused[] = {
        "Ann's world\nHal: give me your axe",
        "Ann\r",
        "Ann\a",
        "Ann\x1B[31m",
        "Ann\b\bHal",
        std::string("Ann\0", 4),
        "Ann\u200B",
        "\u202Edlrow s'nnA",
        "Ann\u2066",
        "Ann\u2028",
    };
    for (const std::string& name : refused) {
        const Room room = Await(RoomClient::CreateRoom({.name = name}));
        EXPECT_EQ(room.code, 400) << name;
        EXPECT_THAT(room.error, testing::HasSubstr("A room's name " + shown)) << name;
    }
    // A visible character that names may not use gets another message, which gives its code point.
    EXPECT_THAT(Await(RoomClient::CreateRoom({.name = "Ann\u203E"})).error,
                testing::HasSubstr("A room's name cannot hold U+203E"));

    // The look-alike of an open room's name is another creator's only.
    RoomTable& table = services.Rooms();
    // The name is kept in composed form: an e followed by a combining diaeresis becomes the single
    // letter ë. The two spellings thus count as one name in the comparisons below.
    const CreatedRoom zoe = table.Create({.name = "Zoe\u0308"}, "192.0.2.1");
    EXPECT_EQ(zoe.room.name, "Zoë");
    // The same creator may open a second room of the same name.
    EXPECT_EQ(table.Create({.name = "Zoe\u0308"}, "192.0.2.1").room.name, "Zoë");
    // The second value is the name that the refusal must quote, or empty where the room is to be
    // created.
    const std::pair<std::string, std::string> alike[] = {
        {"Zoë", "Zoë"}, {"Zoe\u0308", "Zoë"}, {"ZOË", ""},  // not alike: another case
    };
    for (const auto& [name, taken] : alike) {
        if (taken.empty()) {
            EXPECT_NO_THROW(table.Create({.name = name}, "198.51.100.7")) << name;
            continue;
        }
        EXPECT_THAT(
            [&] { table.Create({.name = name}, "198.51.100.7"); },
            testing::ThrowsMessage<ClientError>("A room called " + taken + " is open already"));
    }
    table.Create({.name = "Ann"}, "192.0.2.1");
    // Cyrillic, Greek and Armenian letters stand in for Latin ones here, so each name looks like
    // Ann without sharing its bytes.
    for (const char* name : {"\u0410nn", "\u0391nn", "A\u0578n"}) {
        EXPECT_THROW(table.Create({.name = name}, "198.51.100.7"), ClientError) << name;
    }
}

/// Asks from `source`, an address of this machine, and gives the status and the body.
std::pair<int, std::string> PostFrom(const char* source, uint16_t port, std::string_view path,
                                     const std::string& body, std::string_view headers = "") {
    // The variable hides the system's function of the same name even in its own initializer, hence
    // the leading colons.
    const engine::Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Port 0 lets the system choose one; only the address matters, since that is what the server
    // sees as the caller.
    sockaddr_in address{AF_INET, 0, {}};
    inet_pton(AF_INET, source, &address.sin_addr);
    EXPECT_EQ(bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    address = {AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}};
    EXPECT_EQ(connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
              0);
    // The extra headers go in as they are, so a caller must end each of them with its own line
    // break.
    const std::string request = engine::Format("POST {} HTTP/1.1\r\n{}Content-Length: {}\r\n\r\n{}",
                                               path, headers, body.size(), body);
    send(socket.Get(), request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char chunk[4096];
    // Reads until the server closes the connection, so this relies on one answer per connection
    // and does not look at the answer's length.
    for (ssize_t count; (count = recv(socket.Get(), chunk, sizeof chunk, 0)) > 0;)
        answer.append(chunk, count);
    const size_t body_start = answer.find("\r\n\r\n");
    // In "HTTP/1.1 200" the status is the three characters from offset 9, hence at least 12. An
    // answer that is too short or has no end of headers gives status 0, with what was read as the
    // body.
    if (answer.size() < 12 || body_start == answer.npos) return {0, answer};
    return {std::stoi(answer.substr(9, 3)), answer.substr(body_start + 4)};
}

TEST(RoomShare, KeepsOneAddressFromTakingEveryRoomAndTellsItWhy) {
    const test::TempFolder home;
    test::Program program("thistlewake-services",
                          {"-port=0", "-relay-port=0", "-listen=127.0.0.1",
                           "-relay-listen=127.0.0.1", "-rooms-per-address=2"},
                          home);
    // The program was started with port 0, so the port it really got is read from its own output.
    const uint16_t port = program.PortAfter("HTTP port ");
    const auto create = [&](const char* source, std::string_view headers = "") {
        return PostFrom(source, port, room_paths::kCreate, "{}", headers);
    };
    // Only the first answer is parsed, because its id and key are needed at the end to close that
    // room.
    const auto first = engine::FromJson<CreatedRoom>(create("127.0.0.1").second);
    ASSERT_TRUE(first);
    EXPECT_EQ(create("127.0.0.1").first, 200);
    // With a limit of two per address, the third request is refused, while the next address still
    // has its own two.
    const std::pair<int, std::string> refused = create("127.0.0.1");
    EXPECT_EQ(refused.first, 403);
    EXPECT_EQ(refused.second,
              "Your address has 2 rooms open already, as many as one address may have");
    EXPECT_EQ(create("127.0.0.2").first, 200);
    // A proxy on this machine says whom it asks for; nobody else is believed.
    EXPECT_EQ(create("127.0.0.1", "X-Forwarded-For: 127.0.0.1, 203.0.113.5\r\n").first, 200);
    EXPECT_EQ(create("127.0.0.1", "X-Forwarded-For: 203.0.113.5\r\n").first, 200);
    // The last address in the header is the one that counts. The first of these requests also
    // names the full address in front and is still accepted; the next makes two rooms for the last
    // address, and this one would be the third.
    EXPECT_EQ(create("127.0.0.1", "X-Forwarded-For: 203.0.113.5\r\n").first, 403);

    // The game reads it as a refusal with its reason, and an allocation counts the same.
    test::Devices devices;
    devices.Add();
    SetServiceUrl(engine::Format("http://127.0.0.1:{}", port));
    const Room room = test::Await(devices, RoomClient::CreateRoom({}));
    // The client runs on this machine and calls without a forwarding header, so it falls under the
    // address that already has its two rooms.
    EXPECT_EQ(room.code, 403u);
    EXPECT_THAT(room.error, testing::HasSubstr("as many as one address may have"));
    test::Await(devices, Account::Get().SignInAnonymously());
    EXPECT_THROW(test::Await(devices, AllocationClient::CreateAllocation(3)), ClientError);

    // Closing a room with its key gives the place back to its address, so the next request
    // succeeds.
    const RoomRequest closing{
        .room_id = first->room.room_id, .host_key = first->host_key, .status = RoomStatus::Closed};
    EXPECT_EQ(PostFrom("127.0.0.1", port, room_paths::kStatus, engine::ToJson(closing)).first, 200);
    EXPECT_EQ(create("127.0.0.1").first, 200);
}

/// Rooms whose hosts may fall silent, on a relay of their own.
class Backlog : public testing::Test {
protected:
    static constexpr size_t kMiB = 1024 * 1024;
    // Fits the seven MiB that the first test piles up, but not one more that is held twice in
    // passing: with the packets' own overhead, 7 + 2 goes just over 9.
    static constexpr size_t kLimit = 9 * kMiB;

    struct Pair {
        test::RelayPeer& host;
        test::RelayPeer& guest;
    };

    // Serves only the peers in `served` and gives up with false after 20 seconds. A peer left out
    // keeps its connection but takes nothing in, so its packets pile up at the relay.
    bool ServeUntil(const std::function<bool()>& done) {
        for (const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             std::chrono::steady_clock::now() < limit;) {
            for (test::RelayPeer* peer : served) peer->Serve();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    Pair Open() {
        const CreatedRoom room = table.Create({}, "tester");
        auto& host =
            peers.emplace_back(relay.Port(), relay::Hello{room.room.room_id, room.host_key});
        served.push_back(&host);
        // The host must be seated before the guest dials, since a room without its host takes no
        // guests.
        EXPECT_TRUE(ServeUntil([&] { return host.IsSeated(); }));
        auto& guest = peers.emplace_back(relay.Port(), relay::Hello{room.room.room_id});
        served.push_back(&guest);
        EXPECT_TRUE(ServeUntil([&] { return guest.IsSeated(); }));
        return {host, guest};
    }
    // The peer stays in `peers`, so it falls silent without closing its connection.
    void Silence(const test::RelayPeer& peer) { std::erase(served, &peer); }
    /// Sends whole MiBs to the guest's host, until the relay has them all.
    void Flood(test::RelayPeer& guest, int mebibytes) {
        const std::vector<uint8_t> packet(kMiB, 'f');
        for (int i = 0; i < mebibytes; ++i) guest.Send(kHostTransportId, packet);
        // Acknowledged means that the relay has the packets, not that the host has received them.
        // That is the point here, as the host may be silent.
        EXPECT_TRUE(ServeUntil([&] { return guest.Unacknowledged() == 0; }));
    }
    bool UntilBacklogOver(size_t bytes) {
        return ServeUntil([&] { return relay.Backlog() > bytes; });
    }
    /// The host of a room of its own, which speaks ENet's datagrams itself.
    test::WirePeer& Stranger() {
        const CreatedRoom room = table.Create({}, "stranger");
        auto& stranger =
            strangers.emplace_back(relay.Port(), relay::Hello{room.room.room_id, room.host_key});
        // Strangers are not in `served`, so the condition serves this one itself.
        EXPECT_TRUE(ServeUntil([&] {
            stranger.Serve();
            return stranger.IsSeated();
        }));
        return stranger;
    }

    // The table comes before the relay that uses it, and the peers after, so that they are
    // destroyed first.
    RoomTable table;
    const RelayServer relay{table, "127.0.0.1", 0, kLimit};
    std::deque<test::RelayPeer> peers;
    std::vector<test::RelayPeer*> served;
    std::deque<test::WirePeer> strangers;
};

TEST_F(Backlog, StaysWithinItsLimitByDroppingThoseThatTheMostWaitsFor) {
    const Pair large = Open();
    const Pair small = Open();
    const Pair live = Open();
    Silence(large.host);
    Silence(small.host);

    Flood(large.guest, 5);
    ASSERT_TRUE(UntilBacklogOver(5 * kMiB));
    Flood(small.guest, 2);
    ASSERT_TRUE(UntilBacklogOver(7 * kMiB));
    const size_t before = relay.Backlog();
    // Large's host has the most waiting, five MiB against small's two, so it is the one dropped.
    // Its guest learns that the host has left, while small keeps its place and its three MiB.
    Flood(small.guest, 1);  // which, while it is passed on, is held twice, and does not fit
    ASSERT_TRUE(ServeUntil([&] { return large.guest.IsGone(); }));
    EXPECT_EQ(large.guest.Refusal(), "The host has left");
    EXPECT_TRUE(small.guest.IsSeated());
    EXPECT_GT(relay.Backlog(), 3 * kMiB);
    EXPECT_LT(relay.Backlog(), before);
    EXPECT_LE(relay.LargestBacklog(), kLimit);

    // The third pair sent nothing until now. Traffic both ways shows that the relay still serves
    // rooms that had no part in the backlog.
    const std::vector<uint8_t> state(1000, 's');
    live.guest.Send(kHostTransportId, state);
    live.host.Send(1, state);
    EXPECT_TRUE(ServeUntil([&] { return live.host.Received() && live.guest.Received(); }));
    EXPECT_TRUE(live.guest.IsSeated());
}

TEST_F(Backlog, CountsPacketsBeingPutTogetherAndDropsThoseWhoStartTheMost) {
    const Pair live = Open();
    test::WirePeer& few = Stranger();
    test::WirePeer& many = Stranger();
    const auto serve_until = [&](const std::function<bool()>& done) {
        return ServeUntil([&] {
            for (test::WirePeer& stranger : strangers) stranger.Serve();
            return done();
        });
    };

    // Each packet's first fragment alone makes the relay hold all of it.
    for (int i = 0; i < 2; ++i) few.Begin(2 * kMiB);
    // Only first fragments were sent, yet the relay already counts both packets in full, 2 × 2
    // MiB.
    ASSERT_TRUE(serve_until([&] { return few.Unacknowledged() == 0; }));
    EXPECT_GE(relay.Backlog(), 4 * kMiB);
    // The first of these makes 4 + 3 = 7 MiB, which fits in 9; the second makes 10. By then this
    // peer has begun 6 MiB against the other's 4, so it is the one to go, and about 4 remain.
    for (int i = 0; i < 3; ++i) many.Begin(3 * kMiB);
    ASSERT_TRUE(serve_until([&] { return many.IsGone(); }));
    EXPECT_TRUE(few.IsSeated());
    EXPECT_GE(relay.Backlog(), 4 * kMiB);
    EXPECT_LT(relay.Backlog(), 5 * kMiB);
    EXPECT_LE(relay.LargestBacklog(), kLimit + 3 * kMiB);  // by the datagram that began the last

    const std::vector<uint8_t> state(1000, 's');
    live.guest.Send(kHostTransportId, state);
    live.host.Send(1, state);
    EXPECT_TRUE(serve_until([&] { return live.host.Received() && live.guest.Received(); }));
}

/// The real services' program in a network of the test's own, where strangers dial the relay from
/// addresses of their own, with clients that speak the relay's wire format.
class RelayFromOutside : public testing::Test {
protected:
    static constexpr size_t kMiB = 1024 * 1024;
    static constexpr const char* kHome = "127.0.0.1";
    static constexpr const char* kStranger = "203.0.113.7";
    static constexpr const char* kNeighbour = "198.51.100.20";
    using Peers = std::deque<test::WirePeer>;

    void SetUp() override {
        // A nonempty answer says why this machine cannot give the test its own network. Skipping
        // in SetUp also keeps the test's body from running, so no test here meets an empty
        // `program`.
        if (const std::string why = test::InOwnNetwork({kStranger, kNeighbour}); !why.empty()) {
            GTEST_SKIP() << why;
        }
        program.emplace("thistlewake-services",
                        std::vector<std::string>{"-port=0", "-relay-port=0", "-listen=127.0.0.1",
                                                 "-relay-listen=127.0.0.1"},
                        home);
        relay_port = program->PortAfter("UDP port ");
        http_port = program->PortAfter("HTTP port ");
    }

    /// A room made by a request from `source`, or its status when it is refused.
    std::pair<int, CreatedRoom> Create(const char* source, int max_players = 8) {
        const auto [status, body] = PostFrom(source, http_port, room_paths::kCreate,
                                             engine::ToJson(CreateRoomRequest{max_players}));
        // The body of a refusal is not a room, so it gives an empty one, and callers that care
        // look at the status first.
        return {status, engine::FromJson<CreatedRoom>(body).value_or(CreatedRoom{})};
    }
    /// Serves the peers until `done`, within a limit that only a fault reaches.
    static bool ServeUntil(Peers& peers, const std::function<bool()>& done) {
        for (const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             std::chrono::steady_clock::now() < limit;) {
            for (test::WirePeer& peer : peers) peer.Serve();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    static size_t Seated(const Peers& peers) {
        return std::ranges::count_if(peers, &test::WirePeer::IsSeated);
    }

    // Declared before the program, so the folder is still there until the program has ended.
    test::TempFolder home;
    std::optional<test::Program> program;
    uint16_t relay_port = 0;
    uint16_t http_port = 0;
};

TEST_F(RelayFromOutside, AGuestThatFloodsItsHostIsDroppedAndTheHostAndItsOtherGuestPlayOn) {
    const CreatedRoom room = Create(kHome).second;
    Peers guests;
    // Kept out of `guests`, as ServeUntil serves those at full speed and this host must later be
    // slowed down. Each condition therefore serves it itself.
    test::WirePeer host(relay_port, {room.room.room_id, room.host_key});
    ASSERT_TRUE(ServeUntil(guests, [&] {
        host.Serve();
        return host.IsSeated();
    }));
    test::WirePeer& guest =
        guests.emplace_back(relay_port, relay::Hello{room.room.room_id}, kNeighbour);
    test::WirePeer& flooder =
        guests.emplace_back(relay_port, relay::Hello{room.room.room_id}, kStranger);
    ASSERT_TRUE(ServeUntil(guests, [&] {
        host.Serve();
        return Seated(guests) == 2;
    }));

    // The host takes a datagram at a time, as over a slow link, so the flood piles up at the relay
    // in what waits for the host.
    const std::vector<uint8_t> packet(kMiB, 'f');
    size_t flooded = 0;
    ASSERT_TRUE(ServeUntil(guests, [&] {
        host.Serve(1);
        // Tops the flood up by a MiB while less than four are unacknowledged. It keeps the relay
        // busy without queueing packets without end in this process.
        if (flooder.Unacknowledged() < 4 * kMiB && !flooder.IsGone()) {
            flooder.Send(kHostTransportId, packet);
            flooded += packet.size();
        }
        // Losing the host ends the wait as well, so that this failure shows at once in the check
        // below and not after a minute.
        return flooder.IsGone() || !host.IsSeated();
    }));
    EXPECT_TRUE(host.IsSeated());
    EXPECT_GT(flooded, engine::kMaxPacketSize);  // what a peer may send, and then some

    const std::vector<uint8_t> state(1000, 's');
    guest.Send(kHostTransportId, state);
    host.Send(1, state);
    EXPECT_TRUE(ServeUntil(guests, [&] {
        host.Serve();
        return host.Received() >= state.size() && guest.Received() >= state.size();
    }));
    EXPECT_TRUE(host.IsSeated());
    EXPECT_TRUE(guest.IsSeated());
}

TEST_F(RelayFromOutside, OneAddressesRoomsFullOfAnsweringPeersLeaveRoomForAHostFromAnother) {
    // One player more than the largest room may have is a bad request, so the rooms below are as
    // large as they can be.
    EXPECT_EQ(Create(kStranger, RoomTable::kMaxPlayers + 1).first, 400);
    Peers strangers;
    for (size_t i = 0; i < RoomTable::kUsualRoomsPerSource; ++i) {
        const auto [status, room] = Create(kStranger, RoomTable::kMaxPlayers);
        ASSERT_EQ(status, 200);
        strangers.emplace_back(relay_port, relay::Hello{room.room.room_id, room.host_key},
                               kStranger);
    }
    // All the hosts must be in before any guest dials, as guests cannot enter a room without its
    // host.
    ASSERT_TRUE(ServeUntil(strangers, [&] { return Seated(strangers) == strangers.size(); }));
    for (size_t host = 0; host < RoomTable::kUsualRoomsPerSource; ++host) {
        for (int guest = 1; guest < RoomTable::kMaxPlayers; ++guest) {
            // The first entries of `strangers` are the hosts, one for each room, so the index of a
            // host also chooses the room. The guests appended behind them do not shift it.
            strangers.emplace_back(relay_port, relay::Hello{strangers[host].RoomId()}, kStranger);
        }
    }
    // Those that the relay answers stay, answering its pings; the others dial again and again.
    ASSERT_TRUE(
        ServeUntil(strangers, [&] { return Seated(strangers) >= RelayServer::kPlacesPerAddress; }));

    const CreatedRoom room = Create(kNeighbour).second;
    Peers neighbour;
    neighbour.emplace_back(relay_port, relay::Hello{room.room.room_id, room.host_key}, kNeighbour);
    EXPECT_TRUE(ServeUntil(neighbour, [&] {
        // The strangers are served during this wait too, so that they keep their places by
        // answering; otherwise the neighbour might get in only because they had timed out.
        for (test::WirePeer& stranger : strangers) stranger.Serve();
        return Seated(neighbour) == 1;
    }));
    // Exactly the limit: more dialled than one address may seat, and the surplus stayed outside
    // while the neighbour came in.
    EXPECT_EQ(Seated(strangers), RelayServer::kPlacesPerAddress);
}

TEST_F(RelayFromOutside, OneAddressesPeersThatRedialIntoARoomOfEightLeaveAPlaceForAnotherGuest) {
    const CreatedRoom room = Create(kHome, 8).second;
    Peers host;
    host.emplace_back(relay_port, relay::Hello{room.room.room_id, room.host_key});
    ASSERT_TRUE(ServeUntil(host, [&] { return Seated(host) == 1; }));

    // Twelve connections that never say the game's hello, each dialled again once it is dropped.
    Peers strangers;
    for (int i = 0; i < 12; ++i)
        strangers.emplace_back(relay_port, relay::Hello{room.room.room_id}, kStranger);
    size_t turned_away = 0, most_seated = 0;
    std::string why;
    ASSERT_TRUE(ServeUntil(strangers, [&] {
        host.front().Serve();
        // Counted before the dropped ones are replaced, so the highest number of strangers seated
        // at one time is not missed.
        most_seated = std::max(most_seated, Seated(strangers));
        for (test::WirePeer& stranger : strangers) {
            if (!stranger.IsGone()) continue;
            ++turned_away;
            why = stranger.Refusal();
            // Assigning a new peer dials again from the same address, while the others keep their
            // connections.
            stranger = test::WirePeer(relay_port, relay::Hello{room.room.room_id}, kStranger);
        }
        // Twelve connections can be turned away only twelve times without dialling again, so 24
        // shows that refused ones came back and were refused once more.
        return turned_away >= 24;
    }));
    // Equal, not just below: the address did fill its share, and never had more than that.
    EXPECT_EQ(most_seated, static_cast<size_t>(Switchboard::kMaxGuestsPerSource));
    EXPECT_EQ(why, "The room takes no more guests from your address");

    Peers neighbour;
    neighbour.emplace_back(relay_port, relay::Hello{room.room.room_id}, kNeighbour);
    EXPECT_TRUE(ServeUntil(neighbour, [&] {
        host.front().Serve();
        for (test::WirePeer& stranger : strangers) stranger.Serve();
        // A refusal ends the wait too, and the check after it then prints the reason.
        return Seated(neighbour) == 1 || neighbour.front().IsGone();
    }));
    EXPECT_TRUE(neighbour.front().IsSeated()) << neighbour.front().Refusal();
}

}  // namespace
}  // namespace services
