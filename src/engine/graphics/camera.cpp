/*
 * Turns a camera's viewport and field of view into pixels, rays and world points. PixelRect is the
 * base: HalfView takes its aspect ratio from it, and the conversions between screen and world
 * build on those two, so a change there moves picking and projection together. A camera joins the
 * live list on creation, and InDrawingOrder filters and sorts that list anew on each call, Main
 * included.
 */
#include "engine/graphics/camera.h"

#include <algorithm>

#include "engine/graphics/screen.h"

namespace engine {

REGISTER_TYPE(Camera);
REGISTER_TYPE(PostProcessVolume);

void Camera::Describe(Fields& fields) {
    fields("field_of_view", field_of_view);
    fields("near_clip", near_clip);
    fields("far_clip", far_clip);
    fields("viewport_min", viewport_min);
    fields("viewport_max", viewport_max);
    fields("culling_mask", culling_mask);
    fields("depth", depth);
    fields("over_widgets", over_widgets);
    fields("backdrop", backdrop);
    fields("background", background);
    fields("shadows", shadows);
    fields("depth_texture", depth_texture);
}

Rect Camera::PixelRect() const {
    const Vec2 corner = Scale(viewport_min, ScreenSize());
    const Vec2 size = Scale(viewport_max - viewport_min, ScreenSize());
    // At least one pixel each way, since HalfView and ScreenToViewportPoint divide by this size.
    return {corner, corner + Vec2{std::max(size.x, 1.f), std::max(size.y, 1.f)}};
}

Vec2 Camera::HalfView() const {
    const Vec2 size = PixelRect().Size();
    // At 90 degrees the tangent is 1, so a 1600 by 800 view gives {2, 1}.
    return Vec2{size.x / size.y, 1} * std::tan(field_of_view / 2 * kDegToRad);
}

Ray Camera::ScreenPointToRay(Vec2 point) const {
    const Vec2 aside = Scale(ScreenToViewportPoint(point) * 2 - Vec2{1, 1}, HalfView());
    // Its forward part is exactly 1 before normalizing, so `near_clip` times it ends on the near
    // plane, even towards the corners.
    const Vec3 ahead = Rotation() * Vec3{aside.x, aside.y, 1};
    return {Position() + ahead * near_clip, ahead.Normalized()};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 point) const {
    const Vec3 direction = ScreenPointToRay({point.x, point.y}).direction;
    // The depth runs along the forward axis but the ray is slanted: at 60 degrees off axis the dot
    // is 0.5, and a z of 10 needs 20 along the ray.
    return Position() + direction * (point.z / Dot(direction, Object().Forward()));
}

Vec3 Camera::WorldToScreenPoint(Vec3 point) const {
    const Vec3 seen = Rotation().Inverse() * (point - Position());
    const Vec2 half = HalfView() * (Sign(seen.z) * std::max(std::abs(seen.z), kTinyLength));
    const Rect rect = PixelRect();
    const Vec2 pixel = rect.Center() + Scale({seen.x / half.x, seen.y / half.y}, rect.Size() / 2);
    return {pixel.x, pixel.y, seen.z};
}

Vec2 Camera::ScreenToViewportPoint(Vec2 point) const {
    const Rect rect = PixelRect();
    return {(point.x - rect.min.x) / rect.Size().x, (point.y - rect.min.y) / rect.Size().y};
}

float Camera::Exposure() const {
    const auto* volume = Find<PostProcessVolume>();
    const bool graded = volume && volume->IsEnabled() && volume->color_grading;
    return graded ? volume->color_grading->post_exposure : 0;
}

Camera* Camera::Main() {
    const std::vector<Camera*> cameras = InDrawingOrder();
    return cameras.empty() ? nullptr : cameras.front();
}

std::vector<Camera*> Camera::InDrawingOrder() {
    auto cameras = Live<Camera>().FindAll([](Camera& camera) { return camera.IsRunning(); });
    // False sorts before true, so cameras over the widgets come last whatever their depth. Equal
    // ones keep their order from the live list.
    std::ranges::stable_sort(cameras, {},
                             [](Camera* c) { return std::pair(c->over_widgets, c->depth); });
    return cameras;
}

}  // namespace engine
