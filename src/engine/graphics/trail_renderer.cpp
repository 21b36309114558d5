/*
 * Each late frame drops points older than `duration` from the front, then records the position if
 * no point is left or the last is `min_spacing` away.
 */
#include "engine/graphics/trail_renderer.h"

namespace engine {

REGISTER_TYPE(TrailRenderer);

void TrailRenderer::Describe(Fields& fields) {
    Drawable::Describe(fields);
    fields("duration", duration);
    fields("width", width);
    fields("min_spacing", min_spacing);
}

void TrailRenderer::OnLateFrame() {
    while (!points.empty() && Time() - points.front().time > duration) points.pop_front();
    if (points.empty() || Distance(points.back().position, Position()) >= min_spacing) {
        points.push_back({Position(), Time()});
    }
}

}  // namespace engine
