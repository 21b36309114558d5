/*
 * Gives a canvas its scale and converts screen points into its units, taking size and position
 * from the placement of its object.
 */
#include "engine/widgets/canvas.h"

#include <algorithm>

#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/widgets/placement.h"
#include "engine/widgets/widget_input.h"

namespace engine {

REGISTER_TYPE(Canvas);

void Canvas::Describe(Fields& fields) {
    fields("in_world", in_world);
    fields("order", order);
    fields("reference_size", reference_size);
    fields("full_size_distance", full_size_distance);
    fields("camera", camera);
}

void Canvas::OnAttach() {
    Live<Canvas>().Add(*this);
    WidgetInput::Get();
}

float Canvas::ScaleFactor() const {
    const Vec2 screen = ScreenSize();
    // With a 1280 x 720 reference, a 1920 x 720 screen gives min(1.5, 1) = 1. The floor keeps the
    // scale above zero on an empty screen.
    return std::max(std::min(screen.x / reference_size.x, screen.y / reference_size.y), 0.01f);
}

Vec2 Canvas::Size() const {
    return PlacementOf(Object()).size;
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen_point) const {
    const Placement placement = PlacementOf(Object());
    return placement.ToLocal(screen_point) - placement.size / 2;
}

}  // namespace engine
