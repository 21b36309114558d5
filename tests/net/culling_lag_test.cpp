#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "net/objects/s_network_object.h"
#include "net/the_network.h"
#include "player/player_character.h"
#include "support/game.h"
#include "support/player.h"

namespace Tarnwire {
namespace {

using engine::Vec3;

/// Whether each distance-culled object is spawned on the device in use, by network id.
std::map<uint64_t, bool> CulledObjects() {
    std::map<uint64_t, bool> spawned;
    for (const SNetworkObject& object : SNetworkObject::GetAll()) {
        if (object.GetActiveRange() < 99999) spawned[object.NetworkId()] = object.IsSpawned();
    }
    return spawned;
}

// A rider gallops to and fro past a row of bushes that stand about the edge of its sight, so that
// they come and go all the time, while a guest on the bad link stands far off. Every spawn and
// despawn of the host reaches the guest within the link's delay, a few resends and a few ticks of
// spawner batches; none waits for seconds.
TEST(CullingOverABadLink, TheGuestFollowsEveryComingAndGoingOfTheHostWithinASecondOrSo) {
    std::string bushes = "{";
    for (int i = 0; i < 60; ++i) {
        bushes += engine::Format(R"({}"Bush{}": {{"extends": "templates/nature/bush",
                                    "position": [{}, 0, {}]}})",
                                 i == 0 ? "" : ",", i, i * 3, 30 + i % 16);
    }
    test::Game game{test::kBadLink};
    test::Device& host = game.Host(game.Stage(bushes + "}"));
    test::Player friend_(game, game.Join());
    friend_.PlaceAt({-55, 0, -55});

    const engine::Ref<Thistlewake::PlayerCharacter> rider = host([] {
        return engine::Ref(*Thistlewake::PlayerCharacter::Get(TheNetwork::Get()->PlayerID()));
    });
    constexpr double kSpeed = 12;  // a horse at a gallop, in metres a second
    constexpr double kLeg = 16;    // seconds one way
    std::map<uint64_t, double> differs_since;
    std::vector<double> lags;
    for (double t = 0; t < 4 * kLeg; t += game.frame_time) {
        const double along = std::fmod(t, 2 * kLeg);
        const double x = -10 + kSpeed * (along < kLeg ? along : 2 * kLeg - along);
        host([&] { rider->Object().SetPosition({float(x), 0, 0}); });
        game.Step();
        const auto truth = host(CulledObjects);
        const auto copy = friend_.device(CulledObjects);
        for (const auto& [id, spawned] : truth) {
            const auto held = copy.find(id);
            const bool agree = spawned == (held != copy.end() && held->second);
            const auto since = differs_since.find(id);
            if (agree && since != differs_since.end()) {
                lags.push_back(game.Now() - since->second);
                differs_since.erase(since);
            } else if (!agree && since == differs_since.end()) {
                differs_since.emplace(id, game.Now());
            }
        }
    }
    ASSERT_GT(lags.size(), 200u) << "the bushes did not come and go";
    std::ranges::sort(lags);
    // Over 10% loss a packet is resent every 0.24 s or so; four losses in a row are rare.
    EXPECT_LT(lags.back(), 1.5) << lags.size() << " changes, median " << lags[lags.size() / 2]
                                << " s";
    for (const auto& [id, since] : differs_since)
        EXPECT_GT(since, game.Now() - 1.5) << "object " << id << " differs still";
}

}  // namespace
}  // namespace Tarnwire
