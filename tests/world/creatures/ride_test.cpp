/*
 * Exercises riding on a horse and on a carriage, with the host deciding and the guest or a late
 * joiner looking on. A test gives an order on one device, lets the game run so that the order and
 * its result can travel, then compares the copies on several devices. Mounts are looked up afresh
 * each time, because the lookup also switches to that player's device and so decides where the
 * following static calls act.
 */
#include "creature_fixture.h"
#include "support/hud.h"
#include "world/creatures/animal_ride.h"
#include "world/creatures/animal_wild.h"
#include "world/creatures/carriage_move.h"

namespace Thistlewake {
namespace {

using engine::Vec3;

class RideTest : public test::CreatureTest {
protected:
    // The horse does not wander, so it stays where the tests tap. The wall covers x from 4 to 8 at
    // z = -4, squarely between the horse at z = -8 and a goal at z = -1.
    void StartStable() {
        Start(R"({
            "Horse": {"extends": "templates/creatures/horse", "position": [6, 0, -8],
                      "components": {"AnimalWild": {"wander": "None"}}},
            "Wall": {"position": [6, 1, -4], "static": true,
                     "components": {"BoxCollider": {"size": [4, 2, 0.5]}}}})");
    }
    static AnimalRide* Horse(const std::optional<test::Player>& player) {
        return Seen<AnimalRide>(player, "horse");
    }
    // Judges the seat on the onlooker's device, against that device's own copies of rider and
    // horse. The height check rules out a rider who is attached yet still at ground level.
    void ExpectSeated(const test::Player& rider, const std::optional<test::Player>& onlooker) {
        const PlayerCharacter& copy = rider.CopyOn(onlooker->device);
        // A failed ASSERT leaves this helper but not the calling test; it keeps the position
        // checks from running on a horse without the right rider.
        ASSERT_EQ(Horse(onlooker)->GetRider(), &copy) << onlooker->device.name;
        EXPECT_LT(Distance(copy.Position(), Horse(onlooker)->GetRideRoot()), 0.2f);
        EXPECT_GT(copy.Position().y, 1.3f);
    }
};

TEST_F(RideTest, AGuestMountsRidesByTapAndJoystickIsSeenByALateJoinerAndDismounts) {
    StartStable();
    test::HudUser user(game, guest->device);
    user.TouchWorld({6, 1, -8});
    game.Run(1.5);
    user.Touch("Ride");
    game.Run(1);
    ExpectSeated(*guest, host);

    // The straight way from the horse is blocked by the wall, so arriving here means that the
    // ridden horse found a way round.
    const Vec3 beyond_the_wall{6, 0, -1};
    guest->TapOn(beyond_the_wall);
    game.Run(5);
    EXPECT_LT(Distance(Horse(guest)->Position(), beyond_the_wall), 0.6f);

    guest->FingerDown({300, 300});
    // The finger stays down through the next run, which is what keeps the joystick pushed.
    guest->FingerMove({300, 300}, {300, 400}, 0.1);
    game.Run(2);
    EXPECT_TRUE((*guest)->IsMoving());
    guest->FingerUp({300, 400});
    game.Run(3);
    // From about z = -1 the horse has to cover some 16 units while the finger is held for about
    // two seconds.
    EXPECT_GT(Horse(guest)->Position().z, 15) << "faster than on foot";
    ExpectSamePlace("horse", guest);
    ExpectSeated(*guest, guest);
    // This guest was absent when the rider mounted, so the seat has to reach it as part of the
    // current state.
    const auto late = JoinLate();
    ExpectSeated(*guest, late);

    user.TouchWorld(Horse(guest)->Position() + Vec3::Up());
    user.Touch("Get off");
    game.Run(2);
    for (test::Device* device : {&host->device, &guest->device, &late->device}) {
        const PlayerCharacter& copy = guest->CopyOn(*device);
        EXPECT_TRUE(!copy.IsRiding() && copy.IsMovementEnabled()) << device->name;
        EXPECT_NEAR(copy.Position().y, 0, 0.1) << device->name;
    }
    // The horse's own behaviour must be running again once the saddle is empty.
    EXPECT_TRUE(Seen<AnimalWild>(host, "horse")->IsEnabled());
}

// A stop order starts the horse's wait, which is nearly over when it is mounted. It is left with
// its home on the side where its rider gets off.
TEST_F(RideTest, AHorseJustLeftStandsWhileItsRiderGetsAway) {
    Start(R"({"Horse": {"extends": "templates/creatures/horse", "position": [0, 0, 0],
                        "components": {"AnimalWild": {"wander": "WanderNear", "wander_range": 0.5}}}})");
    guest->PlaceAt({0, 0, -2});
    Seen<AnimalWild>(host, "horse")->StopAction();
    // Leaves about 2 seconds of the wait. They run out during the 6 seconds of riding below, so a
    // wait that did not begin anew at the dismount would send the horse home at once.
    const float wait = Seen<AnimalWild>(host, "horse")->wander_interval - 2;
    game.Run(wait);
    Do(guest, Horse(guest), "Ride");
    game.Run(1);
    // Going by way of z = -4 makes the last leg run along z. The horse's flank then faces home,
    // and the rider lands near x = 6.7, between the horse at x = 8 and home at x = 0.
    guest->TapOn({8, 0, -4});
    game.Run(3);
    guest->TapOn({8, 0, 0});
    game.Run(2);
    guest->Press(engine::Key::Space);
    ASSERT_TRUE(game.RunUntil([&] { return !(*guest)->IsRiding(); }));
    const Vec3 left_at = Horse(host)->Position();
    const Vec3 landed = (*guest)->Position();
    ASSERT_LT(Distance(landed, left_at + Vec3{-1.3f, 0, 0}), 0.5f) << "off between it and home";

    game.Run(5);
    EXPECT_LT(Distance((*guest)->Position(), landed), 0.05f) << "the rider was shoved";
    EXPECT_LT(Distance(Horse(host)->Position(), left_at), 0.3f);
    // The empty braces are the origin, where the horse started and has its home.
    EXPECT_TRUE(game.RunUntil([&] { return Distance(Horse(host)->Position(), {}) < 1; }, 20))
        << "in time it goes home";
}

