/*
 * Covers wild animals and birds: how they wander, notice, flee, hunt, fight, die and cross the
 * ground. Most tests place one creature at a fixed home, change its settings or orders on the
 * host, and wait until the guest's copy shows the expected state or place. That makes each of them
 * a check of the network copy as well as of the behaviour. The two closing tests leave the single
 * creature behind: one checks creature data against its templates, the other a populated world.
 */
#include "creature_fixture.h"
#include "engine/animation/animator.h"
#include "engine/assets/object_template.h"
#include "engine/physics/collider.h"
#include "player/survival/player_character_combat.h"
#include "support/wilds.h"
#include "world/creatures/animal_wild.h"
#include "world/creatures/bird.h"

namespace Thistlewake {
namespace {

using engine::Vec3;

class WildTest : public test::CreatureTest {
protected:
    /// One creature at (0, 0, 15), with these settings of its AnimalWild, among other children.
    void StartWith(std::string_view kind, std::string_view wild, std::string_view others = "") {
        // The innermost braces hold the caller's settings as they stand. The half turn makes the
        // creature face -z, so places with z below 15 are ahead of it and those above are behind.
        Start(engine::Format(R"({{"It": {{"extends": "templates/creatures/{}", "rotation": 180,
            "position": [0, 0, 15], "components": {{"AnimalWild": {{{}}}}}}} {}}})",
                             kind, wild, others));
    }
    // Returns at the first moment the state matches, so a passing state is caught as well. A false
    // result has used up the whole time given.
    bool GuestSees(std::string_view kind, AnimalState state, double seconds = 10) {
        return game.RunUntil([&] { return Seen<AnimalWild>(guest, kind)->GetState() == state; },
                             seconds);
    }

    static constexpr Vec3 kHome{0, 0, 15};
    static constexpr std::string_view kStill = R"("wander": "None")";
};

TEST_F(WildTest, WandersNearHomeAndComesToRestInOnePlaceForAll) {
    StartWith("boar", R"("wander_range": 5, "wander_interval": 9)");
    float walked = 0;
    Vec3 last = Seen(guest, "boar")->Position();
    for (int second = 0; second < 60; ++second) {
        game.Run(1);
        const Vec3 now = Seen(guest, "boar")->Position();
        // exchange hands back the old position while storing the new one, so the sum is made of
        // one-second legs. Measuring from start to end would miss a boar that went out and came
        // back.
        walked += Distance(std::exchange(last, now), now);
        // The limit is the wander_range of 5 with half a unit to spare.
        EXPECT_LT(Distance(now, kHome), 5.5f);
    }
    EXPECT_GT(walked, 8);

    // Wandering is switched off on the host, and the run that follows lets a walk already begun
    // finish before the places are compared.
    Seen<AnimalWild>(host, "boar")->wander = WanderBehavior::None;
    game.Run(12);
    ExpectSamePlace("boar", guest);
    EXPECT_FALSE(Seen(guest, "boar")->IsMoving());
}

TEST_F(WildTest, NoticesWhoeverIsAheadOrVeryNearAndFleesUntilSafe) {
    StartWith("deer", kStill);
    // Four units away but behind the deer. The next position is farther, at five units, yet in
    // front, and that is the one it reacts to.
    guest->PlaceAt(kHome + Vec3{0, 0, 4});
    EXPECT_FALSE(GuestSees("deer", AnimalState::Alerted, 3)) << "it has no eyes behind";

    guest->Avatar().Teleport(kHome + Vec3{0, 0, -5});
    ASSERT_TRUE(GuestSees("deer", AnimalState::Alerted));
    ASSERT_TRUE(GuestSees("deer", AnimalState::Escape));
    game.Run(1);
    EXPECT_EQ(Seen<engine::Animator>(guest, "deer")->StateName(), "Run");
    // Going back to Wander is the sign that it feels safe again.
    ASSERT_TRUE(GuestSees("deer", AnimalState::Wander));
    game.Run(4);
    // The guest stands at z = 10, so more than 8 units beyond home in +z means it fled away from
    // the threat.
    EXPECT_GT(Seen(guest, "deer")->Position().z, kHome.z + 8);
    ExpectSamePlace("deer", guest);
}

