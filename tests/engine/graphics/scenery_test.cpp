/*
 * Exercises what the player sees around the models: the camera, renderers, particles, trails and
 * ground cover. The tests set up objects on a simulated device, advance its time where the effect
 * depends on it, and compare the outcome with figures worked out by hand.
 */
#include <gmock/gmock.h>

#include "engine/graphics/camera.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/particle_emitter.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/terrain.h"
#include "engine/graphics/trail_renderer.h"
#include "engine/scene/scene.h"
#include "support/device.h"

namespace engine {
namespace {

class SceneryTest : public testing::Test {
protected:
    test::Devices devices;
    test::Device& device = devices.Add();
};

TEST_F(SceneryTest, CameraConvertsBetweenScreenAndWorld) {
    SetScreenSize(1600, 720);
    Camera& camera = NewObject("Camera").Add<Camera>();
    camera.field_of_view = 90;
    camera.viewport_min = {0.5f, 0};
    // The camera has the right half, 800 to 1600, centred on 1200. At 90 degrees and depth 2 the
    // half height of 360 pixels covers 2 units, so x = 1 lies 180 pixels right of centre and y = 2
    // at the top edge. The third number is the depth.
    EXPECT_LT(Distance(camera.WorldToScreenPoint({1, 2, 2}), {1380, 720, 2}), 0.01f);
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -1}).z, 0);

    camera.Object().SetLocalTransform({{3, 10, -8}, Quat::Euler(45, 30, 0)});
    const Vec3 point{5, 0, 2};
    const Vec3 on_screen = camera.WorldToScreenPoint(point);
    EXPECT_LT(Distance(camera.ScreenToWorldPoint(on_screen), point), 0.001f);
    const Ray ray = camera.ScreenPointToRay({on_screen.x, on_screen.y});
    EXPECT_LT(Distance(ray.At(Distance(ray.origin, point)), point), 0.001f);
}

TEST_F(SceneryTest, RendererKeepsACopiedMaterialAndRefusesABrokenMesh) {
    auto& renderer = NewObject("Thing").Add<MeshRenderer>();
    const Material& asset = Load<Material>("materials/highlight");
    // Watches the material without keeping it alive, so it shows whether the renderer does.
    std::weak_ptr<Material> copy;
    {
        const std::shared_ptr<Material> owner = asset.Copy();
        copy = owner;
        renderer.SetMaterial(owner.get());
    }
    EXPECT_FALSE(copy.expired());
    renderer.SetMaterial(&asset);
    EXPECT_TRUE(copy.expired());
    // Changing the renderer's own material must leave the shared asset as it was.
    renderer.OwnMaterial().texture_offset = {1, 0};
    EXPECT_EQ(asset.texture_offset, Vec2{});

    // Index 2 points past the two vertices.
    EXPECT_THROW(renderer.SetMesh(Mesh{.vertices = {{}, {}}, .triangles = {0, 1, 2}}),
                 std::invalid_argument);
}

TEST_F(SceneryTest, ParticlesFlyFromActivationAndTrailsFade) {
    // Time passes before the emitter exists, so a burst counted from the start of the run would
    // already be over.
    devices.Run(3);
    SceneObject& object = NewObject("Effect");
    auto& emitter = object.Add<ParticleEmitter>();
    emitter.burst = 12;
    emitter.variation = emitter.spread = 0;
    emitter.speed = 4;
    emitter.gravity = 8;
    devices.Step(30);
    ASSERT_EQ(emitter.Particles().size(), 12u);
    // Height is 4t - 8t² / 2, which at t = 0.5 is 2 - 1 = 1, the top of the flight.
    EXPECT_NEAR(emitter.Particles().front().position.y, 1, 0.01f);
    devices.Run(0.6);
    EXPECT_TRUE(emitter.Particles().empty());
    emitter.rate = 20;
    // No frame runs between setting the rate and counting, so the particles must follow from the
    // present settings and time.
    EXPECT_NEAR(emitter.Particles().size(), 20, 1);

    const auto& trail = object.Add<TrailRenderer>();
    for (int i = 0; i < 10; ++i) {
        object.SetPosition({static_cast<float>(i), 0, 0});
        devices.Step();
    }
    EXPECT_EQ(trail.Points().size(), 10u);
    devices.Run(1);
    // Older points have faded; the one left belongs to an object that no longer moves.
    EXPECT_EQ(trail.Points().size(), 1u);
}

TEST_F(SceneryTest, GroundCoverKeepsOffWaterAndFollowsTheScene) {
    // The land's top is at height 2. The lake, 20 wide around 10, 10, covers 0 to 20 on both axes,
    // so the plots at 2, 2 and 9, 9 are under water and the one at -3, -3 is dry.
    device.WriteAsset("scenes/Lake", R"({"children": {
        "Land": {"position": [0, 2, 0], "components": {"ModelRenderer": {"material": "materials/meadow",
            "model": {"parts": [{"box": [40, 1, 40], "anchor": "top"}]}}}},
        "Lake": {"position": [10, 2, 10], "components": {"ModelRenderer": {"material": "materials/water",
            "model": {"parts": [{"box": [20, 0.1, 20]}]}}}}}})");
    ASSERT_TRUE(Scene::Current().LoadNow("Lake"));
    Terrain terrain;
    terrain.Update();
    ASSERT_FALSE(terrain.PlotAt(-3, -3).sprouts.empty());
    EXPECT_FLOAT_EQ(terrain.PlotAt(-3, -3).sprouts.front().place.position.y, 2);
    EXPECT_TRUE(terrain.PlotAt(2, 2).sprouts.empty());
    EXPECT_TRUE(terrain.PlotAt(9, 9).sprouts.empty());

    const auto painted = terrain.Map()->Picture();
    terrain.Update();
    // An update with nothing changed in the scene must leave the painted map alone.
    EXPECT_EQ(terrain.Map()->Picture(), painted);
    Scene::Current().FindObject("Lake")->SetActive(false);
    terrain.Update();
    EXPECT_FALSE(terrain.PlotAt(2, 2).sprouts.empty());
}

}  // namespace
}  // namespace engine
