/*
 * Keeps the tree of scene objects consistent: who is whose child, which objects are on, where each
 * one is in the world, and what their components hear of it. World transforms are computed lazily:
 * a change of place marks the object and its descendants as stale, and the next read recomputes
 * them from the parent down. On and off work in two passes, first the flags of the subtree and
 * then the calls to components. Destruction and root objects go through the current scene, whose
 * lists these methods edit directly.
 */
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

Vec3 Divide(Vec3 v, Vec3 by) {
    // An axis with zero scale gives 0 instead of infinity or NaN, which would otherwise spread to
    // every descendant's transform.
    const auto divide = [](float a, float b) { return b == 0 ? 0 : a / b; };
    return {divide(v.x, by.x), divide(v.y, by.y), divide(v.z, by.z)};
}

}  // namespace

// Defined here because the header only declares `Component`, and destroying the owned components
// needs the complete type.
SceneObject::SceneObject() = default;
SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int new_layer) {
    if (layer == new_layer) return;
    layer = new_layer;
    for (const auto& component : components) component->OnLayerChanged();
}

void SceneObject::SetActive(bool on) {
    active_self = on;
    RefreshActive();
}

void SceneObject::Destroy() {
    // The flag lets an object enter the scene's list once, however often this is called.
    if (!std::exchange(doomed, true)) Scene::Current().doomed.emplace_back(this);
}

void SceneObject::DestroyAfter(float seconds) {
    Scene::Current().timed_destructions.push_back({this, Time() + seconds});
}

void SceneObject::DestroyNow() {
    Scene::Current().End({this});
}

void SceneObject::KeepAcrossScenes() {
    SetParent(nullptr);
    kept = true;
}

void SceneObject::SetParent(SceneObject* new_parent, bool keep_world_place) {
    if (ended) return;
    // `IsWithin` counts the object itself, so it cannot become its own parent either. A cycle
    // would make the recursive walks over parents endless.
    if (new_parent && new_parent->IsWithin(*this)) {
        throw std::logic_error(Format("\"{}\" cannot become its own descendant", name));
    }
    // Taken before the parent changes, since a stale transform is computed from whichever parent
    // is set.
    const Transform place = WorldTransform();
    // `Siblings` follows `parent`, so the object leaves the old list before the assignment and
    // joins the new one after it.
    std::erase(Siblings(), this);
    parent = new_parent;
    Siblings().push_back(this);

    if (keep_world_place) {
        // For a parent at x = 10 with scale 2 and no rotation, an object at world x = 14 with
        // scale 1 gets local x = 2 and scale 0.5.
        local = !parent ? place
                        : Transform{parent->InverseTransformPoint(place.position),
                                    parent->Rotation().Inverse() * place.rotation,
                                    Divide(place.scale, parent->WorldScale())};
    }
    // Reading the world transform above cleared `moved`, so this reaches the children and
    // components even if the object was stale before.
    MarkMoved();
    RefreshActive();
}

bool SceneObject::IsWithin(const SceneObject& ancestor) const {
    return this == &ancestor || (parent && parent->IsWithin(ancestor));
}

SceneObject* SceneObject::FindChild(std::string_view child_name) const {
    for (SceneObject* child : children) {
        // An earlier child's whole subtree comes before the next child, so a deep match can win
        // over a direct child.
        if (child->name == child_name) return child;
        if (SceneObject* found = child->FindChild(child_name)) return found;
    }
    return nullptr;
}

void SceneObject::SetLocalTransform(const Transform& transform) {
    if (transform.position == local.position && transform.rotation == local.rotation &&
        transform.scale == local.scale) {
        return;
    }
    local = transform;
    MarkMoved();
}

void SceneObject::SetPosition(Vec3 position) {
    SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

void SceneObject::SetRotation(Quat rotation) {
    SetLocalRotation(parent ? parent->Rotation().Inverse() * rotation : rotation);
}

Vec3 SceneObject::TransformPoint(Vec3 local_point) const {
    const Transform& place = WorldTransform();
    return place.position + place.rotation * Scale(local_point, place.scale);
}

Vec3 SceneObject::InverseTransformPoint(Vec3 world_point) const {
    const Transform& place = WorldTransform();
    return Divide(place.rotation.Inverse() * (world_point - place.position), place.scale);
}

void SceneObject::SendOverlap(Collider& other, bool entered) {
    // Walked by index with the size read anew, since a handler may add components and so
    // reallocate the vector.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        if (!component.IsRunning()) continue;
        component.Invoke("an overlap call", [&] {
            entered ? component.OnOverlapEnter(other) : component.OnOverlapExit(other);
        });
    }
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Scene& scene = Scene::Current();
    Component* added = &scene.Adopt(*this, std::move(component));
    scene.Create({&added, 1});
}

bool SceneObject::VisitComponents(Search search, FunctionRef<bool(Component&)> visit) const {
    for (const auto& component : components) {
        if (!visit(*component)) return false;
    }
    return std::ranges::all_of(children, [&](const SceneObject* child) {
        // The child's own switch is enough, as the walk has already passed its parents. The
        // starting object's switch is not looked at.
        const bool skipped = search == Search::ActiveOnly && !child->active_self;
        return skipped || child->VisitComponents(search, visit);
    });
}

void SceneObject::ThrowMissing(const std::type_info& type) const {
    throw std::logic_error(Format("\"{}\" has no {}", name, ShortName(type)));
}

const Transform& SceneObject::UpdateWorld() const {
    world = !parent ? local
                    : Transform{parent->TransformPoint(local.position),
                                parent->Rotation() * local.rotation,
                                Scale(parent->WorldScale(), local.scale)};
    moved = false;
    return world;
}

void SceneObject::MarkMoved() {
    // A stale object has only stale descendants, because computing a world transform refreshes all
    // parents first. The walk can therefore stop here, and components hear of several moves once
    // until the transform is read again.
    if (std::exchange(moved, true)) return;
    for (SceneObject* child : children) child->MarkMoved();
    for (const auto& component : components) component->OnTransformChanged();
}

void SceneObject::RefreshActive() {
    const bool was_active = active;
    UpdateActiveFlags();
    // The flags of the whole subtree are settled before the first component is called, so no
    // handler sees a half-switched tree.
    if (active != was_active) RefreshComponents();
}

void SceneObject::UpdateActiveFlags() {
    const bool on = active_self && !ended && (!parent || parent->active);
    // If this flag stays the same, nothing changes for the children through it, and the subtree is
    // skipped.
    if (std::exchange(active, on) == on) return;
    if (!active) {
        for (const auto& component : components) component->StopAllRoutines();
    }
    for (SceneObject* child : children) child->UpdateActiveFlags();
}

void SceneObject::RefreshComponents() {
    // The calls may add components and rearrange the children.
    for (std::size_t i = 0; i < components.size(); ++i) components[i]->Refresh();
    // Walks a copy, so that a handler that moves a child does not invalidate the loop.
    for (SceneObject* child : std::vector(children)) child->RefreshComponents();
}

std::vector<SceneObject*>& SceneObject::Siblings() {
    return parent ? parent->children : Scene::Current().roots;
}

}  // namespace engine