TEST_F(WildTest, AWolfChasesAndBitesButIsOutrunAndGivesUp) {
    StartWith("wolf", kStill);
    int bites = 0;
    // Bites are counted on the host, where attacks are decided; the effect on health is then
    // checked on both sides.
    Seen(host, "wolf")->onAttack.Subscribe([&] { ++bites; });
    const float health = HealthOf(guest->Avatar());
    guest->PlaceAt(kHome + Vec3{0, 0, -6});
    ASSERT_TRUE(game.RunUntil([&] { return bites == 2; }));
    game.Run(1.2);
    // Two bites at 10 points each make the 20. The run before this gives the second one time to
    // land and to reach the guest.
    EXPECT_NEAR(HealthOf(guest->CopyOnServer()), health - 20, 1);
    EXPECT_NEAR(HealthOf(guest->Avatar()), health - 20, 1);

    // Between two bites it follows a victim who steps away.
    guest->Avatar().Teleport(kHome + Vec3{4, 0, -4});
    ASSERT_TRUE(game.RunUntil([&] { return bites == 3; }, 4));

    guest->HoldKey(engine::Key::D, 8);
    // One second is enough, because the wolf should have given up while the key was held.
    EXPECT_TRUE(GuestSees("wolf", AnimalState::Wander, 1));
    // Three bites have landed already, so the wolf may get in one more at the start of the run.
    EXPECT_LE(bites, 4);
}

TEST_F(WildTest, ABoarFightsBackOnlyWhenHurtAndLeavesItsLootAndTheSave) {
    StartWith("boar", kStill);
    guest->Equip("spear");
    guest->PlaceAt(kHome + Vec3{0, 0, -4});
    // In front of the boar and in plain view, so its calm comes from its temper and not from
    // missing the guest.
    EXPECT_FALSE(GuestSees("boar", AnimalState::Alerted, 3));

    guest->TapOn(kHome + Vec3{0, 0.5f, 0});
    ASSERT_TRUE(GuestSees("boar", AnimalState::Attack));
    ASSERT_TRUE(game.RunUntil([&] { return Seen(guest, "boar")->IsDead(); }));
    game.Run(0.5);
    EXPECT_EQ(Seen<engine::Animator>(guest, "boar")->StateName(), "Death");
    test::ExpectPeersAgree(game);
    OnBoth([] {
        EXPECT_EQ(Lying("meat"), 3);
        EXPECT_TRUE(Character::GetAll().empty());
        // Read on both devices for the player of each, so the host is credited with the kill that
        // the guest made.
        EXPECT_EQ(PlayerCharacterData::GetSelf()->GetKillCount("boar"), 1);
    });

    Reload();
    // The boar is part of the starting scene, so the save has to remember its death or it would be
    // back.
    OnBoth([] { EXPECT_TRUE(Character::GetAll().empty()); });
}

TEST_F(WildTest, AnArrowKillsFromBeyondItsNotice) {
    StartWith("rabbit", kStill);
    guest->Equip("bow");
    guest->Give("arrow", 3);
    guest->PlaceAt(kHome + Vec3{0, 0, -7});
    guest->TapOn(kHome + Vec3{0, 0.3f, 0});
    game.Run(6);
    OnBoth([] { EXPECT_EQ(Lying("meat"), 1); });
    // One arrow of the three is spent, so a single shot made the kill.
    EXPECT_EQ(guest->Count("arrow"), 2);
}

TEST_F(WildTest, AVeryAggressiveHunterNeverGivesUp) {
    // The short action_duration would make a hunter that can lose interest do so well within the
    // 10 seconds. At a speed of 1.5 it covers about 15 units in that time: past x = 12, but short
    // of the guest at 25.
    StartWith("wolf", R"("wander": "None", "behavior": "VeryAggressive", "action_duration": 1,
                         "run_speed": 1.5)");
    guest->PlaceAt(kHome + Vec3{0, 0, -5});
    ASSERT_TRUE(GuestSees("wolf", AnimalState::Attack));
    guest->Avatar().Teleport(kHome + Vec3{25, 0, 0});
    EXPECT_FALSE(GuestSees("wolf", AnimalState::Wander, 10));
    EXPECT_GT(Seen(guest, "wolf")->Position().x, 12);
}

