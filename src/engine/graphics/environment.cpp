/*
 * Blends the day and night colours by how far the sun has dimmed. Now rests on Darkness, which
 * looks up the running sun on each call, so nothing has to be updated when the light changes. An
 * Environment enters itself as the instance when attached, and both Get and InEffect read that.
 */
#include "engine/graphics/environment.h"

#include "engine/graphics/light.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

struct DefaultEnvironment {
    Environment values;
};

}  // namespace

REGISTER_TYPE(Environment);

void Atmosphere::Describe(Fields& fields) {
    fields("sky_light", sky_light);
    fields("bounce_light", bounce_light);
    fields("sun_tint", sun_tint);
    fields("horizon", horizon);
    fields("zenith", zenith);
    fields("saturation", saturation);
}

void Environment::Describe(Fields& fields) {
    fields("ambient_intensity", ambient_intensity);
    fields("fog_start", fog_start);
    fields("fog_end", fog_end);
    fields("night_sun_intensity", night_sun_intensity);
    fields("day", day);
    fields("night", night);
}

float Environment::Darkness() const {
    const Light* sun = Light::Sun();
    // With the night at 0.2, a sun of 0.6 is halfway down, 0.5, which squares to 0.25.
    const float dimmed = sun ? InverseLerp(1, night_sun_intensity, sun->intensity) : 0;
    return dimmed * dimmed;  // an overcast day is dim, but far from night
}

Atmosphere Environment::Now() const {
    const float t = Darkness();
    // The values are matched by position, so they must follow the order of Atmosphere's fields.
    return {Lerp(day.sky_light, night.sky_light, t), Lerp(day.bounce_light, night.bounce_light, t),
            Lerp(day.sun_tint, night.sun_tint, t),   Lerp(day.horizon, night.horizon, t),
            Lerp(day.zenith, night.zenith, t),       Lerp(day.saturation, night.saturation, t)};
}

Environment& Environment::Get() {
    Environment* own = Instance<Environment>();
    return own ? *own : NewObject("Environment").Add<Environment>();
}

const Environment& Environment::InEffect() {
    const Environment* own = Instance<Environment>();
    return own ? *own : Local<DefaultEnvironment>().values;
}

}  // namespace engine
