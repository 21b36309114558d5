/*
 * Tests collision queries, rigid bodies and overlap calls in small scenes. The fixture makes one
 * device and sets its frame time to the physics step, so that a device step normally stands for
 * one physics step. Scenes come from the collider helpers or, through Make, from JSON templates;
 * Driver and Listener are components that steer a body and record what it hears. The queries
 * answer at once, while movement and overlap calls need the devices to be stepped.
 */
#include "engine/physics/physics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "support/colliders.h"
#include "support/device.h"

namespace engine {
namespace {

using test::AddBox;
using test::AddFloor;
using test::AddPrism;
using test::AddWalker;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

MATCHER_P(IsAt, expected, Format("is at {} {} {}", expected.x, expected.y, expected.z)) {
    *result_listener << Format("is at {} {} {}", arg.x, arg.y, arg.z);
    // The tolerance is 0.002 units of distance. A NaN in either position makes the comparison
    // false, so it does not match.
    return Distance(arg, expected) < 2e-3f;
}

/// Sets its body's horizontal velocity in each step, as avatars and creatures do.
struct Driver : Component {
    Vec3 velocity;

    void OnPhysicsStep() override {
        auto& body = Require<RigidBody>();
        // The vertical speed is kept, so gravity goes on working on a driven body.
        body.SetVelocity(velocity.WithY(body.Velocity().y));
    }
};

struct Listener : Component {
    std::vector<std::string> heard;
    std::function<void(Collider&)> on_enter;

    void OnOverlapEnter(Collider& other) override {
        heard.push_back("+" + other.Object().name);
        // The call comes last and nothing of this object is used after it, since on_enter may
        // destroy the listener itself, as a test below does.
        if (on_enter) on_enter(other);
    }
    void OnOverlapExit(Collider& other) override { heard.push_back("-" + other.Object().name); }
};

class Physics : public testing::Test {
protected:
    Physics() { devices.frame_time = kPhysicsStep; }

    SceneObject& Make(const std::string& json) {
        // The counter gives each template a name of its own, so one call does not overwrite the
        // asset of another.
        const std::string name = Format("thing{}", things_made++);
        device.WriteAsset(name, json);
        return Instantiate(Load<ObjectTemplate>(name));
    }
    static Driver& Drive(RigidBody& body, Vec3 velocity) {
        // The velocity is set by the function handed to Add, as part of adding the component.
        return body.Object().Add<Driver>([&](Driver& driver) { driver.velocity = velocity; });
    }
    static Listener& AddZone(Vec3 center, Vec3 size) {
        BoxCollider& box = AddBox(center, size);
        box.SetTrigger(true);
        box.Object().name = "zone";
        return box.Object().Add<Listener>();
    }

    test::Devices devices;
    test::Device& device = devices.Add();
    int things_made = 0;
};

// Queries

TEST_F(Physics, EachShapeAnswersRaysAndClosestPointsInItsObjectsSpace) {
    // Each is turned and doubled so that it faces the origin at x = 8.
    const char* const shapes[] = {
        R"("BoxCollider": {"center": [0, 0, 1], "size": [1, 1, 4]})",
        R"("SphereCollider": {"center": [0, 0, 1], "radius": 2})",
        R"("CapsuleCollider": {"center": [0, 1, 1], "radius": 2, "height": 8})",
        R"("MeshCollider": {"convex": true, "vertices": [[-1,-1,-1], [1,-1,-1], [0,1,-1], [0,0,3]]})",
        R"("MeshCollider": {"vertices": [[-1,-1,-1], [0,1,-1], [1,-1,-1]], "indices": [0, 1, 2]})",
        R"("MeshCollider": {"vertices": [[-1,-1,-1], [0,1,-1], [1,-1,-1]], "indices": [0, 1, 2],
                            "convex": true})",
    };
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        // The turn by 90 degrees points local z along world x. Each shape begins at local z = -1,
        // so its face lies at 10 + 2 * -1 = 8.
        SceneObject& object = Make(Format(
            R"({{"position": [10, 0, 0], "rotation": 90, "scale": 2, "components": {{{}}}}})",
            shape));
        auto& collider = object.Require<Collider>();