TEST_F(WildTest, ClimbsAGentleSlopeButNotASteepOne) {
    // Each box is shifted down by half its height, so its top face passes through the object's
    // position and heights can be worked out from there. At z = 25 the gentle slope has risen 5 *
    // tan 20°, about 1.8; at z = 7 the steep one has risen 3 * tan 60°, about 5.2.
    StartWith("boar", kStill, R"(,
        "Gentle": {"position": [0, 0, 20], "rotation": [-20, 0, 0], "static": true,
                   "components": {"BoxCollider": {"center": [0, -0.5, 0], "size": [8, 1, 16]}}},
        "Steep": {"position": [0, 0, 10], "rotation": [60, 0, 0], "static": true,
                  "components": {"BoxCollider": {"center": [0, -0.5, 0], "size": [8, 1, 16]}}})");
    // Otherwise the boar might steer round the slopes instead of trying them.
    Seen(host, "boar")->avoid_obstacles = false;
    const auto height_on_the_way_to = [&](Vec3 goal) {
        Seen<AnimalWild>(host, "boar")->MoveToTarget(goal, true);
        game.Run(8);
        return Seen(guest, "boar")->Position().y;
    };
    EXPECT_NEAR(height_on_the_way_to({0, 1.8f, 25}), 1.8f, 0.3f);
    // The goal lies up on the steep face, so staying under 0.6 means that the boar was stopped at
    // its foot.
    EXPECT_LT(height_on_the_way_to({0, 5, 7}), 0.6f);
}

TEST_F(WildTest, IsDrawnToALure) {
    // The carrot lies 6 units to the side of home, well beyond the wander_range of 1.
    StartWith("rabbit", R"("wander": "WanderFar", "wander_range": 1)",
              R"(, "Bait": {"extends": "templates/items/carrot", "position": [6, 0, 15]})");
    EXPECT_TRUE(game.RunUntil(
        [&] {
            return Distance(Seen(guest, "rabbit")->Position(), Vec3{6, 0, 15}) < 1.5f;
        },
        20));
}

TEST_F(WildTest, GetsRoundAWallByWhiskersOrByAPath) {
    StartWith("deer", kStill, R"(, "Wall": {"position": [0, 1, 20], "static": true,
        "components": {"BoxCollider": {"size": [2.4, 2, 0.5]}}})");
    // The wall stands across the straight line between the two goals. The first trip goes out with
    // the deer's own settings, the second comes home after use_navmesh has been turned on.
    for (const Vec3 goal : {Vec3{0, 0, 25}, kHome}) {
        Seen<AnimalWild>(host, "deer")->MoveToTarget(goal, false);
        EXPECT_TRUE(game.RunUntil(
            [&] { return Distance(Seen(guest, "deer")->Position(), goal) < 0.6f; }, 20));
        game.Run(1);
        Seen(host, "deer")->use_navmesh = true;
    }
}

TEST_F(WildTest, ACulledCreatureIsOffAndComesBackWhereTheServerHasIt) {
    StartWith("boar", kStill);
    // Both players go about 65 units away, so that neither keeps the boar active.
    host->PlaceAt({0, 0, -50});
    guest->PlaceAt({2, 0, -50});
    game.Run(2);
    EXPECT_FALSE(Seen(host, "boar")->Object().IsActive());
    EXPECT_FALSE(Seen(guest, "boar")->Object().IsActive());

    // Moved on the host while it is switched off on both devices, so the guest's copy still has
    // the old place when it wakes.
    Seen(host, "boar")->Object().SetPosition(kHome + Vec3{3, 0, 0});
    guest->Avatar().Teleport({});
    ASSERT_TRUE(game.RunUntil([&] { return Seen(guest, "boar")->IsSpawned(); }));
    game.Run(0.4);
    ExpectSamePlace("boar", guest);
    ExpectSamePlace("boar", JoinLate());

    Reload();
    host->PlaceAt({});
    // The move made while the boar was off must have gone into the save as well.
    EXPECT_LT(Distance(Seen(host, "boar")->Position(), kHome + Vec3{3, 0, 0}), 0.1f);
}

