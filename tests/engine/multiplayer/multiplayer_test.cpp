/*
 * Checks networking from the bottom up: delivery modes on a simulated bad link, then a server and
 * a client that each live on a device of their own, and last the smoothing of received values. The
 * manager tests run all devices in the same simulated time and watch clocks, refusals and limits
 * on connections that never introduce themselves. Losses and delays come from a seeded generator,
 * so the memory link gives the same result again for the same seed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/multiplayer/interpolator.h"
#include "engine/multiplayer/network_manager.h"
#include "support/simulated_network.h"

namespace engine {
namespace {

/// Sends 0 to 199 over a very bad link and gives what arrives.
std::vector<int> Carry(DeliveryMode mode, uint64_t seed = 1) {
    const auto network = std::make_shared<MemoryNetwork>(seed);
    MemoryTransport server(network, "server"), client(network, "client");
    server.StartServer();
    client.address = "server";
    client.port = server.port;
    client.StartClient();
    // The link is still perfect here, so the connection event is there at once. The bad conditions
    // are set only afterwards, which keeps the connecting itself from being lost.
    const ConnectionId connection = client.Poll()->connection;
    network->conditions = {.loss = 0.2f, .delay = 0.1, .jitter = 0.05};

    std::vector<int> arrived;
    // Sending takes the first 2 of these 6 seconds; the rest gives lost packets time to be sent
    // again. The number fits in one byte because only steps below 200 are sent.
    for (int step = 0; step < 600; ++step) {
        const uint8_t packet[] = {static_cast<uint8_t>(step)};
        if (step < 200) client.Send(connection, packet, mode);
        network->Advance(0.01);
        while (const auto event = server.Poll()) {
            if (event->kind == TransportEvent::Kind::Received) arrived.push_back(event->packet[0]);
        }
    }
    return arrived;
}

TEST(MemoryTransport, EachModeKeepsItsPromiseAndNoMore) {
    for (int value = 0; value <= 4; ++value) {
        const auto mode = static_cast<DeliveryMode>(value);
        const std::vector<int> arrived = Carry(mode);
        // Holds in both directions: a reliable mode must deliver all 200, and an unreliable one
        // has to lose some, or the link was too kind to prove anything.
        EXPECT_EQ(arrived.size() == 200, IsReliable(mode)) << value;
        EXPECT_EQ(std::ranges::is_sorted(arrived), mode != DeliveryMode::Unreliable) << value;
    }
    EXPECT_EQ(Carry(DeliveryMode::Unreliable, 5), Carry(DeliveryMode::Unreliable, 5));
    EXPECT_NE(Carry(DeliveryMode::Unreliable, 5), Carry(DeliveryMode::Unreliable, 6));
}

class Managers : public testing::Test {
protected:
    Managers() {
        // The client's device was added last, so the server's has to be made current again before
        // its manager is started.
        server_device.Use();
        server.StartServer(*server_line);
        client_line->address = "127.0.0.1";
        // Copied after the server has started, so that it is the port really in use.
        client_line->port = server_line->port;
    }

    // The order of these members matters. AddDevice fills the two lines, so they must exist before
    // it runs, and each NetworkManager::Get stands right after the device whose manager it should
    // give.
    std::unique_ptr<DirectTransport> server_line, client_line;
    test::NetworkedDevices devices{test::kBadLink};
    test::Device& server_device = AddDevice(server_line);
    NetworkManager& server = NetworkManager::Get();
    test::Device& client_device = AddDevice(client_line);
    NetworkManager& client = NetworkManager::Get();

private:
    test::Device& AddDevice(std::unique_ptr<DirectTransport>& line) {
        test::Device& device = devices.Add();
        line = Local<TransportMakers>().direct();
        return device;
    }
};

TEST_F(Managers, AClientsTimesLieEitherSideOfTheServersAndNeverRunBackwards) {
    // Puts the server's clock far ahead, so that the client has to take over its time and cannot
    // pass with its own.
    devices.Run(100);
    client_device([&] { client.StartClient(*client_line, {}); });
    devices.Run(10);

    int ticks[2] = {};
    server.onTick.Subscribe([&] { ++ticks[0]; });
    client.onTick.Subscribe([&] { ++ticks[1]; });
    for (int frame = 0; frame < 600; ++frame) {
        const double before = client.ServerTime().seconds;
        devices.Step();
        const double now = server.ServerTime().seconds;
        ASSERT_GT(client.ServerTime().seconds, before);
        // The client shows the world about 0.15 seconds in the past, so that updates have arrived,
        // and runs its own time 0.12 ahead, so that its messages arrive in time.
        ASSERT_NEAR(client.ServerTime().seconds, now - 0.15, 0.04);
        ASSERT_NEAR(client.LocalTime().seconds, now + 0.12, 0.04);
    }
    // One tick for every two frames: 600 frames make 300.
    EXPECT_NEAR(ticks[0], 300, 1);
    EXPECT_NEAR(ticks[1], 300, 2);
}

TEST_F(Managers, AStrangerIsNotHeardAndIsSentAwayWithinSeconds) {
    server.Listen("a", [](uint64_t, BufferReader&) { ADD_FAILURE() << "heard a stranger"; });
    // Starts the bare transport and not the manager, so nothing introduces this connection to the
    // server.
    client_line->StartClient();
    std::optional<TransportEvent> event;
    const auto next_event = [&] {  // past the packet that says why before a hang-up
        do event = client_line->Poll();
        while (event && event->kind == TransportEvent::Kind::Received);
        return event.has_value();
    };
    ASSERT_TRUE(devices.RunUntil(next_event));
    const double connected_at = devices.Now();
    client_line->Send(event->connection, std::vector<uint8_t>{1, 'a'}, DeliveryMode::Reliable);
    ASSERT_TRUE(devices.RunUntil(next_event));
    EXPECT_EQ(event->kind, TransportEvent::Kind::Disconnected);
    EXPECT_EQ(event->reason, refusal::kSilent);
    EXPECT_LT(devices.Now() - connected_at, 6);
}

/// Connections from one device that never say hello.
class Crowd {
public:
    Crowd(test::Device& device, uint16_t port, int size) {
        device([&] {
            for (int i = 0; i < size; ++i) {
                lines.push_back(Local<TransportMakers>().direct());
                lines.back()->address = "127.0.0.1";
                lines.back()->port = port;
                lines.back()->StartClient();
            }
        });
    }

    /// How many are still let wait, and how many were sent away for which reason.
    std::pair<int, std::map<uint32_t, int>> Count() {
        // Takes in what has arrived since the last call. The ends are kept, so the result is a
        // running total and not only the news.
        for (auto& line : lines) {
            while (const auto event = line->Poll()) {
                if (event->kind == TransportEvent::Kind::Disconnected)
                    ends[line.get()] = event->reason;
            }
        }
        std::map<uint32_t, int> reasons;
        for (const auto& [line, reason] : ends) ++reasons[reason];
        return {static_cast<int>(lines.size() - ends.size()), reasons};
    }

private:
    std::vector<std::unique_ptr<DirectTransport>> lines;
    // Keyed by the transport's address, which stays the same when a Crowd is moved, as happens
    // when the vector holding them grows.
    std::map<const DirectTransport*, uint32_t> ends;
};

TEST_F(Managers, StrangersHoldOnlyAFewPlacesEachAndTheBusyAreToldSo) {
    using Counts = std::pair<int, std::map<uint32_t, int>>;
    std::vector<Crowd> crowds;
    crowds.emplace_back(devices.Add(), server_line->port, 10);
    devices.Run(1);
    EXPECT_EQ(crowds[0].Count(), (Counts{4, {{refusal::kBusy, 6}}})) << "one source holds four";

    // Four more sources with three connections each stay under the limit per source, and 4 + 12
    // fills all sixteen places.
    for (int source = 0; source < 4; ++source)
        crowds.emplace_back(devices.Add(), server_line->port, 3);
    devices.Run(1);
    int waiting = 0;
    for (Crowd& crowd : crowds) waiting += crowd.Count().first;
    EXPECT_EQ(waiting, 16) << "and all of them sixteen";

    client_device([&] { client.StartClient(*client_line, {}); });
    // A full house turns away even a client that would have introduced itself.
    ASSERT_TRUE(devices.RunUntil([&] { return !client.IsActive(); }, 10));
    EXPECT_EQ(client.TurnedAwayFor(), refusal::kBusy);

    devices.Run(5);
    // The silent ones have run out of time by now, which frees their places for the client that
    // joins below.
    for (Crowd& crowd : crowds) EXPECT_EQ(crowd.Count().first, 0);
    EXPECT_EQ(crowds[0].Count(), (Counts{0, {{refusal::kBusy, 6}, {refusal::kSilent, 4}}}));
    client_device([&] { client.StartClient(*client_line, {}); });
    ASSERT_TRUE(devices.RunUntil([&] { return client.IsConnectedClient(); }, 10));
    // A join that succeeds clears the reason left by the earlier refusal.
    EXPECT_EQ(client.TurnedAwayFor(), 0u);
}

TEST(Interpolator, ReadsBetweenMeasurementsAndNeverBeyondThem) {
    FloatInterpolator value;
    value.ResetTo(0, 1);
    value.AddMeasurement(10, 2);
    value.AddMeasurement(30, 3);
    value.AddMeasurement(-99, 2.5);  // overtaken on its way
    // Halfway from 0 to 10 is 5, and halfway from 10 to 30 is 20, since the late -99 is dropped
    // for being older than the newest measurement. Times before the first or after the last give
    // the end values 0 and 30.
    for (const auto& [time, expected] : {std::pair{0.5, 0}, {1.5, 5}, {2.5, 20}, {9, 30}}) {
        value.Update(time);
        EXPECT_FLOAT_EQ(value.Value(), expected) << time;
    }
}

}  // namespace
}  // namespace engine
