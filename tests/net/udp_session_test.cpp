#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/bare_game.h"

namespace Tarnwire {
namespace {

using test::NetProbe;
using test::Peer;

/// A client in a process of its own. Once in the game it reports its world's size, and plays on.
class ClientProcess {
public:
    ClientProcess() {
        if (pipe(port_pipe) != 0 || (id = fork()) < 0) throw std::runtime_error("cannot fork");
        if (id == 0) Play();
    }
    ~ClientProcess() {
        Kill();
        for (const int end : port_pipe) close(end);
    }

    void Join(uint16_t port) const { ASSERT_EQ(write(port_pipe[1], &port, sizeof port), 2); }
    void Kill() {
        if (id > 0 && kill(id, SIGKILL) == 0) waitpid(std::exchange(id, 0), nullptr, 0);
    }

private:
    [[noreturn]] void Play() const {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setenv("TMPDIR", scratch.Path().c_str(), 1);  // so that the parent clears up after it
        test::Devices devices;
        test::BareGame game(devices);
        if (read(port_pipe[0], &game.port, sizeof game.port) != 2) _exit(1);
        const Peer& self = game.Join("Ann");
        if (devices.RunInRealTimeUntil([&] { return self->IsReady() && self.AvatarOf(self); })) {
            const auto size = static_cast<int32_t>(self.world_at_load.size());
            self.AvatarOf(self)->actions.Trigger(NetProbe::Act::Int, size);
            devices.RunInRealTimeUntil([] { return false; });
        }
        _exit(1);
    }

    test::TempFolder scratch;
    int port_pipe[2] = {};
    pid_t id = 0;
};

TEST(UdpSession, AnotherProcessJoinsAndIsDroppedWhenItIsKilled) {
    ClientProcess client;  // forked before this process has a network thread
    test::Devices devices;
    test::BareGame game(devices);
    Peer& host = game.Open();
    host.world.assign(3'000'000, 'w');
    client.Join(game.port);

    ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return host->GetPlayerObject(1); }));
    const engine::Ref avatar = host->GetPlayerObject(1)->Require<NetProbe>();
    ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return !avatar->heard.empty(); }));
    EXPECT_THAT(avatar->heard, testing::ElementsAre("3000000"));
    EXPECT_EQ(host->GetClientUsername(1), "Ann");

    client.Kill();
    EXPECT_TRUE(devices.RunInRealTimeUntil([&] { return !avatar; }, 10));
    EXPECT_EQ(host->CountClients(), 1);
}

TEST(UdpSession, RefusalLeavingAndATakenPortAreNoticed) {
    test::Devices devices;
    test::BareGame game(devices);
    const Peer& host = game.Open();
    const Peer& rival = game.Add();
    rival->HostGame("rival", game.port);
    EXPECT_EQ(rival->State(), ClientState::Offline);
    EXPECT_TRUE(rival.device.log->Contains("cannot open port"));

    // Well within the time-out: these must be told, not found out.
    constexpr double kSoon = engine::kConnectionTimeout / 2;
    const Peer& namesake = game.Join("host");
    const Peer& ann = game.Join("Ann");
    EXPECT_TRUE(devices.RunInRealTimeUntil([&] { return !namesake->IsActive(); }, kSoon));
    ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return ann->IsReady(); }));
    host->Disconnect();
    EXPECT_TRUE(devices.RunInRealTimeUntil([&] { return !ann->IsActive(); }, kSoon));

    rival->HostGame("rival", game.port);
    EXPECT_TRUE(rival->IsHost());
}

}  // namespace
}  // namespace Tarnwire
