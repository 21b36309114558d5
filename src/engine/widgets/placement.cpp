/*
 * Turns the tree of widgets into rectangles on the screen. PlaceWidgets places and sorts the
 * running canvases, then PlaceTree goes down each one depth first, parents before children,
 * handing on clip, alpha and control. PlacementOf finds a single object by climbing to the nearest
 * canvas and applying the same steps on the way back, so it works without the list.
 */
#include "engine/widgets/placement.h"

#include <algorithm>
#include <tuple>

#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/controls.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/scroll_view.h"

namespace engine {
namespace {

constexpr float kFadedOut = 0.004f;
constexpr float kNearestWorldCanvas = 0.1f;
/// A world canvas that distance has shrunk below this is too small to read.
constexpr float kSmallestWorldScale = 0.35f;

/// Places a rectangle of the parent's, and then moves it as its object is moved.
Placement PlaceChild(const Placement& parent, const SceneObject& object, Rect rect) {
    Placement child = {rect.Size(), parent.ToScreen(rect.min), parent.right, parent.up};
    const Transform& own = object.LocalTransform();
    if (own.position == Vec3{} && own.rotation == Quat{} && own.scale == Vec3::One()) return child;

    const Widget* widget = object.Find<Widget>();
    const Vec2 pivot = Scale(child.size, widget ? widget->Pivot() : FractionOf(Anchor::Center));
    // Must be taken while the child still has its parent's axes, since the object's position is in
    // the parent's units.
    const Vec2 pivot_point = child.ToScreen(pivot + Vec2{own.position.x, own.position.y});
    const auto turn = [&](Vec3 axis) {
        const Vec3 turned = own.rotation * axis;
        // Depth is dropped, so a widget tilted out of the plane is foreshortened: turned by 60
        // degrees about its vertical axis it looks half as wide.
        return parent.right * turned.x + parent.up * turned.y;
    };
    child.right = turn(Vec3::Right()) * own.scale.x;
    child.up = turn(Vec3::Up()) * own.scale.y;
    // Puts the pivot back on its point, so that turning and scaling happen around it.
    child.origin = pivot_point - child.right * pivot.x - child.up * pivot.y;
    return child;
}

PlacedWidget PlaceCanvas(const Canvas& canvas) {
    const float scale = canvas.ScaleFactor();
    PlacedWidget root;
    root.object = canvas.Object();
    root.canvas = &canvas;
    root.clip = {{}, ScreenSize()};
    // The size is in units and the axes are in pixels: at scale 2, a screen 1920 pixels wide is
    // 960 units of 2 pixels each.
    root.placement = {ScreenSize() / scale, {}, {scale, 0}, {0, scale}};
    if (!canvas.in_world) return root;

    const Camera* camera = canvas.camera ? canvas.camera.Get() : Camera::Main();
    const Vec3 point = camera ? camera->WorldToScreenPoint(canvas.Position()) : Vec3{};
    // Full size up to full_size_distance, then shrinking with distance: with 10, a canvas at 20 is
    // halved and one at 5 is not enlarged.
    const float shrink = canvas.full_size_distance / std::max(point.z, canvas.full_size_distance);
    root.distance = point.z;
    // An alpha of 0 makes PlaceTree drop the whole canvas. Without a camera the point is zero,
    // which counts as too near.
    if (point.z < kNearestWorldCanvas || shrink < kSmallestWorldScale) root.alpha = 0;

    const Vec3 own_scale = canvas.Object().LocalScale() * (scale * shrink);
    Placement& placement = root.placement;
    placement = {placement.size, {point.x, point.y}, {own_scale.x, 0}, {0, own_scale.y}};
    // Anchored in an area of no size, the widget's own side comes to lie on the point.
    const Rect rect = AnchorIn(canvas.Object(), {});
    placement.origin = placement.ToScreen(rect.min);
    placement.size = rect.Size();
    return root;
}

// `placed` is a copy, so what one branch inherits never reaches its siblings.
void PlaceTree(PlacedWidget placed, std::vector<PlacedWidget>& all) {
    const SceneObject& object = *placed.object;
    if (const auto* group = object.Find<CanvasGroup>(); group && group->IsEnabled()) {
        placed.alpha *= Clamp01(group->alpha);
        placed.blocks_pointer &= group->blocks_pointer;
    }
    // Alpha is only ever multiplied by at most 1, so nothing below could be more visible and the
    // whole branch can be left out.
    if (placed.alpha < kFadedOut) return;
    if (const auto* control = object.Find<Control>()) placed.control = control;
    all.push_back(placed);

    const Placement parent = placed.placement;
    // Narrowed after the scroll view itself was added, so only its descendants are cut to it.
    if (object.Find<ScrollView>()) placed.clip = Intersection(placed.clip, parent.ScreenRect());
    for (const ChildRect& child : ArrangeChildren(object, parent.size)) {
        placed.object = child.object;
        placed.placement = PlaceChild(parent, *child.object, child.rect);
        PlaceTree(placed, all);
    }
}

}  // namespace

Vec2 Placement::ToLocal(Vec2 screen_point) const {
    const Vec2 offset = screen_point - origin;
    // Inverts the two axes by their determinant. With axes {2, 0} and {0, 2}, an offset of {10, 6}
    // pixels becomes {20, 12} / 4 = {5, 3} units.
    return Vec2{offset.x * up.y - offset.y * up.x, offset.y * right.x - offset.x * right.y} /
           (right.x * up.y - right.y * up.x);
}

Rect Placement::ScreenRect() const {
    const Vec2 center = ToScreen(size / 2);
    // The smallest upright box around a turned rectangle; absolute values also cover mirrored
    // axes. A square of 100 pixels turned by 45 degrees gives a box about 141 wide.
    const Vec2 reach = Vec2{std::abs(right.x), std::abs(right.y)} * (size.x / 2) +
                       Vec2{std::abs(up.x), std::abs(up.y)} * (size.y / 2);
    return {center - reach, center + reach};
}

bool PlacedWidget::CatchesPointer() const {
    if (!blocks_pointer || !object) return false;
    // One catching component is enough: an Image that lets the pointer through does not stop a
    // handler on the same object from catching it.
    return std::ranges::any_of(object->Components(), [](const auto& component) {
        if (!component->IsEnabled()) return false;
        if (const auto* image = dynamic_cast<const Image*>(component.get())) {
            return image->blocks_pointer;
        }
        return dynamic_cast<const PointerHandler*>(component.get()) != nullptr;
    });
}

std::vector<PlacedWidget> PlaceWidgets() {
    std::vector<PlacedWidget> roots;
    for (const Canvas& canvas : Live<Canvas>()) {
        if (canvas.IsRunning()) roots.push_back(PlaceCanvas(canvas));
    }
    std::ranges::stable_sort(roots, {}, [](const PlacedWidget& root) {
        // Sorted from back to front: world canvases before screen canvases, then by order, then
        // the farthest first. The stable sort keeps ties in their original sequence.
        return std::tuple(!root.canvas->in_world, root.canvas->order, -root.distance);
    });

    std::vector<PlacedWidget> all;
    for (const PlacedWidget& root : roots) PlaceTree(root, all);
    return all;
}

Placement PlacementOf(const SceneObject& object) {
    if (const auto* canvas = object.Find<Canvas>()) return PlaceCanvas(*canvas).placement;

    const Placement parent = object.Parent() ? PlacementOf(*object.Parent()) : Placement{};
    // Under a layout the place depends on the siblings, so all of them are arranged. An object
    // that is switched off is missing from that result and falls through to its anchor.
    if (object.Parent() && object.Parent()->Find<Layout>()) {
        for (const ChildRect& child : ArrangeChildren(*object.Parent(), parent.size)) {
            if (child.object == &object) return PlaceChild(parent, object, child.rect);
        }
    }
    return PlaceChild(parent, object, AnchorIn(object, {{}, parent.size}));
}

Rect Intersection(Rect a, Rect b) {
    const Vec2 low = {std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)};
    const Vec2 high = {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)};
    // Rectangles that do not meet give an empty one, not a negative size: 0 to 10 and 20 to 30
    // become 20 to 20.
    return {low, {std::max(low.x, high.x), std::max(low.y, high.y)}};
}

}  // namespace engine
