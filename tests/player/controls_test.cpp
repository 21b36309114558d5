/*
 * Plays the controls through simulated keys, mouse, fingers and gamepad, and checks how the avatar
 * walks, how the camera turns and what a tap reaches. Tests on the fixture share a hosted game
 * with the avatar at the origin, and measure the camera through its static helpers or the pointer
 * through a string of event letters. The tap tests at the end build their own games, because they
 * need a tree or a sign in the scene. They first check by ray that the tap's line meets or misses
 * the solid part of the object, so that a pass cannot come from a badly aimed tap.
 */
#include <gtest/gtest.h>

#include "core/the_game.h"
#include "engine/assets/object_template.h"
#include "engine/graphics/camera.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/widgets/input_field.h"
#include "player/controls/player_controls.h"
#include "player/controls/player_controls_mouse.h"
#include "player/controls/the_camera.h"
#include "support/player.h"
#include "ui/panels/read_panels.h"
#include "world/effects/transparent_behind_fx.h"
#include "world/objects/destructible.h"

namespace Thistlewake {
namespace {

using engine::Key;
using engine::Vec2;
using engine::Vec3;

// For fingers the left half of the screen is a joystick and the right half turns the camera, so
// the choice of point decides what a drag does.
constexpr Vec2 kLeftHalf{300, 300};
constexpr Vec2 kRightHalf{900, 400};

const engine::ObjectTemplate& Template(std::string_view path) {
    return engine::Load<engine::ObjectTemplate>(path);
}

class ControlsTest : public testing::Test {
protected:
    // The tests compare against absolute positions, so they rely on this start at the origin.
    ControlsTest() { me.PlaceAt({}); }

    // Signed degrees from the starting yaw of 0, so that a yaw of 350 reads as -10 and a small
    // drift to either side stays near 0.
    static float Heading() {
        return engine::DeltaAngle(0, TheCamera::Get()->Rotation().EulerAngles().y);
    }
    static float CameraDistance() {
        return Distance(TheCamera::Get()->Position(), PlayerCharacter::GetSelf()->Position());
    }
    // Degrees of the camera above the avatar's level: 0 when level with it, 90 when straight
    // overhead.
    static float Elevation() {
        return 90 - Angle(TheCamera::Get()->Position() - PlayerCharacter::GetSelf()->Position(),
                          Vec3::Up());
    }

    /// Notes the pointer's events by a letter each, and a run of holds as one.
    void RecordEvents() {
        PlayerControlsMouse& pointer = *PlayerControlsMouse::Get();
        const auto note = [this](engine::Event<Vec3>& event, char letter) {
            // To be called once in a test, as a second set of handlers would note a click twice.
            event.Subscribe([this, letter](Vec3) {
                if (letter != 'H' || !events.ends_with('H')) events += letter;
            });
        };
        note(pointer.onClick, 'C');
        note(pointer.onClickFloor, 'F');
        note(pointer.onLongClick, 'L');
        note(pointer.onHold, 'H');
        note(pointer.onRelease, 'R');
    }

