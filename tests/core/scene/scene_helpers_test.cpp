/*
 * Checks the helpers around the scene: audio channels, daylight, render modes, ground probing and
 * path finding. Tests that depend on the running game host one and advance it, while the physics
 * tests need only a device with boxes placed on it. Expected numbers follow from the settings,
 * positions and sizes given in each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/save/save_data.h"
#include "core/save/setting_data.h"
#include "core/scene/material_tool.h"
#include "core/scene/nav_mesh_tool.h"
#include "core/scene/physics_tool.h"
#include "core/scene/the_audio.h"
#include "engine/audio/audio_source.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/environment.h"
#include "engine/graphics/light.h"
#include "engine/graphics/material.h"
#include "support/colliders.h"
#include "support/game.h"

namespace Thistlewake {
namespace {

using engine::LayerMask;
using engine::Vec3;
using testing::ElementsAre;

const engine::AudioClip* Clip(std::string_view name) {
    return &engine::Load<engine::AudioClip>(engine::Format("sounds/{}", name));
}

TEST(TheAudio, AChannelPlaysOneClipAtTheVolumeOfTheSettings) {
    test::Game game;
    game.Host();
    TheAudio& audio = *TheAudio::Get();
    SettingData& settings = *SettingData::Get();
    settings.sfx_volume = 0.5f;

    audio.PlaySFX("work", Clip("chop"), 0.8f, false);
    const engine::AudioSource& work = *audio.GetChannel("work");
    // Without priority a clip doesn't interrupt the one that plays, so chop stays at 0.8 * 0.5 =
    // 0.4. With priority dig takes over at 1 * 0.5.
    audio.PlaySFX("work", Clip("dig"), 1, false);
    EXPECT_EQ(std::tie(work.clip, work.volume), std::tuple(Clip("chop"), 0.4f));
    audio.PlaySFX("work", Clip("dig"), 1, true);
    EXPECT_EQ(std::tie(work.clip, work.volume), std::tuple(Clip("dig"), 0.5f));
    audio.PlaySFX("silent", nullptr);
    EXPECT_FALSE(audio.DoesChannelExist("silent"));

    const engine::AudioSource& music = *audio.GetMusicChannel("music");
    // The number of the playback tells a clip that plays on from one that was started again;
    // asking for the current track must not restart it.
    const auto playback = music.GetPlayback().number;
    audio.PlayMusic("music", music.clip, 1);
    EXPECT_EQ(std::tie(music.GetPlayback().number, music.volume), std::tuple(playback, 0.4f));
    TheAudio::Stop("music");
    EXPECT_FALSE(music.IsPlaying());
    game.Step();
    EXPECT_TRUE(music.IsPlaying()) << "the game loop starts the next track";

    settings.master_volume = 0;
    settings.sfx_volume = 0.25f;
    settings.music_volume = 0.5f;
    // Each channel is scaled anew from its own volume: 1 * 0.25 for the work and 0.4 * 0.5 for the
    // music. The master volume acts on the listener, so the channels don't fall to zero with it.
    audio.RefreshVolume();
    EXPECT_EQ(engine::Local<engine::AudioListener>().volume, 0);
    EXPECT_EQ(std::tie(work.volume, music.volume), std::tuple(0.25f, 0.2f));
}

TEST(TheAudio, ASoundFadesWithItsDistanceFromTheCamera) {
    test::Game game;
    game.Host();
    const auto volume_at = [](float distance) {
        const std::string channel = std::to_string(distance);
        const Vec3 place = engine::Camera::Main()->Position() + Vec3::Right() * distance;
        TheAudio::Get()->PlaySFX3D(channel, Clip("chop"), place, 0.8f, 2, 12);
        const engine::AudioSource* source = TheAudio::Get()->GetChannel(channel);
        // A sound too far away may get no channel at all, which counts as silence here.
        return source ? source->volume : 0;
    };
    EXPECT_FLOAT_EQ(volume_at(1), 0.8f);
    // Between 2 and 12 the volume falls in a straight line: 0.8 * (12 - 7) / 10 = 0.4. At 11.9 it
    // would be 0.008, which is treated as silence.
    EXPECT_NEAR(volume_at(7), 0.4f, 1e-4);
    EXPECT_EQ(volume_at(11.9f), 0);
}

TEST(TheRender, NightFallsInFourSecondsAndALoadedNightIsDarkAtOnce) {
    test::Game game;
    // Stops the clock, so that the hour set below stays put while the light changes.
    game.WriteAsset("data/game", R"({"class": "GameData", "game_time_mult": 0})");
    game.Host(game.Stage(R"({"Sun": {"rotation": [50, 0, 0]}})"));
    const auto sun = [] { return engine::Light::Sun(); };
    EXPECT_NEAR(sun()->Rotation().EulerAngles().y, 270, 0.1);

    SaveData::Get()->day_time = 18;
    game.Run(2);
    // Two of the four seconds have passed, so the light is halfway from 1 to 0.2. The sun turns to
    // its other side but keeps the height the stage gave it.
    EXPECT_NEAR(sun()->intensity, 0.6, 0.01);
    EXPECT_NEAR(sun()->Rotation().EulerAngles().y, 90, 0.1);
    EXPECT_NEAR(sun()->Rotation().EulerAngles().x, 50, 0.1);

    game.SaveAndReload();
    EXPECT_FLOAT_EQ(sun()->intensity, 0.2f);
    EXPECT_EQ(sun()->shadow_strength, 0);
    EXPECT_EQ(engine::Environment::Get().ambient_intensity, 0.5f);
}

TEST(MaterialTool, SwitchesOnlyAStandardMaterial) {
    engine::Material material;
    MaterialTool::ChangeRenderMode(&material, BlendMode::Fade);
    EXPECT_TRUE(material.IsBlended() && !material.WritesDepth());
    MaterialTool::ChangeRenderMode(&material, BlendMode::Cutout);
    // A value outside the enum has to leave the material as Cutout made it.
    MaterialTool::ChangeRenderMode(&material, static_cast<BlendMode>(9));
    EXPECT_TRUE(!material.IsBlended() && material.WritesDepth());
    EXPECT_TRUE(material.IsKeywordEnabled("_ALPHATEST_ON"));
    EXPECT_FALSE(material.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(material.render_queue, 2450);

    // With another shader the call must change nothing, and null must be tolerated; the queue
    // still has the number from Cutout.
    material.shader = engine::Shader::Ground;
    MaterialTool::ChangeRenderMode(&material, BlendMode::Fade);
    MaterialTool::ChangeRenderMode(nullptr, BlendMode::Fade);
    EXPECT_EQ(material.render_queue, 2450);
}

TEST(PhysicsTool, GroundIsFeltAroundAHoleButNotInOneself) {
    test::Devices devices;
    devices.Add();
    auto& walker = test::AddBox({0, 0.1f, 0}, {2, 0.05f, 2}).Object();
    const auto feel = [&] {
        return PhysicsTool::DetectGround(walker, {0, 0.5f, 0}, 0.6f, 0.4f, LayerMask::All());
    };
    // The only box in reach is the walker's own, which must not count as ground.
    EXPECT_FALSE(feel());

    walker.Require<engine::BoxCollider>().SetTrigger(true);
    test::AddBox({0, -1.5f, 0});  // the bottom of the hole, which only the long ray reaches
    EXPECT_FALSE(feel());
    // The two boxes cover x from 0.2 outwards on both sides, so the rays at the sides hit their
    // tops at height 0, while the middle one falls through the gap to the bottom at -1.
    test::AddBox({-0.7f, -0.5f, 0});
    test::AddBox({0.7f, -0.5f, 0});
    const auto ground = feel();
    ASSERT_TRUE(ground);
    // The mean height of the three hits, -1/3, less the walker's own height of 0.1, gives about
    // -0.433.
    EXPECT_NEAR(ground.ground_distance, (0 + 0 - 1) / 3.f - 0.1f, 1e-3);
    EXPECT_NEAR(ground.ground_normal.y, 1, 1e-3);
}

TEST(PhysicsTool, SomethingOnAnotherLayerHidesTheGround) {
    test::Devices devices;
    devices.Add();
    test::AddFloor(20).Object().SetLayer(9);
    test::AddBox({0, 1.5f, 0});
    // The ray stops at the top of the box at 2, whose layer is not in the mask. The search fails
    // but still reports where it was stopped.
    const auto hidden = PhysicsTool::FindGroundPosition({}, 5, LayerMask::Of(9));
    EXPECT_FALSE(hidden);
    EXPECT_NEAR(hidden.ground_pos.y, 2, 1e-3);
    // Beside the box the floor is in reach from a height of 4 with a length of 5, but not from 6.
    EXPECT_TRUE(PhysicsTool::FindGroundPosition({3, 4, 0}, 5, LayerMask::Of(9)));
    EXPECT_FALSE(PhysicsTool::FindGroundPosition({3, 6, 0}, 5));
    EXPECT_THAT(PhysicsTool::DetectGroundLayers({0, 3, 0}, 4), ElementsAre(0, 9));
    // The length of the vector is the reach: the top of the box is 1 below the start, so 1.1
    // touches it and 0.9 doesn't.
    EXPECT_TRUE(PhysicsTool::RaycastCollision({0, 3, 0}, {0, -1.1f, 0}));
    EXPECT_FALSE(PhysicsTool::RaycastCollision({0, 3, 0}, {0, -0.9f, 0}));
    EXPECT_THAT(PhysicsTool::LayerMaskToLayers(LayerMask::Of(0, 4, 31)), ElementsAre(31, 4, 0));
}

TEST(NavMeshTool, OnlyAPathThatGoesAllTheWaySucceeds) {
    test::Game game;
    // The wall runs from -100 to 100 across the way, so the first goal lies before it and the
    // second behind it.
    game.Host(game.Stage(R"({"Wall": {"static": true, "position": [0, 0, 10],
                                      "components": {"BoxCollider": {"size": [200, 8, 1]}}}})"));
    std::vector<bool> successes;
    for (const Vec3 goal : {Vec3{0, 0, 5}, Vec3{0, 0, 20}}) {
        NavMeshTool::CalculatePath({}, goal, 1, [&](const NavMeshToolPath& answer) {
            // A path that ends at the wall is still handed over with its points, so callers have
            // to look at success.
            EXPECT_GE(answer.path.size(), 2u);
            successes.push_back(answer.success);
        });
    }
    // Checked without a step in between, so both answers must have come before CalculatePath
    // returned.
    EXPECT_THAT(successes, ElementsAre(true, false));
}

}  // namespace
}  // namespace Thistlewake
