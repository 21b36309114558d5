/*
 * Draws a small stage into an offscreen image and judges it by the colour of single pixels, once
 * for each of two quality settings. A test puts props on the stage from component JSON, names a
 * point in the world and reads the pixel where the main camera shows that point. Changes to
 * objects, lights or materials appear in the next reading without a frame step. Expectations are
 * mostly ratios to an earlier reading, so they do not depend on exact shades.
 */
#include <gmock/gmock.h>

#include "engine/assets/object_template.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/environment.h"
#include "engine/graphics/light.h"
#include "engine/graphics/screen.h"
#include "engine/scene/scene.h"
#include "engine/sdl/mesh_pass.h"
#include "engine/sdl/offscreen.h"
#include "support/device.h"

namespace engine {
namespace {

// Stands on its origin, so its top face lies at y = 2, where the tests look for it.
constexpr std::string_view kRedBox =
    R"({"ModelRenderer": {"model": {"parts": [{"box": 2, "color": "#c00000"}]}}})";

/// Grey ground under a sun that shines towards +x, seen from above and behind.
class RendererTest : public testing::TestWithParam<Offscreen::Quality> {
protected:
    RendererTest() {
        SetScreenSize(320, 180);
        // The camera looks down at 45 degrees from (0, 10, -10) and so aims at the origin. The
        // ground is anchored by its top, which puts its surface at y = 0.
        device.WriteAsset("scenes/Stage", R"({"children": {
            "Camera": {"position": [0, 10, -10], "rotation": [45, 0, 0], "components": {"Camera": {}}},
            "Sun": {"rotation": [40, 90, 0], "components": {"Light": {"type": "Directional"}}},
            "Ground": {"components": {"ModelRenderer": {
                "model": {"parts": [{"box": [40, 1, 40], "anchor": "top"}]},
                "material": {"shader": "Ground", "color": "#909090"}}}}}})");
        Scene::Current().LoadNow("Stage");
    }
    // Checks each test for OpenGL errors while the members, the screen among them, still exist.
    ~RendererTest() override { EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR}); }

    SceneObject& Put(std::string_view components, Vec3 position = {}) {
        // A number for each prop keeps its template from overwriting an earlier one.
        const std::string path = Format("templates/prop_{}", ++props);
        device.WriteAsset(path, Format(R"({{"components": {}}})", components));
        return Instantiate(Load<ObjectTemplate>(path), position);
    }

    // Screen points count y from the bottom and image rows from the top, hence the flip: at a
    // height of 180, y = 0 is row 179.
    Color ColorAt(Vec3 point) {
        const Vec3 pixel = Camera::Main()->WorldToScreenPoint(point);
        return screen.Capture()
            .At(FloorToInt(pixel.x), ScreenHeight() - 1 - FloorToInt(pixel.y))
            .ToColor();
    }
    bool IsRedAt(Vec3 point) {
        const Color color = ColorAt(point);
        // Grey ground has about as much green as red, so the margin tells the red props from it.
        return color.r > color.g + 0.2f;
    }

    test::Devices devices;
    test::Device& device = devices.Add();
    Offscreen screen{GetParam()};
    int props = 0;
};

INSTANTIATE_TEST_SUITE_P(, RendererTest,
                         testing::Values(Offscreen::Quality::AsWindow, Offscreen::Quality::Full));

TEST_P(RendererTest, ObjectsShowWhereTheCameraSaysAndOnlyWhileTheyShould) {
    // First drawn far away, so the checks after the move show that nothing from that draw is held
    // on to.
    SceneObject& box = Put(kRedBox, {500, 0, 0});
    screen.Draw();
    box.SetPosition({4, 0, 3});
    const Vec3 top{4, 2, 3};
    EXPECT_TRUE(IsRedAt(top));
    EXPECT_FALSE(IsRedAt({-4, 2, 3}));

    box.SetActive(false);
    EXPECT_FALSE(IsRedAt(top));
    box.SetActive(true);
    // A new width moves the pixels, and the box must still be found where the camera says.
    SetScreenSize(400, 180);
    EXPECT_TRUE(IsRedAt(top));
    box.SetLayer(5);
    Camera::Main()->culling_mask = LayerMask::Of(0);
    EXPECT_FALSE(IsRedAt(top));
}

TEST_P(RendererTest, ShadowsFallAwayFromTheSunAlsoFromOutOfView) {
    const Vec3 behind{2, 0, 0};
    const float sunlit = ColorAt(behind).r;
    Put(kRedBox);
    // The sun stands at 40 degrees, so a box of height 2 throws a shadow about 2.4 long, from x =
    // 1 to about 3.4. The point at x = 2 lies in it, the one at -3 on the sunny side.
    EXPECT_LT(ColorAt(behind).r, sunlit * 0.75f);
    EXPECT_GT(ColorAt({-3, 0, 0}).r, sunlit * 0.9f);

    // Scaled to a height of 10, this box throws a shadow about 12 long, from x = -13 past the
    // point at -5.
    Put(kRedBox, {-14, 0, -4}).SetLocalScale({1, 5, 1});
    EXPECT_LT(ColorAt({-5, 0, -4}).r, sunlit * 0.75f);
    Light::Sun()->shadow_strength = 0;
    EXPECT_NEAR(ColorAt(behind).r, sunlit, 0.01f);
}

