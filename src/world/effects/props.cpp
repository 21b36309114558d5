/*
 * A set of independent components that turn, move, scroll or remove scene objects. They share no
 * state and need no order among themselves. Most of the work happens per frame: Fly scales its
 * step by frame time and the trail reads the clock, while Rotation applies a fixed step per frame.
 */
#include "world/effects/props.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/trail_renderer.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"

namespace Thistlewake {

using engine::Quat;
using engine::Vec3;

REGISTER_TYPE(Name);
REGISTER_TYPE(Rotation);
REGISTER_TYPE(Fly);
REGISTER_TYPE(humanMissileTail);
REGISTER_TYPE(ObjectDestroyer);
REGISTER_TYPE(MoveMapObjectToPosition);
REGISTER_TYPE(SpriteShadow);
REGISTER_TYPE(material);

void Name::OnBegin() {
    // The camera is taken once. If there is no main camera at this point the tag never turns, and
    // a later change of main camera is not followed.
    if (const engine::Camera* camera = engine::Camera::Main()) cameraTransform = camera->Object();
    engine::LogInfo("角色名字是：{}", characterName);
}

void Name::OnFrame() {
    if (!cameraTransform) return;
    // The direction runs from the tag to the camera, so the tag's forward axis points at the
    // viewer.
    Object().SetRotation(Quat::LookRotation(cameraTransform->Position() - Position()));
}

void Rotation::Describe(engine::Fields& fields) {
    fields("xForceDirection", xForceDirection);
    fields("yForceDirection", yForceDirection);
    fields("zForceDirection", zForceDirection);
    fields("speedMultiplier", speedMultiplier);
    fields("worldPivote", worldPivote);
}

void Rotation::OnFrame() {
    // A y of 2 with a multiplier of 1 makes 120 degrees a second at 60 frames, but 60 degrees at
    // 30.
    const Quat turn =
        Quat::Euler(Vec3{xForceDirection, yForceDirection, zForceDirection} * speedMultiplier);
    const Quat now = Object().Rotation();
    // The order of the product picks the axes: turn on the left acts about the world's, on the
    // right about the object's own. Normalizing keeps rounding errors from piling up.
    Object().SetRotation((worldPivote ? turn * now : now * turn).Normalized());
}

void Fly::OnFrame() {
    const engine::Input& input = engine::Input::Get();
    // The two keys give 1, 0 or -1, so holding both cancels out. The move follows the object's own
    // up axis, which is not vertical when it is tilted.
    const int lift = input.IsHeld(engine::Key::I) - input.IsHeld(engine::Key::K);
    if (lift == 0) return;
    Object().SetPosition(Position() + Object().Up() * (lift * speed * engine::FrameTime()));
}

void humanMissileTail::Describe(engine::Fields& fields) {
    fields("tail", tail);
    fields("scrollSpeed", scrollSpeed);
}

void humanMissileTail::OnFrame() {
    if (!tail) return;
    // The offset comes from the clock rather than a running sum: at a scrollSpeed of 0.5 it is 1.5
    // when the time is 3 s.
    tail->OwnMaterial().texture_offset = {static_cast<float>(engine::Time() * scrollSpeed), 0};
}

void ObjectDestroyer::OnFrame() {
    timer += engine::FrameTime();
    if (timer >= destroyDelay) Object().DestroyNow();
}

void MoveMapObjectToPosition::Describe(engine::Fields& fields) {
    fields("mapObjectName", mapObjectName);
    fields("targetPosition", targetPosition);
    fields.Operation("MoveToTargetPosition", this, &MoveMapObjectToPosition::MoveToTargetPosition);
}

void MoveMapObjectToPosition::MoveToTargetPosition() {
    // The name is looked up on each call, so an object added since the last one can be found. A
    // miss logs a warning and moves nothing.
    engine::SceneObject* object = engine::Scene::Current().FindObject(mapObjectName);
    if (!object) return engine::LogWarning("Map object with name {} is not found!", mapObjectName);
    object->SetPosition(targetPosition);
}

void SpriteShadow::OnBegin() {
    // Without a drawable beside it, this does nothing.
    if (auto* renderer = Find<engine::Drawable>()) renderer->receive_shadows = true;
}

}  // namespace Thistlewake
