/*
 * Scrolls by changing the content's position. Dragging, the wheel and the glide all go through
 * ScrollBy, which keeps the content within its ends. OnDrag also measures a velocity, which
 * OnLateFrame uses up once the drag is over.
 */
#include "engine/widgets/scroll_view.h"

#include <algorithm>

#include "engine/widgets/placement.h"

namespace engine {
namespace {

constexpr float kUnitsPerWheelStep = 60;
constexpr float kGlideDecayPerSecond = 5;
constexpr float kSlowestGlide = 10;
/// Over about this long a drag's speed is averaged.
constexpr float kFlickSeconds = 0.06f;

}  // namespace

REGISTER_TYPE(ScrollView);

void ScrollView::Describe(Fields& fields) {
    fields("content", content);
    fields("horizontal", horizontal);
    fields("vertical", vertical);
    fields("inertia", inertia);
    fields("bar_color", bar_color);
    fields("begin_drag", begin_drag);
    fields("end_drag", end_drag);
}

Vec2 ScrollView::Overflow() const {
    if (!content) return {};
    const Vec2 extra = content->Size() + SpaceOf(content->margin) - PlacementOf(Object()).size;
    return {std::max(extra.x, 0.0f), std::max(extra.y, 0.0f)};
}

void ScrollView::ScrollBy(Vec2 units) {
    if (!content) return;
    const Vec2 overflow = Overflow();
    Vec2& position = content->position;
    // With content 500 high in a view of 300, y stays within 0 to 200, so a step of 50 from 180
    // stops at 200.
    if (horizontal) position.x = Clamp(position.x + units.x, -overflow.x, 0.0f);
    if (vertical) position.y = Clamp(position.y + units.y, 0.0f, overflow.y);
}

void ScrollView::OnBeginDrag(const PointerEvent&) {
    is_dragging = true;
    velocity = {};
    begin_drag();
    onBeginDrag.Raise();
}

void ScrollView::OnDrag(const PointerEvent& event) {
    const Placement view = PlacementOf(Object());
    // Adding the origin cancels it inside ToLocal, which leaves the movement alone, converted to
    // the view's units.
    const Vec2 step = view.ToLocal(view.origin + event.delta);
    // A value that is not finite would stay in the position for good.
    if (!step.IsFinite()) return;
    ScrollBy(step);
    const float seconds = RealFrameTime();
    // A frame of 0.015 seconds counts for a quarter of the new average.
    if (inertia && seconds > 0) velocity = Lerp(velocity, step / seconds, seconds / kFlickSeconds);
}

void ScrollView::OnEndDrag(const PointerEvent&) {
    is_dragging = false;
    end_drag();
    onEndDrag.Raise();
}

void ScrollView::OnScroll(const PointerEvent& event) {
    const float step = event.scroll * kUnitsPerWheelStep;
    velocity = {};
    // The wheel moves one axis, and the vertical one wins if both scroll.
    ScrollBy(vertical ? Vec2{0, -step} : Vec2{step, 0});
}

void ScrollView::OnLateFrame() {
    if (is_dragging || !content) return;
    // The exponential makes the slowing independent of the frame rate: about 37% of the speed is
    // left after 0.2 seconds.
    velocity *= std::exp(-kGlideDecayPerSecond * RealFrameTime());
    if (velocity.Length() < kSlowestGlide) velocity = {};
    // Even at rest: the content may have become shorter.
    if (content->position != Vec2{}) ScrollBy(velocity * RealFrameTime());
}

void ScrollView::OnDeactivate() {
    // A drag flag left set would keep OnLateFrame from running its course after reactivation.
    is_dragging = false;
    velocity = {};
}

}  // namespace engine
