/*
 * Checks grass meshes, the footstep sound, see-through oaks and small prop components by running
 * them and reading back the result. The mesh test needs no scene. The walking and oak tests play a
 * whole game in which host and guest have devices of their own, so a lambda passed to a device is
 * answered from that device's scene and camera. The prop tests use a single device: a JSON snippet
 * becomes a template, the template an object, and after some steps its transform, components or
 * the log are examined.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/scene/the_audio.h"
#include "engine/animation/animator.h"
#include "engine/assets/object_template.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/graphics/trail_renderer.h"
#include "engine/scene/scene.h"
#include "player/controls/the_camera.h"
#include "support/homestead.h"
#include "support/player.h"
#include "world/effects/animation_helpers.h"
#include "world/effects/grass.h"
#include "world/effects/props.h"

namespace Thistlewake {
namespace {

using engine::Quat;
using engine::Vec3;

/// The ground that the mesh covers. A triangle that faces down counts against it.
float AreaFacingUp(const engine::Mesh& mesh) {
    // Half the y of the cross product is the triangle's signed area seen from above. Corners
    // (0,0,0), (0,0,1), (1,0,0) give y = 1 and add 0.5; the reverse winding takes 0.5 away, so a
    // flipped triangle lowers the sum.
    float area = 0;
    for (std::size_t i = 0; i < mesh.triangles.size(); i += 3) {
        const auto corner = [&](int n) { return mesh.vertices[mesh.triangles[i + n]]; };
        area += Cross(corner(1) - corner(0), corner(2) - corner(0)).y / 2;
    }
    return area;
}

TEST(Grass, CoversItsShapeFaceUp) {
    const auto circle = [](float radius, int precision) {
        GrassCircle grass;
        grass.radius = radius;
        grass.precision = precision;
        return grass.CreateMesh();
    };
    const auto rectangle = [](float width, float height) {
        GrassMesh grass;
        grass.width = width;
        grass.height = height;
        return grass.CreateMesh();
    };
    // A circle of precision 4 is a square of area 2 * radius * radius, so 2.5 gives 12.5 and 0.2
    // gives 0.08. The larger circle has five more vertices and eight more triangles, which is one
    // further ring of four quads. A zero radius, precision or height must give an empty mesh that
    // is still valid.
    const struct {
        engine::Mesh mesh;
        std::size_t vertices;
        int triangles;
        float area;
    } cases[] = {
        {circle(1, 4), 6, 4, 2},        {circle(2.5f, 4), 11, 12, 12.5f},
        {circle(0.2f, 4), 6, 4, 0.08f}, {circle(1, 0), 0, 0, 0},
        {circle(0, 4), 0, 0, 0},        {rectangle(3, 1), 8, 6, 3},
        {rectangle(3, 0), 0, 0, 0},
    };
    for (const auto& [mesh, vertices, triangles, area] : cases) {
        // Validity is asserted first because AreaFacingUp follows the indices without checking
        // them.
        ASSERT_TRUE(mesh.IsValid());
        EXPECT_EQ(mesh.vertices.size(), vertices);
        EXPECT_EQ(mesh.TriangleCount(), triangles);
        EXPECT_NEAR(AreaFacingUp(mesh), area, 1e-3f);
    }
}

TEST(AnimationSounds, AWalkingAvatarsStepsAreHeard) {
    test::Game game;
    test::Player me(game, game.Host());
    // The time spent standing still shows that walking creates the channel and that it is not
    // there from the start.
    game.Run(1);
    EXPECT_FALSE(TheAudio::Get()->DoesChannelExist("animation"));
    me.HoldKey(engine::Key::W, 1);
    ASSERT_TRUE(TheAudio::Get()->DoesChannelExist("animation"));
    EXPECT_EQ(TheAudio::Get()->GetChannel("animation")->clip,
              &engine::Load<engine::AudioClip>("sounds/step"));
}

class SeeThrough : public test::HomesteadTest {
protected:
    // Has to match the oak's position in the JSON below, since the players are placed relative to
    // it.
    static constexpr Vec3 kOak{0, 0, 10};

    /// Whether any part of the oak is drawn see-through on that device.
    static bool Faded(test::Device& device) {
        // The limit of 0.99 keeps a rounding error near full opacity from counting as a fade. One
        // part below it is enough.
        return device([] {
            const engine::SceneObject& oak = *engine::Scene::Current().FindObject("Oak");
            const auto parts = oak.FindAllInChildren<engine::MeshRenderer>();
            return std::ranges::any_of(parts, [](const engine::MeshRenderer* part) {
                return part->GetMaterial().color.a < 0.99f;
            });
        });
    }
};

TEST_F(SeeThrough, AnOakFadesOnlyForTheCameraThatItStandsBeforeAndOnlyWhileItDoes) {
    Start(R"({"Oak": {"extends": "templates/nature/oak", "position": [0, 0, 10]}})");
    const Vec3 facing = (*client)([] { return TheCamera::Get()->GetFacingFront(); });
    const auto stand = [&](test::Player& player, Vec3 place) {
        player.PlaceAt(place);
        game.Run(1);
    };
    // With a facing of (0, 0, 1), before_oak would be (0, 0, 13) and behind_oak (0, 0, 7): beyond
    // the oak as the camera looks, and on its near side.
    const Vec3 before_oak = kOak + facing * 3;  // the oak stands between the camera and the player
    const Vec3 behind_oak = kOak - facing * 3;

    stand(me->player, before_oak);
    EXPECT_TRUE(Faded(*client));
    EXPECT_FALSE(Faded(*server)) << "the host's camera is elsewhere";
    stand(me->player, behind_oak);
    EXPECT_FALSE(Faded(*client)) << "the oak is in front of the player";
    // The oak has to fade again first, or the step away would have nothing to undo.
    stand(me->player, before_oak);
    ASSERT_TRUE(Faded(*client));
    stand(me->player, kOak + Vec3{30, 0, 0});
    EXPECT_FALSE(Faded(*client)) << "the player has gone";
    stand(me->player, before_oak);
    EXPECT_TRUE(Faded(*client)) << "the player is back";

    // The guest leaves for the origin, so the client must answer false while the server answers
    // true. The host's own camera is asked for its facing, as it need not be the guest's.
    me->player.PlaceAt({});
    const Vec3 host_facing = (*server)([] { return TheCamera::Get()->GetFacingFront(); });
    stand(host->player, kOak + host_facing * 3);
    EXPECT_TRUE(Faded(*server));
    EXPECT_FALSE(Faded(*client));
}

class Props : public testing::Test {
protected:
    engine::SceneObject& Make(std::string_view components, Vec3 position = {}, Quat rotation = {}) {
        // The counter gives each template a path of its own, and the first one made in a test is
        // templates/prop1. Doubled braces in the format string stand for single ones, so a snippet
        // X is written as {"components": {X}}.
        const std::string path = engine::Format("templates/prop{}", ++made);
        device.WriteAsset(path, engine::Format(R"({{"components": {{{}}}}})", components));
        return engine::Instantiate(engine::Load<engine::ObjectTemplate>(path), position, rotation);
    }

    // The order matters: members are initialised from top to bottom, and both device and hands
    // need devices to exist.
    test::Devices devices;
    test::Device& device = devices.Add();
    test::Hands hands{devices, device};
    int made = 0;
};

TEST_F(Props, TurnAboutTheirOwnAxesOrTheWorlds) {
    const Quat tilt = Quat::Euler(0, 0, 90);
    auto& own = Make(R"("Rotation": {"yForceDirection": 3, "speedMultiplier": 3})", {}, tilt);
    auto& world = Make(R"("Rotation": {"yForceDirection": 9, "worldPivote": true})", {}, tilt);
    auto& tag = Make(R"("Name": {"characterName": "Wren"}, "material": {})");
    Make(R"("Camera": {})", {5, 0, 0});
    devices.Step(10);

    // Ten steps at 3 times 3 degrees make 90, as do ten at 9 for the other prop. A yaw multiplied
    // on the right turns about the prop's own tilted axis, on the left about the world's.
    EXPECT_LT(Angle(own.Rotation(), tilt * Quat::Yaw(90)), 0.1f);
    EXPECT_LT(Angle(world.Rotation(), Quat::Yaw(90) * tilt), 0.1f);
    // The camera is at x = 5 and the tag at the origin, so facing the camera means looking along
    // Right.
    EXPECT_LT(Angle(tag.Forward(), Vec3::Right()), 0.1f);
    EXPECT_TRUE(device.log->Contains("角色名字是：Wren"));
}

TEST_F(Props, FlyScrollMoveAndGo) {
    auto& rocket = Make(R"("Fly": {}, "TrailRenderer": {}, "humanMissileTail": {"tail": "."})");
    auto& sprite = Make(R"("SpriteRenderer": {}, "SpriteShadow": {})");
    // Refs are kept here because both objects are destroyed during the test, and a Ref to a
    // destroyed object tests false.
    const engine::Ref<engine::SceneObject> brief =
        Make(R"("ObjectDestroyer": {"destroyDelay": 0})");
    const engine::Ref<engine::SceneObject> lasting = Make(R"("ObjectDestroyer": {})");
    devices.Step();
    EXPECT_FALSE(brief);
    EXPECT_TRUE(sprite.Require<engine::SpriteRenderer>().receive_shadows);

    hands.HoldKey(engine::Key::I, 3);
    hands.HoldKey(engine::Key::K, 1);
    // Three seconds up and one down leave two seconds of climb, so 16 means eight units a second.
    EXPECT_NEAR(rocket.Position().y, 16, 0.3f);
    EXPECT_NEAR(rocket.Require<engine::TrailRenderer>().GetMaterial().texture_offset.x, 2, 0.1f);
    EXPECT_TRUE(lasting);
    devices.Run(1);
    EXPECT_FALSE(lasting);

    auto& mover = sprite.Add<MoveMapObjectToPosition>();
    mover.targetPosition = {1, 2, 3};
    // "prop1" is the rocket, the first thing this test made. The unknown name must leave it where
    // the first call put it and log a single line.
    for (const char* name : {"prop1", "nothing"}) {
        mover.mapObjectName = name;
        mover.MoveToTargetPosition();
    }
    EXPECT_EQ(rocket.Position(), mover.targetPosition);
    EXPECT_EQ(device.log->Count("is not found!"), 1);
}

TEST_F(Props, ACameraIsSteeredByTheMouseAndSetUp) {
    auto& eye = Make(R"("Camera": {}, "MoveCamera": {}, "EnableCameraDepthInForward": {},
                        "PostProcessVolume": {"color_grading": {}},
                        "CameraLightController": {"targetCamera": "."})");
    hands.DragMouse({600, 300}, {700, 300}, 0.25, engine::MouseButton::Right);
    // The camera starts at the origin, so its position is also its displacement and can be
    // compared as a direction.
    EXPECT_LT(Angle(eye.Position(), Vec3::Right()), 0.1f);
    EXPECT_GT(eye.Position().x, 1);
    hands.DragMouse({600, 300}, {600, 400}, 0.25, engine::MouseButton::Middle);
    EXPECT_GT(eye.Position().z, 1);
    hands.DragMouse({600, 300}, {900, 600});
    const Vec3 forward = eye.Forward();
    EXPECT_GT(forward.x, 0.05f);
    EXPECT_GT(forward.y, 0.05f);
    // A level right axis means that turning and tilting together have added no roll.
    EXPECT_NEAR(eye.Right().y, 0, 1e-4f);
    devices.Run(1);
    EXPECT_EQ(eye.Forward(), forward);

    EXPECT_EQ(eye.Require<engine::Camera>().Exposure(), 0.5f);
    EXPECT_TRUE(eye.Require<engine::Camera>().depth_texture);

    // Three incomplete set-ups: no target camera, a camera without a volume, and a volume without
    // colour grading. Each must log its own error once, and the fully equipped eye must add none.
    Make(R"("CameraLightController": {})");
    Make(R"("Camera": {}, "CameraLightController": {"targetCamera": "."})");
    Make(
        R"("Camera": {}, "PostProcessVolume": {}, "CameraLightController": {"targetCamera": "."})");
    devices.Step();
    for (const char* error : {"目标摄像机未指定！", "no post-processing", "no colour grading"}) {
        EXPECT_EQ(device.log->Count(error), 1) << error;
    }
}

TEST_F(Props, AnAnimatorIsSwitchedByNameAndDrawsOnEnteringAState) {
    auto& dancer = Make(R"("SceneAnimatorController": {}, "Animator": {"controller": {
      "parameters": {"Dance": "Bool", "Bow": "Bool", "Step": "Int"},
      "states": {
        "Idle": {},
        "Dance": {"behaviours": [
          {"class": "isMoving"},
          {"class": "Common_RandomInt", "intparameterName": "Step", "minMax": [1, 4]}
        ]}
      },
      "transitions": [{"from": ["Idle"], "to": "Dance", "when": ["Dance"]},
                      {"from": ["Dance"], "to": "Idle", "when": ["!Dance"]}]
    }})");
    auto& animator = dancer.Require<engine::Animator>();
    std::set<int> steps;
    for (int i = 0; i < 40; ++i) {
        // Setting a name turns that parameter on and the other one off. "Idle" is a state and not
        // a parameter, so it clears both.
        for (const std::string name : {"Dance", "Bow", "Idle"}) {
            dancer.Require<SceneAnimatorController>().SetAnimatorString(name);
            devices.Step();
            EXPECT_EQ(animator.GetBool("Dance"), name == "Dance");
            EXPECT_EQ(animator.GetBool("Bow"), name == "Bow");
        }
        // Dance has been entered by now in each round, so the value that Step had before the first
        // draw is not collected.
        steps.insert(animator.GetInteger("Step"));
    }
    // The upper end of [1, 4] is excluded. Forty even draws would miss one of the three values
    // about once in four million runs.
    EXPECT_EQ(steps, (std::set{1, 2, 3}));
}

}  // namespace
}  // namespace Thistlewake
