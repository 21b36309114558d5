/*
 * Moves the ambient light, the directional light's intensity and its shadow strength toward day or
 * night levels, and can turn that light with the clock. The scene's start and each frame share one
 * function and differ in the weather factor and the largest step they pass. The levels come from
 * GameData and the hour from the loaded save, so nothing changes until TheGame::IsValid() holds.
 */
#include "core/scene/the_render.h"

#include <limits>

#include "core/data/game_data.h"
#include "core/save/save_data.h"
#include "core/the_game.h"
#include "engine/graphics/environment.h"
#include "engine/graphics/light.h"
#include "world/environment/weather.h"

namespace Thistlewake {
namespace {

constexpr float kLightChangePerSecond = 0.2f;
constexpr float kSunDegreesPerHour = 360.f / 24;
constexpr float kSunYawAtMidnight = 180;

}  // namespace

REGISTER_TYPE(TheRender);

engine::Light* TheRender::GetDirectionalLight() {
    return engine::Light::Sun();
}

float TheRender::GetLightMult() {
    const WeatherSystem* weather = WeatherSystem::Get();
    return weather ? weather->GetLightMult() : 1;
}

void TheRender::OnBegin() {
    dir_light = GetDirectionalLight();
    if (dir_light) start_rot = dir_light->Rotation();
    // An infinite step puts the levels on their targets at once, so the scene doesn't open with a
    // slow change of light.
    ApproachLevels(1, std::numeric_limits<float>::infinity());
}

void TheRender::OnFrame() {
    ApproachLevels(GetLightMult(), kLightChangePerSecond * engine::FrameTime());
}

void TheRender::ApproachLevels(float mult, float max_step) {
    if (!TheGame::IsValid()) return;
    const GameData& data = *GameData::Get();
    const bool night = TheGame::Get()->IsNight();
    const auto approach = [&](float& level, float by_day, float at_night) {
        level = engine::MoveTowards(level, night ? at_night : by_day, max_step);
    };

    approach(engine::Environment::Get().ambient_intensity, mult * data.day_light_ambient_intensity,
             mult * data.night_light_ambient_intensity);
    if (!dir_light) return;
    approach(dir_light->intensity, mult * data.day_light_dir_intensity,
             mult * data.night_light_dir_intensity);
    approach(dir_light->shadow_strength, 1, 0);
    if (data.rotate_shadows) {
        // At hour 6 this is 6 * 15 + 180 = 270 degrees; at hour 18 it is 450, the same direction
        // as 90.
        const float yaw = SaveData::Get()->day_time * kSunDegreesPerHour + kSunYawAtMidnight;
        // Turns the rotation saved at the start, not the current one, so the yaw doesn't add up
        // over frames.
        dir_light->Object().SetRotation(engine::Quat::Yaw(yaw) * start_rot);
    }
}

}  // namespace Thistlewake
