/*
 * Picks weather by weighted chance and shows its effect object, in two independent systems. In the
 * networked one the server draws once a day, and each change is saved, shown and then announced,
 * so that a client finds the weather by its id and goes through the same change. The other runs on
 * a real-time timer and touches neither save data nor network. Both share the draw and the
 * swapping of effects.
 */
#include "world/environment/weather.h"

#include "core/action_types.h"
#include "core/save/refresh_records.h"
#include "core/save/save_data.h"
#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "player/controls/the_camera.h"

namespace Thistlewake {
namespace {

constexpr float kUpdatePeriod = 1;
constexpr double kSecondsPerHour = 3600;

// Walks the list, taking each weight off the draw until it falls within one. With weights 1 and 3
// the total is 4: a draw of 2.5 is not below 1, becomes 1.5, and is below 3, so the second is
// chosen. Empty entries weigh nothing. The fallback is for a list whose weights are all zero, or a
// draw that reaches the very end.
const WeatherData* Draw(const std::vector<const WeatherData*>& weathers,
                        const WeatherData* fallback) {
    float total = 0;
    for (const WeatherData* weather : weathers) total += weather ? weather->probability : 0;
    float draw = engine::Rng().Range(0.0f, total);
    for (const WeatherData* weather : weathers) {
        if (!weather) continue;
        if (draw < weather->probability) return weather;
        draw -= weather->probability;
    }
    return fallback;
}

// Without a weather, or with one that has no effect object, the old effect goes and nothing
// replaces it. The new one is placed once, at the camera's target, or at the origin when there is
// no camera.
void ReplaceEffect(engine::Ref<engine::SceneObject>& shown, const WeatherData* weather) {
    if (shown) shown->Destroy();
    const TheCamera* camera = TheCamera::Get();
    shown = engine::InstantiateIfSet(weather ? weather->weather_fx : nullptr,
                                     camera ? camera->GetTargetPos() : engine::Vec3{});
}

}  // namespace

REGISTER_TYPE(WeatherData);
REGISTER_TYPE(WeatherSystem);
REGISTER_TYPE(WeatherSystem1);

void WeatherData::Describe(engine::Fields& fields) {
    IdData::Describe(fields);
    fields("probability", probability);
    fields("effect", effect);
    fields("weather_fx", weather_fx);
    fields("light_mult", light_mult);
}

void WeatherSystem::Describe(engine::Fields& fields) {
    fields("default_weather", default_weather);
    fields("weathers", weathers);
    fields("group", group);
    fields("weather_change_time", weather_change_time);
}

void WeatherSystem::OnCreate() {
    SNetworkBehaviour::OnCreate();
    engine::Instance<WeatherSystem>() = this;
    if (!default_weather) SetEnabled(false);
}

void WeatherSystem::OnBegin() {
    const SaveData* world = SaveData::Get();
    if (!world) return;
    const bool is_saved = world->HasCustomString(GetWeatherKey());
    // A saved id that GetWeather does not know gives null, which ChangeWeather ignores.
    ChangeWeather(is_saved ? GetWeather(world->GetCustomString(GetWeatherKey())) : default_weather);
}

void WeatherSystem::OnSpawn() {
    actions.RegisterRefresh(RefreshType::CustomString, &WeatherSystem::OnRefresh,
                            Tarnwire::DeliveryMode::Reliable);
}

void WeatherSystem::OnDespawn() {
    actions.Clear();
}

void WeatherSystem::OnFrame() {
    update_timer += engine::FrameTime();
    if (update_timer <= kUpdatePeriod) return;
    update_timer = 0;
    // Clients do not draw; their weather comes through OnRefresh.
    if (IsServer() && SaveData::Get()) SlowUpdate();
}

void WeatherSystem::SlowUpdate() {
    SaveData& world = *SaveData::Get();
    const std::string day_key = "weather_day_" + group;
    // The day of the last draw is saved under the group's key. With day 2 saved, on day 3 at 5.5
    // and a change time of 6, it still waits; at 6 it draws.
    if (world.GetCustomInt(day_key) >= world.day || world.day_time < weather_change_time) return;
    ChangeWeatherRandom();
    // Written even when the draw gave the current weather again, or it would draw anew each
    // second.
    world.SetCustomInt(day_key, world.day);
}

void WeatherSystem::ChangeWeatherRandom() {
    if (!weathers.empty()) ChangeWeather(Draw(weathers, default_weather));
}

void WeatherSystem::ChangeWeather(const WeatherData* weather) {
    // A repeat stops here, so the effect is not restarted and nothing is sent.
    if (!weather || weather == current_weather) return;
    current_weather = weather;
    // Save data must exist by now, as it is used unchecked.
    SaveData::Get()->SetCustomString(GetWeatherKey(), weather->id);
    ReplaceEffect(current_weather_fx, weather);
    Refresh();
}

const WeatherData* WeatherSystem::GetWeather(const std::string& id) const {
    for (const WeatherData* weather : weathers) {
        if (weather && weather->id == id) return weather;
    }
    // The default counts even when it is not in the list.
    return default_weather && default_weather->id == id ? default_weather : nullptr;
}

WeatherEffect WeatherSystem::GetWeatherEffect() const {
    return current_weather ? current_weather->effect : WeatherEffect::None;
}

bool WeatherSystem::HasWeatherEffect(WeatherEffect effect) const {
    return current_weather && current_weather->effect == effect;
}

void WeatherSystem::Refresh() {
    if (!current_weather) return;
    actions.Refresh(RefreshType::CustomString,
                    RefreshCustomString{GetWeatherKey(), current_weather->id});
}

void WeatherSystem::OnRefresh(const RefreshCustomString& refresh) {
    ChangeWeather(GetWeather(refresh.value));
}

void WeatherSystem1::Describe(engine::Fields& fields) {
    fields("defaultWeather", defaultWeather);
    fields("weathers", weathers);
    fields("timeBetweenChanges", timeBetweenChanges);
    fields("weatherChangeDuration", weatherChangeDuration);
}

void WeatherSystem1::OnBegin() {
    SetWeather(defaultWeather);
    ScheduleNextChange();
}

void WeatherSystem1::OnFrame() {
    if (engine::Time() < nextChangeTime) return;
    ChangeWeatherRandom();
    ScheduleNextChange();
}

void WeatherSystem1::ScheduleNextChange() {
    // The clock is in seconds: 4 hours put the next change 14400 s ahead.
    nextChangeTime = engine::Time() + timeBetweenChanges * kSecondsPerHour;
}

void WeatherSystem1::ChangeWeatherRandom() {
    if (!weathers.empty()) SetWeather(Draw(weathers, defaultWeather));
}

void WeatherSystem1::SetWeather(const WeatherData* weather) {
    // Unlike the networked system, null is let through and removes the effect.
    if (weather == currentWeather) return;
    currentWeather = weather;
    ReplaceEffect(currentWeatherFX, weather);
}

}  // namespace Thistlewake