    // Must stay above me, whose initializer already uses the game.
    test::Game game;
    test::Player me{game, game.Host()};
    std::string events;
};

TEST_F(ControlsTest, KeysWalkAsTheCameraLooksAndNoFasterOnADiagonal) {
    me.HoldKey(Key::E, 0.75);
    game.Run(1);
    EXPECT_NEAR(Heading(), 90, 4);

    // After the quarter turn the view looks along +x and its right is -z, so W with D leads along
    // (1, 0, -1). The speed must stay at move_speed, not the 1.41 times that two added keys would
    // give.
    me.KeyDown(Key::W);
    me.KeyDown(Key::D);
    game.Run(1);
    EXPECT_NEAR(me->GetMove().Length(), me->move_speed, 0.05);
    EXPECT_LT(Angle(me->Position(), {1, 0, -1}), 5);
    EXPECT_LT(Angle(me->Object().Forward(), {1, 0, -1}), 5);

    // W and D are still down here, so it is the focus of the input field that has to stop the
    // walk.
    engine::SceneObject& canvas = engine::Instantiate(Template("templates/ui/canvas"));
    engine::Instantiate(Template("templates/ui/input_field"), &canvas)
        .Require<engine::InputField>()
        .Focus();
    game.Run(0.5);
    EXPECT_FALSE(me->IsMoving()) << "the keys are typing now";
}

TEST_F(ControlsTest, AHeldArrowIsOneStepAndAGamepadAddsToTheKeys) {
    PlayerControls& keys = *PlayerControls::Get();
    me.KeyDown(Key::LeftArrow);
    EXPECT_TRUE(keys.IsUIPressLeft() && keys.IsMenuPressLeft());
    game.Step();
    // The arrow is still held, but a press counts for one frame.
    EXPECT_FALSE(keys.IsUIPressAny() || keys.IsMenuPressLeft());
    EXPECT_EQ(keys.GetFreelook(), Vec2{});

    keys.gamepad_controls = keys.gamepad_linked = true;
    // Gives the gamepad's inputs neutral readers first, so that what follows comes from the move
    // and accept replaced below.
    keys.gamepad_freelook = keys.gamepad_menu = keys.gamepad_dpad =
        keys.gamepad_camera = [] { return Vec2{}; };
    keys.gamepad_pause = keys.gamepad_action = keys.gamepad_attack = keys.gamepad_jump =
        keys.gamepad_craft = keys.gamepad_use = keys.gamepad_cancel = [] { return false; };
    keys.gamepad_move = [] { return Vec2{0, 0.5f}; };
    keys.gamepad_accept = [] { return true; };
    game.Step();
    EXPECT_EQ(keys.GetMove(), (Vec2{0, 0.5f}));
    // The gamepad's own freelook reads zero: this is the left arrow held since the start, which
    // gave no freelook before the gamepad was linked.
    EXPECT_EQ(keys.GetFreelook(), (Vec2{-1, 0}));
    EXPECT_TRUE(keys.IsPressMenuAccept() && keys.IsPressUISelect());
}

TEST_F(ControlsTest, ADragOnTheLeftHalfIsAJoystickAndNoClick) {
    RecordEvents();
    // 0.04 of 720 is 28.8 pixels of drag, for which half the walking speed is expected.
    const Vec2 half_tilt = kLeftHalf + Vec2{0.04f * 720, 0};
    me.FingerDown(kLeftHalf);
    me.FingerMove(kLeftHalf, half_tilt, 0.1);
    game.Run(1);
    EXPECT_NEAR(me->GetMove().x, me->move_speed / 2, 0.05);

    // Across the middle it is still the joystick, and does not turn the camera.
    me.FingerMove(half_tilt, {1000, kLeftHalf.y}, 2);
    // A drag of 700 pixels still gives no more than full speed.
    EXPECT_NEAR(me->GetMove().x, me->move_speed, 0.05);
    EXPECT_NEAR(Heading(), 0, 0.1);

    me.FingerUp({1000, kLeftHalf.y});
    game.Run(0.5);
    // No C or F: a drag that ends is a release but not a click.
    EXPECT_EQ(events, "HR");
    EXPECT_FALSE(me->IsMoving());
}

TEST_F(ControlsTest, ASecondFingerTurnsTheCameraWhileTheFirstSteers) {
    const Vec2 tilt = kLeftHalf + Vec2{0, 100};
    me.FingerDown(kLeftHalf);
    me.FingerMove(kLeftHalf, tilt, 0.1);
    me.FingerDown(kRightHalf, 1);
    // The last argument is the finger, so this drag belongs to the second one while the first
    // keeps its tilt.
    me.FingerMove(kRightHalf, kRightHalf + Vec2{200, 0}, 1, 1);
    EXPECT_GT(Heading(), 45);
    EXPECT_TRUE(me->IsMoving());

    me.FingerUp(kRightHalf + Vec2{200, 0}, 1);
    me.FingerUp(tilt);
    me.Tap(kRightHalf);
    EXPECT_FALSE(me->IsAutoMove()) << "a tap just after a turn is a slip";
    // Once this time has passed since the turn, the same tap counts as a command to walk.
    game.Run(0.6);
    me.Tap(kRightHalf);
    EXPECT_TRUE(me->IsAutoMove());
}

TEST_F(ControlsTest, AGestureTurnsTheCameraAsFarAtAnyFrameRate) {
    const auto swipe = [&](Vec2 way, double seconds) {
        me.FingerDown(kRightHalf);
        game.Run(0.5);
        me.FingerMove(kRightHalf, kRightHalf + way, seconds);
        me.FingerUp(kRightHalf + way);
    };
    // Gives the size of the turn that a gesture causes. The extra time lets the camera come to
    // rest, and DeltaAngle takes the short way round, so a heading that passes 180 does not upset
    // the result.
    const auto change_in = [&](float (*angle)(), auto gesture) {
        const float before = angle();
        gesture();
        game.Run(1.5);
        return std::abs(engine::DeltaAngle(before, angle()));
    };
    const auto look = [&] {
        me.DragMouse(kLeftHalf, kLeftHalf + Vec2{300, 0}, 1, engine::MouseButton::Right);
    };

    // Changes sign on each round, so that the three tilts of about 18 degrees go back and forth
    // instead of adding up to the limit of the camera's band.
    float up_or_down = 200;
    for (const int fps : {30, 60, 120}) {
        SCOPED_TRACE(fps);
        game.frame_time = 1.0 / fps;
        EXPECT_NEAR(change_in(Heading, [&] { swipe({300, 0}, 0.5); }), 60, 3);
        EXPECT_NEAR(change_in(Elevation, [&] { swipe({0, up_or_down}, 0.2); }), 18, 2);
        EXPECT_NEAR(change_in(Heading, look), 65, 3);
        up_or_down = -up_or_down;
    }
}

TEST_F(ControlsTest, ALongPressIsALongClickThenAHoldThenAClick) {
    RecordEvents();
    me.Hold(kLeftHalf, 1);
    // The exchange empties the record, so the tap below is judged by its own events.
    EXPECT_EQ(std::exchange(events, ""), "LHCFR");
    me.Tap(kLeftHalf);
    EXPECT_EQ(events, "CFR");
}

TEST_F(ControlsTest, AMouseClicksToWalkZoomsAndLooksAround) {
    me.Click(me.OnScreen({-4, 0, 2}));
    game.Run(3);
    EXPECT_LT(Distance(me->Position(), {-4, 0, 2}), 0.3);

    const float usual = CameraDistance();
    me.Scroll(50);
    game.Run(1);
    EXPECT_NEAR(CameraDistance(), usual / 2, 0.1);

    me.DragMouse(kLeftHalf, kLeftHalf + Vec2{300, 0}, 0.5, engine::MouseButton::Right);
    game.Run(1);
    EXPECT_GT(Heading(), 30);
    // Looked at once the drag is over: turning the view must not leave the cursor locked.
    EXPECT_FALSE(engine::Input::Get().cursor_locked);
}

TEST_F(ControlsTest, OnADesktopAHeldButtonLeadsTheAvatar) {
    TheGame::SetMobile(false);
    me.MoveMouse(kRightHalf);
    // No release is sent, so the button stays down. The pointer rests to the right of the avatar
    // while the camera follows, so the spot beneath it keeps moving ahead.
    me.Send(engine::MouseButtonEvent{engine::MouseButton::Left, true});
    game.Run(3);
    EXPECT_GT(me->Position().x, 8);
}

TEST_F(ControlsTest, NoTiltTakesTheCameraOutOfItsBandOrStopsItFollowing) {
    for (const float tilt : {-1.f, 1.f}) {
        // Mouse and finger both push far past what the band allows, so the elevation must end at a
        // limit: 79 degrees for a tilt of -1 and 11 for a tilt of 1.
        me.DragMouse(kLeftHalf, kLeftHalf + Vec2{0, 5000 * tilt}, 3, engine::MouseButton::Right);
        me.Drag({800, 360 - 300 * tilt}, {800, 360 + 300 * tilt}, 3);
        me.HoldKey(Key::W, 1);
        game.Run(1.5);
        EXPECT_NEAR(Elevation(), tilt > 0 ? 11 : 79, 1.1);
        EXPECT_LT(Distance(TheCamera::Get()->GetTargetPos(), me->Position()), 0.05);
    }
}

/// Whether the line from the game camera through that point on the screen meets the object's solid
/// colliders: its trunk, for a tree.
bool MeetsSolidPartOf(Vec2 on_screen, const engine::SceneObject& object) {
    const engine::Ray ray = TheCamera::GetCamera()->ScreenPointToRay(on_screen);
    // Looks at every hit along the ray, so an object counts even when something stands in front of
    // it, and a collider on a child counts for its parent.
    return std::ranges::any_of(
        engine::RaycastAll(ray, 100, engine::LayerMask::All(), engine::Triggers::Ignore),
        [&](const engine::RaycastHit& hit) { return hit.Object().IsWithin(object); });
}

/// Whether the one who taps is a guest.
class TreeTaps : public testing::TestWithParam<bool> {};

TEST_P(TreeTaps, ATreeIsChoppedByATapOnItsLeavesAndTheGroundBesideItIsWalkedTo) {
    // Has to match the position in the stage text below, or the taps are aimed at the wrong place.
    constexpr Vec3 kOak{1, 0, 7};
    test::Game game;
    test::Device& host = game.Host(
        game.Stage(R"({"Oak": {"extends": "templates/nature/oak", "position": [1, 0, 7]}})"));
    test::Player me{game, GetParam() ? game.Join() : host};
    me.PlaceAt({});
    me.Equip("axe");
    // Runs on the given device and so reads that device's own copy of the tree.
    const auto hp_on = [](test::Device& device) {
        return device(
            [] { return engine::Scene::Current().FindObject("Oak")->Require<Destructible>().hp; });
    };
    const int whole = hp_on(host);

    // At (-1.6, 0, 6.5), near enough to the tree that a tap taken for the oak would show as lost
    // hp.
    const Vec3 beside = kOak + Vec3{-2.6f, 0, -0.5f};
    me.TapOn(beside);
    game.Run(3);
    EXPECT_LT(Distance(me.Avatar().Position(), beside), 0.5f) << "it is ground, and looks it";
    EXPECT_EQ(hp_on(host), whole);

    const Vec2 leaves = me.OnScreen(kOak + Vec3{0.5f, 4.2f, 0});
    ASSERT_FALSE(me.device([&] {
        return MeetsSolidPartOf(leaves, *engine::Scene::Current().FindObject("Oak"));
    })) << "the tap would meet the trunk";
    me.Tap(leaves);
    // The blow must show on the host and on the device that tapped, which are one and the same in
    // the Host case.
    EXPECT_TRUE(game.RunUntil([&] { return hp_on(host) < whole && hp_on(me.device) < whole; }));
    test::ExpectPeersAgree(game);
}

// Bool gives false and then true, so the host's run comes before the guest's.
INSTANTIATE_TEST_SUITE_P(, TreeTaps, testing::Bool(),
                         [](const auto& info) { return info.param ? "Guest" : "Host"; });

TEST(Taps, ASignOpensOnlyToATapThatMeetsItFirst) {
    struct Case {
        const char* blocker;
        float height;  ///< at which the tap's line passes it
    };
    for (const auto& [blocker, height] :
         {Case{"templates/constructions/wall", 1.8f}, Case{"templates/nature/oak", 3.8f}}) {
        SCOPED_TRACE(blocker);
        test::Game game;
        // Doubled braces come out of Format as single ones, and the lone pair takes the blocker's
        // template. The blocker waits at (30, 0, 30), away from the tap's line.
        test::Player me{game, game.Host(game.Stage(engine::Format(
                                  R"({{"Sign": {{"extends": "templates/village/sign",
                                                 "position": [0, 0, 9], "rotation": 180}},
                                       "Blocker": {{"extends": "{}", "position": [30, 0, 30]}}}})",
                                  blocker)))};
        me.PlaceAt({});
        const auto is_reading = [] { return ReadPanel::Get(0)->IsVisible(); };
        const Vec3 face{0, 1, 9};
        engine::SceneObject& in_front = *engine::Scene::Current().FindObject("Blocker");
        const Vec3 eye = TheCamera::GetCamera()->Position();
        // The point where the line from eye to sign is at the given height. With an eye 10 up and
        // the wall's 1.8, that is (10 - 1.8) / (10 - 1), or 0.91 of the way.
        const Vec3 crossing = Lerp(eye, face, (eye.y - height) / (eye.y - face.y));
        in_front.SetPosition({crossing.x, 0, crossing.z});
        game.Step();
        const bool is_tree = std::string_view(blocker).ends_with("oak");
        // Not equal means that the wall must be met by the ray and the oak must not, so that just
        // its leaves are in the way.
        ASSERT_NE(MeetsSolidPartOf(me.OnScreen(face), in_front), is_tree)
            << "a wall hides the sign, and a tree its leaves";

        me.TapOn(face);
        game.Run(1);
        EXPECT_FALSE(is_reading());

        // With the blocker gone and the avatar put back, the same tap must open the sign, which
        // shows that the blocker was what stopped it.
        in_front.SetPosition({30, 0, 30});
        me.PlaceAt({});
        me.TapOn(face);
        game.Run(1);
        EXPECT_TRUE(is_reading());
    }
}

