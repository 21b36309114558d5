#pragma once

#include "engine/scene/component.h"

namespace engine {

enum class LightType { Directional, Point };
ENGINE_ENUM(LightType, Directional, Point)

/// The sun, which shines along its object's forward direction, or a lamp. A picture is lit by one
/// sun and the few lamps nearest to the middle of the view. Lamps come into their own at night.
class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color{1, 0.81f, 0.52f};
    float intensity = 1;
    /// The sun's: from 0, no shadows, to 1.
    float shadow_strength = 1;
    /// A lamp's.
    float range = 7;
    /// A lamp's: the part of its intensity that comes and goes, as a flame's does.
    float flicker = 0;

    void Describe(Fields& fields) override;

    /// The first running directional light, or none.
    static Light* Sun();

private:
    void OnCreate() override { Live<Light>().Add(*this); }
};

}  // namespace engine