        // The direction is three units long, yet the hit is at 8 and not at 8 / 3: distances are
        // in world units.
        const auto hit = Raycast({{}, {3, 0, 0}}, 9);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, &collider);
        EXPECT_NEAR(hit->distance, 8, 1e-3);
        EXPECT_THAT(hit->point, IsAt(Vec3{8, 0, 0}));
        EXPECT_THAT(hit->normal, IsAt(Vec3::Left()));
        EXPECT_FALSE(Raycast({{}, Vec3::Right()}, 7.9f));
        // For the flat triangles 9 is not inside but behind them; there the ray to the left meets
        // the back, which must not count either.
        EXPECT_FALSE(Raycast({{9, 0, 0}, Vec3::Left()}, 20)) << "from inside";
        EXPECT_FALSE(Raycast({{9, 0, 0}, Vec3::Right()}, 20)) << "from inside";

        // The spheres reach to x = 8.05 and 7.95, just past the face and just short of it.
        EXPECT_THAT(OverlapSphere({7, 0, 0}, 1.05f), ElementsAre(&collider));
        EXPECT_THAT(OverlapSphere({7, 0, 0}, 0.95f), IsEmpty());

        collider.SetEnabled(false);
        EXPECT_FALSE(Raycast({{}, Vec3::Right()}, 9));
        // A disabled collider drops out of the queries but still answers for its own shape.
        EXPECT_NEAR(collider.GetBounds().min.x, 8, 1e-3);
        EXPECT_THAT(collider.ClosestPoint({}), IsAt(Vec3{8, 0, 0}));
    }
}

TEST_F(Physics, RayFromInsideACapsuleHitsTheFloorAndNotTheCapsule) {
    Collider& floor = AddFloor(20);
    AddWalker({});
    // The ray starts within the walker's capsule and ends at y = -0.1, just below the top of the
    // floor.
    const std::vector<RaycastHit> hits = RaycastAll({{0, 0.9f, 0}, Vec3::Down()}, 1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, &floor);
    EXPECT_THAT(hits[0].point, IsAt(Vec3{}));
}

TEST_F(Physics, RaysFilterByLayerAndTriggerAndReportTheNearestFirst) {
    Collider& far = AddBox({700, 0, 0});
    Collider& middle = AddBox({30, 0, 0}, {25, 1, 1});
    Collider& near = AddBox({5, 0, 0});
    near.SetTrigger(true);
    far.Object().SetLayer(9);
    const Ray ray{{}, Vec3::Right()};
    const float endless = std::numeric_limits<float>::infinity();

    // The boxes were added from far to near, so this order can only come from the distances: 4.5,
    // 17.5 and 699.5.
    std::vector<Collider*> all;
    for (const RaycastHit& hit : RaycastAll(ray, endless)) all.push_back(hit.collider);
    EXPECT_THAT(all, ElementsAre(&near, &middle, &far));
    EXPECT_EQ(Raycast(ray, endless).value().collider, &near);
    EXPECT_EQ(Raycast(ray, endless, LayerMask::All(), Triggers::Ignore).value().collider, &middle);
    EXPECT_EQ(Raycast(ray, endless, LayerMask::Of(9)).value().collider, &far);
}

TEST_F(Physics, QueriesSeeChangesMadeEarlierInTheFrame) {
    SceneObject& parent = NewObject("parent");
    BoxCollider& box = AddBox({});
    box.Object().SetParent(&parent);
    const auto is_at = [](float x) { return !OverlapSphere({x, 0, 0}, 0.1f).empty(); };

    for (const float x : {50.f, 51.f, -300.f}) {
        const float before = box.Position().x;
        // Only the parent is moved, and no step runs before the queries, so they have to pick up
        // the child's new place by themselves.
        parent.SetPosition({x, 0, 0});
        EXPECT_TRUE(is_at(x));
        EXPECT_FALSE(is_at(before));
    }
    // Around x = -300 the box now reaches from -2800 to 2200, so 2000 lies inside it.
    box.SetSize({5000, 1, 5000});
    EXPECT_TRUE(is_at(2000));
    parent.SetActive(false);
    EXPECT_FALSE(is_at(2000));
    parent.SetActive(true);
    EXPECT_TRUE(is_at(2000));
    parent.DestroyNow();
    EXPECT_FALSE(is_at(2000));
}