TEST_F(WildTest, ABirdLandsIsSeenByALateJoinerAndFliesFromWhoeverComesNear) {
    Start(R"({"It": {"extends": "templates/creatures/bird", "position": [0, 0, 12],
        "components": {"Bird": {"wander_radius": 4}}}})");
    const auto sees = [&](BirdState state) {
        return game.RunUntil([&] { return Seen<Bird>(guest, "bird")->GetState() == state; });
    };
    ASSERT_TRUE(sees(BirdState::FlyDown));
    // The descent begins high up, so the later check near the ground shows that the bird really
    // came down.
    EXPECT_GT(Seen(guest, "bird")->Position().y, 15);
    ASSERT_TRUE(sees(BirdState::Sit));
    // Joins while the bird already sits, so it has to show the sitting model without having seen
    // the landing.
    const auto late = JoinLate();
    EXPECT_TRUE(Seen<Bird>(late, "bird")->sit_model->Object().IsActive());
    ExpectSamePlace("bird", late);
    EXPECT_LT(Seen(guest, "bird")->Position().y, 0.4f);

    const Vec3 perch = Seen(host, "bird")->Position().Flat();
    // Less than a unit from the perch, which is near enough to startle it.
    guest->Avatar().Teleport(perch + Vec3{0.8f, 0, 0});
    ASSERT_TRUE(sees(BirdState::Fly));
    const Bird& bird = *Seen<Bird>(guest, "bird");
    EXPECT_TRUE(bird.fly_model->Object().IsActive() && !bird.sit_model->Object().IsActive());
    // In the air its collider is off, on the guest's device too.
    EXPECT_FALSE(bird.Find<engine::Collider>()->IsEnabled());
    EXPECT_TRUE(sees(BirdState::Hide));
}

TEST(CreatureContent, EveryCreatureNamesItsOwnData) {
    test::Game game;
    game.Host();
    // As many records as files, so one that failed to load cannot slip past the loop.
    EXPECT_EQ(CharacterData::GetAll().size(), engine::ListAssets("data/creatures").size());
    for (const CharacterData* data : CharacterData::GetAll()) {
        EXPECT_EQ(data->character_prefab->Find<Character>()->data, data) << data->id;
    }
}

TEST(CreatureContent, TheWildsTeemYetTheCampIsSafeAndAGuestSeesTheSameAnimals) {
    test::Game game(test::kBadLink);
    test::Player host(game, test::HostWilds(game, 3));
    for (const CharacterData* data : CharacterData::GetAll()) {
        // Kinds that can be crafted, like the chick, may be absent at the start; the others need
        // at least one creature in the world.
        EXPECT_TRUE(data->craftable || !Character::GetAllOf(data).empty()) << data->id;
    }
    int wounds = 0;
    host->Combat().onDamaged.Subscribe([&] { ++wounds; });
    game.Run(60);
    // The host stands still for a minute, and a single wound would mean that some animal can reach
    // the camp.
    EXPECT_EQ(wounds, 0);

    test::Device& guest = game.Join();
    game.Run(5);
    // The guest has joined since, so the host's device is selected again before its creatures are
    // listed.
    host.device.Use();
    EXPECT_GT(Character::GetAllActive().Count(), 5);
    for (const Character& creature : Character::GetAllActive()) {
        EXPECT_GT(creature.Position().y, -0.2f) << creature.data->id;
        if (Distance(creature.Position(), host->Position()) > 30) continue;  // about to be culled
        // Copies are separate objects on each device, so the creature is matched by its uid.
        const Character* copy = guest([&] { return Character::GetByUID(creature.GetUID()); });
        ASSERT_TRUE(copy && copy->IsSpawned()) << creature.data->id;
        // The allowance is wide because these animals may be walking, and a copy trails behind
        // over the bad link.
        EXPECT_LT(Distance(copy->Position(), creature.Position()), 2.5f) << creature.data->id;
    }
}

}  // namespace
}  // namespace Thistlewake
