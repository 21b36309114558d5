#include "engine/sdl/lighting.h"

#include <algorithm>

#include "engine/graphics/bitmap.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/environment.h"
#include "engine/graphics/light.h"
#include "engine/graphics/noise.h"
#include "engine/sdl/view.h"

namespace engine {
namespace {

/// With this, a full sun and the day's sky together show level ground in about its own colour.
constexpr float kSunStrength = 0.6f;
constexpr float kLampStrength = 1.5f;
constexpr float kFlickerRate = 7;
/// Colours are lit as they are stored, so doubling the light is less than doubling them.
constexpr float kGamma = 2.2f;
/// Shader time starts over before a float gets too coarse for ripples.
constexpr double kTimeLoop = 3600;

std::vector<Light*> LampsByImportance(const View& view) {
    std::vector<Light*> lamps = Live<Light>().FindAll([&](const Light& light) {
        return light.IsRunning() && light.type == LightType::Point && light.intensity > 0 &&
               light.range > 0 &&
               view.Sees(Bounds::Around(light.Position(), Vec3::One() * (light.range * 0.8f)));
    });
    const Vec3 middle = view.GroundPoint({}, view.far_clip / 4);
    std::ranges::stable_sort(lamps, {},
                             [&](Light* l) { return Distance(l->Position(), middle) - l->range; });
    if (lamps.size() > FrameUniforms::kMaxLamps) lamps.resize(FrameUniforms::kMaxLamps);
    return lamps;
}

FrameUniforms::Lamp ToLamp(const Light& light, float strength, float time) {
    const Vec3 position = light.Position();
    const float waver = Noise({time * kFlickerRate, (position.x + position.z) / 2}, 0);
    return {position, 1 / (light.range * light.range),
            ToRgb(light.color) * (light.intensity * strength * (1 - light.flicker * waver))};
}

}  // namespace

Lighting::Lighting(const Camera& camera, const View& view) {
    const Environment& environment = Environment::InEffect();
    const Atmosphere air = environment.Now();
    const float exposure = std::exp2(camera.Exposure() / kGamma);
    const float fog_start = std::min(environment.fog_start, view.far_clip * 0.9f);

    uniforms.view_projection = view.view_projection;
    uniforms.eye = view.eye;
    uniforms.time = static_cast<float>(std::fmod(Time(), kTimeLoop));
    uniforms.exposure = exposure;
    uniforms.saturation = air.saturation;
    uniforms.sky_light = ToRgb(air.sky_light) * (environment.ambient_intensity * exposure);
    uniforms.bounce_light = ToRgb(air.bounce_light) * (environment.ambient_intensity * exposure);
    uniforms.horizon = ToRgb(air.horizon) * exposure;
    uniforms.zenith = ToRgb(air.zenith) * exposure;
    uniforms.fog_start = fog_start;
    uniforms.fog_rate = 1 / (view.far_clip - fog_start);

    if (const Light* sun = Light::Sun()) {
        uniforms.towards_sun = -sun->Object().Forward();
        uniforms.sun_color =
            ToRgb(sun->color * air.sun_tint) * (sun->intensity * kSunStrength * exposure);
        uniforms.shadow_strength = camera.shadows ? Clamp01(sun->shadow_strength) : 0;
    }

    // Broad daylight drowns a lamp, which saves its cost while shadows are being paid for.
    const float dusk = std::sqrt(environment.Darkness());
    const float lamp_strength = kLampStrength * exposure * (Light::Sun() ? dusk : 1);
    if (lamp_strength <= 0) return;
    for (const Light* light : LampsByImportance(view)) {
        uniforms.lamps[lamp_count++] = ToLamp(*light, lamp_strength, uniforms.time);
    }
}

}  // namespace engine