TEST_F(Physics, OverlapBoxTakesTrueShapesAndNotMereTouching) {
    Collider& turned = AddBox({});
    turned.Object().SetRotation(Quat::Yaw(45));
    Collider& square = AddBox({10, 0, 0});
    const Vec3 half = Vec3::One() / 2;

    // The turned box's corner reaches 0.707 along x, so the bounds overlap. But its slanted side
    // runs where x + z = 0.707, and the nearest corner of the query, (0.5, 0.5), has a sum of 1.
    EXPECT_THAT(OverlapBox({1, 0, 1}, half), IsEmpty());
    EXPECT_THAT(OverlapBox({1, 0, 0}, half), ElementsAre(&turned));
    // Both faces lie at x = 10.5 and only touch. Turned by 45 degrees, the query below has a
    // corner at 11 - 0.707 = 10.29 and cuts in.
    EXPECT_THAT(OverlapBox({11, 0, 0}, half), IsEmpty());
    EXPECT_THAT(OverlapBox({11, 0, 0}, half, Quat::Yaw(45)), ElementsAre(&square));
    EXPECT_THAT(OverlapBox({10, 0, 0}, half), ElementsAre(&square));
    EXPECT_THAT(OverlapBox({}, half * 100), ElementsAre(&turned, &square));
}

TEST_F(Physics, WildNumbersHarmNothing) {
    AddFloor(20);
    RigidBody& lost = AddWalker({kNaN, 0, 1e30f});
    RigidBody& walker = AddWalker({});
    walker.SetVelocity({kNaN, 0, 0});
    // The mesh has a single vertex, so index 7 points to nothing; that must end in a log entry.
    Make(R"({"components": {"MeshCollider": {"vertices": [[0, 0, 0]], "indices": [0, 0, 7]}}})");
    devices.Step(5);

    EXPECT_TRUE(device.log->Contains("index out of range"));
    EXPECT_THAT(walker.Position(), IsAt(Vec3{}));
    EXPECT_FALSE(Raycast({{0, 5, 0}, {}}, 10));
    EXPECT_FALSE(Raycast({{kNaN, 5, 0}, Vec3::Down()}, 10));
    EXPECT_FALSE(Raycast({{0, 5, 0}, Vec3::Down()}, kNaN));
    EXPECT_THAT(OverlapSphere({}, kNaN), IsEmpty());

    // A body that was put at an impossible place can still be fetched back, and it falls onto the
    // floor like any other.
    lost.MovePosition({5, 1, 0});
    devices.Run(1);
    EXPECT_THAT(lost.Position(), IsAt(Vec3{5, 0, 0}));
}

// Bodies

TEST_F(Physics, CapsuleCrossesTheSeamsOfPrismsWithoutABumpAndStopsAtAWall) {
    // Far from the origin, with slanting seams, as the floors of a generated world are.
    constexpr float kStart = 150, kHeight = 0.3f;
    // Neighbouring prisms compute their common edge from the same i and so share it exactly. The
    // slant alternates; for i = -1 the remainder is -1, which counts as odd here.
    const auto seam = [&](int i, float z) {
        return Vec3{kStart + 2.3f * i + z * (i % 2 ? 0.11f : -0.07f), kHeight, z};
    };
    for (int i = -1; i < 12; ++i) {
        AddPrism({seam(i, -9), seam(i, 9), seam(i + 1, 9), seam(i + 1, -9)});
    }
    AddBox({kStart + 25.05f, 1, 0}, {0.1f, 4, 18});

    for (int i = 0; i < 12; ++i) {
        // The rays go straight down onto the shared edges, each at another z, where a gap between
        // two prisms would show.
        const auto hit = Raycast({seam(i, 0.77f * i - 4) + Vec3::Up(), Vec3::Down()}, 2);
        ASSERT_TRUE(hit) << "a ray fell through seam " << i;
        EXPECT_THAT(hit->normal, IsAt(Vec3::Up()));
    }

    for (const float speed : {1.5f, 6.f, 40.f}) {
        SCOPED_TRACE(speed);
        RigidBody& walker = AddWalker({kStart, kHeight, 1});
        Drive(walker, {speed, 0, 0});
        // The wall's face is at 150 + 25.05 - 0.05 = 175, and the walker's radius of 0.4 keeps its
        // centre at 174.6.
        const float stop = kStart + 25 - 0.4f;
        for (int step = 0; step < 900; ++step) {
            // The target is reckoned from the position before the step, so small errors do not add
            // up. Arriving at speed 1.5 within 900 steps takes steps of at least 24.6 / 1.5 / 900
            // = 0.018, so at 40 a single one covers over 0.7, far more than the wall's 0.1.
            const float x = std::min(walker.Position().x + speed * kPhysicsStep, stop);
            devices.Step();
            ASSERT_THAT(walker.Position(), IsAt(Vec3{x, kHeight, 1}));
            ASSERT_NEAR(walker.Velocity().y, 0, 0.01);
        }
        EXPECT_NEAR(walker.Position().x, stop, 1e-3);
        walker.Object().DestroyNow();
    }
}