TEST(Taps, TheGroundSeenThroughATreeThatTurnedSeeThroughIsWalkedTo) {
    test::Game game;
    test::Player me{
        game, game.Host(game.Stage(
                  R"({"Oak": {"extends": "templates/nature/oak", "position": [30, 0, 30]}})"))};
    me.PlaceAt({});
    const Vec3 ground{0.5f, 0, 1};
    const Vec3 eye = TheCamera::GetCamera()->Position();
    // The ground is at height 0, so the divisor is the eye's own height. The oak's leaves then
    // hang between the camera and a spot close to the avatar.
    const Vec3 crossing = Lerp(eye, ground, (eye.y - 3.8f) / eye.y);
    engine::SceneObject& oak = *engine::Scene::Current().FindObject("Oak");
    oak.SetPosition({crossing.x, 0, crossing.z});
    // Gives the tree time to turn see-through, without which its leaves would take the tap.
    game.Run(1);
    ASSERT_TRUE(oak.Require<TransparentBehindFX>().IsSeeThrough());
    ASSERT_FALSE(MeetsSolidPartOf(me.OnScreen(ground), oak));

    me.TapOn(ground);
    game.Run(3);
    EXPECT_LT(Distance(me->Position(), ground), 0.5f);
}

}  // namespace
}  // namespace Thistlewake
