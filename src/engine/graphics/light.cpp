/*
 * Finds the sun by searching the live lights on each call, so a light that stops running or
 * changes its type drops out at once.
 */
#include "engine/graphics/light.h"

namespace engine {

REGISTER_TYPE(Light);

void Light::Describe(Fields& fields) {
    fields("type", type);
    fields("color", color);
    fields("intensity", intensity);
    fields("shadow_strength", shadow_strength);
    fields("range", range);
    fields("flicker", flicker);
}

Light* Light::Sun() {
    return Live<Light>().Find([](const Light& light) {
        return light.IsRunning() && light.type == LightType::Directional;
    });
}

}  // namespace engine