TEST_F(Physics, BodySlidesAlongAWallIntoACornerOfATriangleFloor) {
    Make(R"({"components": {"MeshCollider": {"indices": [0, 1, 2, 0, 2, 3],
             "vertices": [[-9, 0, -9], [-9, 0, 9], [9, 0, 9], [9, 0, -9]]}}})");
    AddBox({0, 1, 2.5f}, {20, 2, 1});
    AddBox({6.5f, 1, 0}, {1, 2, 20});
    RigidBody& walker = AddWalker({-3, 0, 0});
    Drive(walker, {3, 0, 3});

    devices.Step(100);
    // The first wall's face is at z = 2, which less the radius of 0.4 gives 1.6. In x the body has
    // come the full six units, so sliding costs it no speed along the wall.
    EXPECT_THAT(walker.Position(), IsAt(Vec3{3, 0, 1.6f}));
    devices.Step(100);
    // The second wall's face at x = 6 stops it at 5.6, while it still presses against the first.
    EXPECT_THAT(walker.Position(), IsAt(Vec3{5.6f, 0, 1.6f}));
}

TEST_F(Physics, FallingBodyRestsOnAThinFloorUntilTheFloorGoes) {
    for (const char* shape : {"BoxCollider", "SphereCollider"}) {
        SCOPED_TRACE(shape);
        // The floor is only 0.02 thick and the fall is 300 deep, so a body tested only at its end
        // positions could pass through. In the second round the old floor is still there, but as a
        // trigger it holds nothing up.
        Collider& floor = AddBox({0, -0.01f, 0}, {9, 0.02f, 9});
        SceneObject& thing = Make(Format(R"({{"position": [0, 300, 0],
            "components": {{"RigidBody": {{}}}},
            "children": {{"Shape": {{"components": {{"{}": {{}}}}}}}}}})",
                                         shape));
        auto& body = thing.Require<RigidBody>();

        ASSERT_TRUE(devices.RunUntil([&] { return body.IsSleeping(); }));
        EXPECT_THAT(thing.Position(), IsAt(Vec3{0, 0.5f, 0}));

        // The body is asleep at this point, so the change of the floor must wake it.
        floor.SetTrigger(true);
        devices.Run(1);
        EXPECT_LT(thing.Position().y, -4);

        body.SetKinematic(true);
        // The position is noted one step after the body became kinematic; from then on it must not
        // change at all.
        devices.Step();
        const Vec3 held = thing.Position();
        devices.Run(1);
        EXPECT_EQ(thing.Position(), held);
        thing.DestroyNow();
    }
}

TEST_F(Physics, BodyPutIntoTheFloorComesStraightUp) {
    AddFloor(40);
    // At the second depth the centre of the lower cap lies exactly in the surface.
    for (const float depth : {0.1f, 0.5f, 0.6f}) {
        RigidBody& walker = AddWalker({3, -depth, -2});
        auto& capsule = walker.Require<CapsuleCollider>();
        capsule.SetCenter(Vec3::Up());
        capsule.SetRadius(0.5f);
        capsule.SetHeight(2);
        // Without gravity the whole movement comes from pushing the body out, which has to happen
        // within one step and without any drift to the side.
        walker.SetUseGravity(false);
        devices.Step();
        EXPECT_THAT(walker.Position(), IsAt(Vec3{3, 0, -2})) << depth;
        walker.Object().DestroyNow();
    }
}

