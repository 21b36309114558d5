/*
 * Checks how ShareOf groups addresses into parties and which ones IsLoopback accepts, first on
 * plain texts and then on real connections. The second test connects from given addresses to a
 * local listener and compares the peer address that the listener sees.
 */
#include "engine/os/address_share.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <string>

#include "support/own_network.h"

namespace {

TEST(AddressShare, CountsAnIpv6Slash64AsOneParty) {
    EXPECT_EQ(engine::ShareOf("203.0.113.5"), "203.0.113.5");
    EXPECT_EQ(engine::ShareOf("::ffff:203.0.113.5"), "203.0.113.5");
    // The first four groups decide the share, here 2001:db8:64:0; the other four are dropped.
    EXPECT_EQ(engine::ShareOf("2001:db8:64::1"), "2001:db8:64::/64");
    EXPECT_EQ(engine::ShareOf("2001:db8:64:0:ffff:1:2:3"), "2001:db8:64::/64");
    EXPECT_NE(engine::ShareOf("2001:db8:65::1"), "2001:db8:64::/64");
    EXPECT_EQ(engine::ShareOf("not an address"), "not an address");

    for (const char* own : {"127.0.0.1", "127.1.2.3", "::1", "::ffff:127.0.0.1"}) {
        EXPECT_TRUE(engine::IsLoopback(own)) << own;
    }
    for (const char* other : {"203.0.113.5", "2001:db8:64::1", "::", "::2"}) {
        EXPECT_FALSE(engine::IsLoopback(other)) << other;
    }
}

// The test network that other tests use for strangers: a server here sees them as from outside.
TEST(AddressShare, AStrangerInATestsOwnNetworkComesFromItsOwnAddress) {
    const std::vector<std::string> strangers = {"198.51.100.7", "2001:db8:64::1"};
    if (const std::string why = test::InOwnNetwork(strangers); !why.empty()) GTEST_SKIP() << why;

    // An IPv6 socket bound to the any-address also takes IPv4 connections, by Linux's usual
    // setting, so one listener serves both strangers.
    const engine::Descriptor listener(socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in6 any{.sin6_family = AF_INET6};
    ASSERT_EQ(bind(listener.Get(), reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
    ASSERT_EQ(listen(listener.Get(), 4), 0);
    socklen_t length = sizeof any;
    // Binding to port 0 let the kernel choose one; this reads it back, already in network byte
    // order.
    getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&any), &length);

    for (const std::string& stranger : strangers) {
        const engine::Descriptor from = test::SocketFrom(stranger, SOCK_STREAM);
        const bool v6 = stranger.find(':') != stranger.npos;
        sockaddr_in6 to{.sin6_family = AF_INET6, .sin6_port = any.sin6_port};
        inet_pton(AF_INET6, v6 ? "::1" : "::ffff:127.0.0.1", &to.sin6_addr);
        sockaddr_in to_v4{.sin_family = AF_INET, .sin_port = any.sin6_port};
        inet_pton(AF_INET, "127.0.0.1", &to_v4.sin_addr);
        const int connected =
            v6 ? connect(from.Get(), reinterpret_cast<sockaddr*>(&to), sizeof to)
               : connect(from.Get(), reinterpret_cast<sockaddr*>(&to_v4), sizeof to_v4);
        // The kernel completes the connection into the listen queue, so connecting before accept4
        // does not block.
        ASSERT_EQ(connected, 0) << stranger;

        sockaddr_in6 peer{};
        length = sizeof peer;
        const engine::Descriptor accepted(
            accept4(listener.Get(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC));
        char seen[INET6_ADDRSTRLEN] = {};
        inet_ntop(AF_INET6, &peer.sin6_addr, seen, sizeof seen);
        EXPECT_EQ(engine::ShareOf(seen), engine::ShareOf(stranger));
        EXPECT_FALSE(engine::IsLoopback(seen));
    }
}

}  // namespace