TEST_P(RendererTest, NightIsBlueAFireIsWarmAndExposureBrightens) {
    const Color day = ColorAt({});
    Light::Sun()->intensity = 0.2f;
    Environment::Get().ambient_intensity = 0.5f;
    // The origin is about 5.1 away from this light and beyond its range of 4, so the night colour
    // is read without it.
    Put(R"({"Light": {"range": 4}})", {-5, 1, 0});
    const Color night = ColorAt({});
    EXPECT_LT(night.g, day.g * 0.6f);
    EXPECT_GT(night.b, night.r * 1.5f);
    const Color firelit = ColorAt({-5, 0, 0});
    EXPECT_GT(firelit.r, firelit.b);

    Camera::Main()->Object().Add<PostProcessVolume>().color_grading = ColorGrading{1};
    EXPECT_GT(ColorAt({}).g, night.g * 1.25f);
}

TEST_P(RendererTest, AFadedObjectIsOnePaneOverWhatLiesBehind) {
    // Otherwise the box's own shadow would darken the ground seen through it.
    Light::Sun()->shadow_strength = 0;
    const Vec3 top{0, 2, 0};
    const float ground = ColorAt(top).g;
    // One box inside the other: blended one by one, they would leave a quarter of the ground's
    // green instead of half.
    auto& nested_boxes = Put(R"({"ModelRenderer": {"model": {"parts": [
        {"color": "#c00000", "parts": [{"box": 1.9}, {"box": 2}]}]}}})")
                             .Require<MeshRenderer>();
    Material& material = nested_boxes.OwnMaterial();
    material.color.a = 0.5f;
    // Alpha alone does nothing until the blending is set: the box still hides the ground, and its
    // colour has no green.
    EXPECT_EQ(ColorAt(top).g, 0);
    material.SetBlending(Blending::Fade);
    EXPECT_NEAR(ColorAt(top).g, ground / 2, 0.02f);

    // Lies behind the box on the line from the camera through top, so its blue must show through
    // the pane.
    Put(R"({"ParticleEmitter": {"burst": 5, "speed": 0, "size": 2, "color": "#0000ff"}})",
        {0, 0.8f, 1.5f});
    EXPECT_GT(ColorAt(top).b, ground / 2 + 0.15f);
}

TEST_P(RendererTest, CopiesShareACallAndTheUnseenCostNothing) {
    const ObjectTemplate& box = *Put(kRedBox).Source();
    screen.Draw();
    const DrawCounts alone = screen.Counts();
    for (int i = 0; i < 50; ++i) {
        // These copies have a colour of their own and must still share the draw call. Those at z =
        // -60 are behind the camera and must not be counted.
        Instantiate(box, Vec3{i * 0.1f, 0, 0}).Require<MeshRenderer>().OwnMaterial().color.r = 0.5f;
        Instantiate(box, Vec3{i * 0.1f, 0, -60});
    }
    screen.Draw();
    EXPECT_EQ(screen.Counts().draw_calls, alone.draw_calls);
    EXPECT_EQ(screen.Counts().meshes, alone.meshes + 2 * 50);  // each once more for its shadow
}

TEST_P(RendererTest, SpritesTrailsAndParticlesShow) {
    // Placed below the ground, so it can be seen only because on_top draws it over what is nearer.
    SceneObject& sprite = Put(R"({"SpriteRenderer": {"size": 2, "on_top": true,
        "sprite": {"model": {"parts": [{"box": 1, "color": "#c00000"}]}}}})",
                              {-5, -3, 0});
    Put(R"({"ParticleEmitter": {"burst": 5, "speed": 0, "size": 2, "color": "#ff0000"}})",
        {5, 2, 0});
    SceneObject& arrow =
        Put(R"({"TrailRenderer": {"width": 1.5, "material": {"color": "#ff0000"}}})", {-2, 1, 0});
    // The trail needs a frame at each end. It is then looked for at x = 0, halfway, where the
    // arrow itself never stood.
    devices.Step();
    arrow.SetPosition({2, 1, 0});
    devices.Step();

    EXPECT_TRUE(IsRedAt(sprite.Position()));
    EXPECT_TRUE(IsRedAt({5, 2, 0}));
    EXPECT_TRUE(IsRedAt({0, 1, 0}));
}

TEST_P(RendererTest, ASecondCameraDrawsOnlyItsViewport) {
    // Covers the right half only and draws just layer 5, which is empty here, so its red
    // background is all it shows. On the left the ground keeps its grey, 0x90 / 255 or about 0.56.
    Put(R"({"Camera": {"depth": 1, "viewport_min": [0.5, 0], "culling_mask": [5],
                       "backdrop": "Color", "background": "#ff0000"}})");
    EXPECT_TRUE(IsRedAt({3, 0, 0}));
    EXPECT_NEAR(ColorAt({-3, 0, 0}).g, 0.56f, 0.1f);
}

}  // namespace
}  // namespace engine