TEST_F(Physics, BodiesMakeRoomForEachOtherByMass) {
    AddFloor(100);
    // The two stand at the very same point, so no direction between them is given. They must still
    // part to two radii, 0.8, and stay level.
    RigidBody& one = AddWalker({0, 0, 20});
    RigidBody& twin = AddWalker({0, 0, 20});
    Drive(one, {});
    Drive(twin, {});

    const auto push = [&](float z, float mass) -> std::pair<RigidBody&, RigidBody&> {
        RigidBody& pusher = AddWalker({0, 0, z});
        RigidBody& pushed = AddWalker({1, 0, z});
        pushed.mass = mass;
        Drive(pusher, {4, 0, 0});
        // A driven velocity of zero is set anew in each step, so the pushed body does not glide
        // on; it moves only while it is being pushed.
        Drive(pushed, {});
        return {pusher, pushed};
    };
    const auto [strong, light] = push(0, 1);
    const auto [weak, heavy] = push(10, 1000);
    devices.Run(2);

    EXPECT_NEAR(Distance(one.Position(), twin.Position()), 0.8, 0.01);
    EXPECT_NEAR(one.Position().y, twin.Position().y, 1e-3);
    EXPECT_GT(light.Position().x, 3);
    // Touching walkers are 0.8 apart. The bound of 0.7 allows a slight overlap while one presses
    // on the other.
    EXPECT_GT(light.Position().x - strong.Position().x, 0.7);
    EXPECT_NEAR(heavy.Position().x, 1, 0.05);
    EXPECT_GT(heavy.Position().x - weak.Position().x, 0.7);
}

TEST_F(Physics, IgnoredLayersPassThroughEachOther) {
    AddFloor(100);
    AddBox({2, 1, 0}, {1, 2, 9}).Object().SetLayer(14);
    RigidBody& walker = AddWalker({});
    Drive(walker, {4, 0, 0});
    devices.Run(1);
    EXPECT_NEAR(walker.Position().x, 1.1, 1e-3);

    IgnoreLayerCollision(14, 0);
    devices.Run(1);
    // From 1.1 the walker covers four more units in this second only if nothing slows it down
    // inside the box: 1.1 + 4 = 5.1.
    EXPECT_GT(walker.Position().x, 5);
}

TEST_F(Physics, InterpolatedBodyMovesEvenlyInEveryFrameAndCanBeTeleported) {
    // The frames are now shorter than the physics steps, so a body drawn at its last step would
    // move in jerks. At speed 1.44 an even movement is 1.44 / 144 = 0.01 a frame.
    devices.frame_time = 1.0 / 144;
    RigidBody& walker = AddWalker({});
    walker.interpolate = true;
    walker.SetUseGravity(false);
    walker.SetVelocity({1.44f, 0, 0});
    walker.MoveRotation(Quat::Yaw(90));
    devices.Step(10);
    EXPECT_THAT(walker.Object().Forward(), IsAt(Vec3::Right()));

    for (int frame = 0; frame < 50; ++frame) {
        const float x = walker.Position().x;
        devices.Step();
        ASSERT_NEAR(walker.Position().x - x, 0.01, 1e-4);
    }
    // The new place must hold at once and exactly, without blending from the old one in the frames
    // that follow.
    walker.Object().SetPosition({100, 0, 0});
    walker.Sleep();
    devices.Step(10);
    EXPECT_EQ(walker.Position(), (Vec3{100, 0, 0}));
}

TEST_F(Physics, ACrowdEndsUpAlikeOnEveryDevice) {
    std::vector<RigidBody*> crowds[2];
    for (int side = 0; side < 2; ++side) devices.Add()([] { AddFloor(100); });
    for (int i = 0; i < 30; ++i) {
        const Vec3 start = Quat::Yaw(12.f * i) * Vec3{0, 0, 6};
        for (int side : {i % 2, 1 - i % 2}) {  // so that addresses run differently on each
            // The fixture's own device is the first in the list, so the two sides are the second
            // and the third.
            devices.All()[1 + side]->Use();
            crowds[side].push_back(&AddWalker(start));
            // The walkers start on a circle of radius 6 and head for its centre at speed 3, so
            // within the four seconds they crowd together there.
            Drive(*crowds[side].back(), -start / 2);
        }
    }
    devices.Run(4);
    // The comparison is exact, so the order in which contacts are solved must not depend on where
    // the bodies lie in memory.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(crowds[0][i]->Position(), crowds[1][i]->Position());
}

// Overlap calls

TEST_F(Physics, BothSidesHearOfAnOverlapOnceOnTrueContact) {
    Listener& zone = AddZone({}, {2, 9, 2});
    AddBox({});  // has no body, so is never heard of
    // The body's bounds begin at 0.95 and so overlap the zone, which ends at 1. But the zone's
    // edge is 0.35 * sqrt(2) = 0.49 away from the body's axis, more than the radius of 0.4.
    RigidBody& body = AddWalker({1.35f, 2, 1.35f});
    body.SetKinematic(true);
    Listener& walker = body.Object().Add<Listener>();
    devices.Step(3);
    EXPECT_THAT(zone.heard, IsEmpty()) << "only the bounds overlap";

    // Enters, moves on inside without a second call, leaves and enters again. Disabling the
    // collider afterwards must count as leaving.
    for (const float x : {0.5f, 0.f, 5.f, 0.f}) {
        body.MovePosition({x, 2, 0});
        devices.Step(3);
    }
    body.Require<Collider>().SetEnabled(false);
    devices.Step(3);
    EXPECT_THAT(zone.heard, ElementsAre("+walker", "-walker", "+walker", "-walker"));
    EXPECT_THAT(walker.heard, ElementsAre("+zone", "-zone", "+zone", "-zone"));
}