TEST_F(RideTest, OfTwoWhoReachForTheSaddleOneRides) {
    StartStable();
    // No time passes between the two orders. The guest's, though given first, has to cross the
    // link, so the host gets the saddle.
    Do(guest, Horse(guest), "Ride");
    Do(host, Horse(host), "Ride");
    game.Run(2);
    ExpectSeated(*host, guest);
    EXPECT_FALSE((*guest)->IsRiding());
    // The refusal has to hold in the server's copy as well as on the guest's own device.
    EXPECT_FALSE(guest->CopyOnServer().IsRiding());

    host->Press(engine::Key::Space);
    game.Run(2);
    EXPECT_FALSE(Horse(guest)->HasRider());
}

TEST_F(RideTest, ARideEndsWithTheMountsLifeOrTheRidersGame) {
    StartStable();
    auto late = JoinLate();
    Do(late, Horse(late), "Ride");
    game.Run(1);
    game.Kill(late->device);
    // The killed device says no goodbye, so the others get up to 60 seconds to notice that its
    // rider is gone.
    ASSERT_TRUE(game.RunUntil([&] { return !Horse(guest)->HasRider(); }, 60));
    EXPECT_TRUE(Seen<AnimalWild>(host, "horse")->IsEnabled());

    Do(guest, Horse(guest), "Ride");
    game.Run(1);
    ExpectSeated(*guest, host);
    Seen(host, "horse")->Kill();
    game.Run(4);
    // Being mounted takes movement away from the rider; if the mount's death did not give it back,
    // the player would be stuck.
    EXPECT_TRUE((*guest)->IsMovementEnabled() && guest->CopyOnServer().IsMovementEnabled());
}

TEST_F(RideTest, TheCarriageDrivesItsRouteAndSetsItsPassengerDown) {
    // Written before Start, so the route is in place when the carriage is loaded. It runs from z =
    // -8 to z = 4 and then to x = 16, 22 units in all.
    game.WriteAsset("data/actions/drive_carriage", R"({"class": "ActionCarriageMove",
        "title": "Drive", "points": [[6, 0, 4], [16, 0, 4]], "lastTargetPosition": [16, 0, 4],
        "moveSpeed": 3.5, "actionRideDown": "data/actions/ride_down"})");
    Start(R"({"Carriage": {"extends": "templates/village/carriage", "position": [6, 0, -8]}})");
    // The comma operator selects the guest's device first, and then the name is looked up there.
    const auto carriage = [&] { return guest->device.Use(), Named<CarriageMove>("Carriage"); };
    Do(guest, carriage(), "Get on");
    game.Run(1);
    Do(guest, carriage(), "Drive");
    ASSERT_TRUE(game.RunUntil([&] { return carriage()->IsMoving(); }));
    EXPECT_TRUE(game.RunUntil([&] { return Distance(carriage()->Position(), {6, 0, 4}) < 1; }));
    EXPECT_TRUE((*guest)->IsRiding());

    // Nobody asks to get off: reaching the end of the route is what ends the ride.
    ASSERT_TRUE(game.RunUntil([&] { return !(*guest)->IsRiding(); }));
    game.Run(3);
    EXPECT_FALSE(carriage()->IsMoving());
    EXPECT_LT(Distance(carriage()->Position(), {16, 0, 4}), 0.7f);
    EXPECT_LT(Distance((*guest)->Position(), {16, 0, 4}), 3);
}

TEST_F(RideTest, TheVillagesCarriageComesRoundForTheNextPassenger) {
    host.emplace(game, game.Host("Village"));
    guest.emplace(game, game.Join());
    const auto carriage = [&] { return guest->device.Use(), Named<CarriageMove>("Carriage"); };
    const Vec3 stop = carriage()->Position();
    // The second trip shows that the carriage can be boarded and driven again after its return.
    for (int trip = 0; trip < 2; ++trip) {
        Do(guest, carriage(), "Get on");
        game.Run(1);
        Do(guest, carriage(), "Drive");
        float farthest = 0;
        ASSERT_TRUE(game.RunUntil([&] {
            // Recorded while the ride lasts, because a carriage that came back and one that never
            // left both end at the stop.
            farthest = std::max(farthest, Distance(carriage()->Position(), stop));
            return !(*guest)->IsRiding();
        }));
        game.Run(2);
        EXPECT_GT(farthest, 12);
        EXPECT_LT(Distance(carriage()->Position(), stop), 0.5f);
    }
}

}  // namespace
}  // namespace Thistlewake
