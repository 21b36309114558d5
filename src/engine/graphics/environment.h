#pragma once

#include "engine/scene/component.h"

namespace engine {

/// The colours of the air at one time of day.
struct Atmosphere {
    /// The light on faces that look up, and on those that look down.
    Color sky_light;
    Color bounce_light;
    /// Multiplies the sun's own colour.
    Color sun_tint;
    /// The fog is the colour of the horizon.
    Color horizon;
    Color zenith;
    /// How much of their colour things keep, away from lamps.
    float saturation = 1;

    void Describe(Fields& fields);
};

/// A scene's ambient light, fog and sky. It follows the sun: as that dims, day turns into night.
class Environment : public Component {
public:
    float ambient_intensity = 1;
    /// Distances from the camera. Nothing is drawn beyond the fog's end.
    float fog_start = 24;
    float fog_end = 75;
    /// It is full night when the sun's intensity is down to this.
    float night_sun_intensity = 0.2f;
    Atmosphere day{.sky_light{0.58f, 0.65f, 0.80f},
                   .bounce_light{0.56f, 0.54f, 0.54f},
                   .horizon{0.78f, 0.89f, 0.94f},
                   .zenith{0.36f, 0.62f, 0.92f}};
    Atmosphere night{.sky_light{0.40f, 0.64f, 1.2f},
                     .bounce_light{0.26f, 0.34f, 0.66f},
                     .sun_tint{0.7f, 1.15f, 2.4f},
                     .horizon{0.08f, 0.13f, 0.28f},
                     .zenith{0.02f, 0.04f, 0.13f},
                     .saturation = 0.42f};

    void Describe(Fields& fields) override;

    /// From 0 by day to 1 at night. A scene without a sun has day.
    float Darkness() const;
    Atmosphere Now() const;

    /// The scene's own; one is made for a scene that has none.
    static Environment& Get();
    /// The same, or the defaults, without changing the scene.
    static const Environment& InEffect();

private:
    void OnAttach() override { Instance<Environment>() = this; }
};

}  // namespace engine
