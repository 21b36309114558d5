#pragma once

#include <string>
#include <vector>

#include "core/data/s_data.h"
#include "core/the_game.h"
#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"

namespace Thistlewake {

template <class T>
struct RefreshCustom;

class WeatherData : public IdData {
public:
    float probability = 1;  ///< Its weight in the draw.
    WeatherEffect effect = WeatherEffect::None;
    const engine::ObjectTemplate* weather_fx = nullptr;
    float light_mult = 1;

    void Describe(engine::Fields& fields) override;
};

/// The weather of a scene. The server draws it once a day and tells the clients.
class WeatherSystem : public Tarnwire::SNetworkBehaviour {
public:
    const WeatherData* default_weather = nullptr;  ///< Without one there is no weather at all.
    std::vector<const WeatherData*> weathers;
    std::string group;              ///< Scenes of one group share their weather.
    float weather_change_time = 6;  ///< The hour of the day.

    void Describe(engine::Fields& fields) override;

    static WeatherSystem* Get() { return engine::Instance<WeatherSystem>(); }

    void ChangeWeather(const WeatherData* weather);
    void ChangeWeatherRandom();
    const WeatherData* GetWeather(const std::string& id) const;

    float GetLightMult() const { return current_weather ? current_weather->light_mult : 1; }
    WeatherEffect GetWeatherEffect() const;
    bool HasWeatherEffect(WeatherEffect effect) const;

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnAnnounce() override { Refresh(); }
    void OnFrame() override;

    void SlowUpdate();
    void Refresh();
    void OnRefresh(const RefreshCustom<std::string>& refresh);
    std::string GetWeatherKey() const { return "weather_" + group; }

    Tarnwire::NetworkActionHandler actions{this};
    const WeatherData* current_weather = nullptr;
    engine::Ref<engine::SceneObject> current_weather_fx;
    float update_timer = 0;
};

/// Weather for show alone: it changes in real time, on each device by itself, and is not saved.
class WeatherSystem1 : public engine::Component {
public:
    const WeatherData* defaultWeather = nullptr;
    std::vector<const WeatherData*> weathers;
    float timeBetweenChanges = 4;        ///< Real hours.
    float weatherChangeDuration = 0.5f;  ///< Without effect: a change is sudden.

    void Describe(engine::Fields& fields) override;

    /// None clears the sky.
    void SetWeather(const WeatherData* weather);
    void ChangeWeatherRandom();
    void ScheduleNextChange();
    /// Game time means nothing to this weather.
    void ConsumeGameTime(float /*hours*/) {}

private:
    void OnBegin() override;
    void OnFrame() override;

    const WeatherData* currentWeather = nullptr;
    engine::Ref<engine::SceneObject> currentWeatherFX;
    double nextChangeTime = 0;
};

}  // namespace Thistlewake