TEST_F(Physics, ZoneThatAppearsAroundARestingBodyHearsOfIt) {
    AddFloor(20);
    RigidBody& body = AddWalker({});
    ASSERT_TRUE(devices.RunUntil([&] { return body.IsSleeping(); }));
    // Neither side moves, so the overlap cannot be found by looking only at bodies that are awake.
    Listener& zone = AddZone({}, {2, 2, 2});
    devices.Step(2);
    EXPECT_THAT(zone.heard, ElementsAre("+walker"));
}

TEST_F(Physics, ArrowThatDestroysItselfHitsOnlyOneTarget) {
    AddBox({});
    AddBox({});
    SceneObject& arrow = Make(R"({"components": {"RigidBody": {"is_kinematic": true}},
        "children": {"Tip": {"components": {"SphereCollider": {"is_trigger": true}}}}})");
    int hits = 0;
    arrow.Add<Listener>().on_enter = [&](Collider&) {
        ++hits;
        // Destroy differs from DestroyNow in that the arrow may live on for a while, yet the
        // overlap with the second box, found in the same step, must not be reported any more.
        arrow.Destroy();
    };
    devices.Step(2);
    EXPECT_EQ(hits, 1);
}

TEST_F(Physics, OverlapCallMayDestroyItselfItsParentOrANeighbour) {
    // The values serve as indices into cast, so both must keep the same order. The fifth member of
    // the cast is a bystander that is not destroyed by any choice of victim.
    enum Victim { kSelf, kParent, kVisitor, kNeighbour };
    AddFloor(20);
    for (const bool at_once : {false, true}) {
        for (const Victim victim : {kSelf, kParent, kVisitor, kNeighbour}) {
            SCOPED_TRACE(Format("victim {}, at once {}", static_cast<int>(victim), at_once));
            Listener& zone = AddZone({}, {9, 2, 9});
            Listener& neighbour = AddZone({}, {9, 2, 9});
            RigidBody& visitor = AddWalker({});
            visitor.interpolate = true;
            Drive(visitor, {1, 0, 0});
            const Ref<SceneObject> cast[] = {zone.Object(), NewObject("parent"), visitor.Object(),
                                             neighbour.Object(), AddWalker({0, 0, 3}).Object()};
            // The zone becomes a child of the parent, so destroying the parent takes away the very
            // object whose call is running.
            zone.Object().SetParent(cast[kParent]);
            const Ref<Collider> collider = cast[victim]->FindInChildren<Collider>();
            zone.on_enter = [&](Collider&) {
                // The zone may hear of the visitor and of the bystander, so the victim can already
                // be gone by the second call; the Ref is then empty.
                if (cast[victim]) at_once ? cast[victim]->DestroyNow() : cast[victim]->Destroy();
                // Queries must work in the middle of the calls. The ray goes down at (5, 5),
                // outside the zones, which end at 4.5, and so must find the floor.
                EXPECT_TRUE(Raycast({{5, 1, 5}, Vec3::Down()}, 2));
            };
            devices.Step(5);

            EXPECT_FALSE(cast[victim]);
            EXPECT_FALSE(collider);
            // The floor, the two zones, the visitor and the bystander make five colliders, and
            // each choice of victim removes just one.
            EXPECT_EQ(AllColliders().size(), 4u);
            if (victim != kNeighbour) {
                // The neighbour hears of the visitor and the bystander. A visitor destroyed during
                // the zone's call must not be announced to it, which leaves one.
                EXPECT_EQ(neighbour.heard.size(), victim == kVisitor ? 1u : 2u);
            }
            for (SceneObject* object : cast) {
                if (object) object->Destroy();
            }
            // Carries out the destruction asked for above, so that the next round starts with only
            // the floor.
            devices.Step();
        }
    }
}

}  // namespace
}  // namespace engine
