#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/base/function_ref.h"
#include "engine/base/math.h"
#include "engine/scene/ref.h"

namespace engine {

class Collider;
class Component;
class ObjectTemplate;

/// Whether a search also looks into objects that are switched off.
enum class Search { ActiveOnly, All };

struct Transform {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::One();
};

/// A node of the scene: a place, some children and the components that give it behaviour.
/// Made by `NewObject` and `Instantiate`.
class SceneObject final : public Tracked {
public:
    ~SceneObject() override;

    std::string name;
    std::string tag;
    /// A promise that the object will not move.
    bool is_static = false;

    int Layer() const { return layer; }
    void SetLayer(int new_layer);
    /// The template that this object is the root of a copy of, if any.
    const ObjectTemplate* Source() const { return source; }
    /// For an object placed in a scene file, an id equal on every peer and in every run; else 0.
    std::uint64_t SceneId() const { return scene_id; }

    // Life

    /// The object's own switch.
    bool IsActiveSelf() const { return active_self; }
    /// Switched on, and so are all its parents.
    bool IsActive() const { return active; }
    void SetActive(bool on);
    /// Destroys the object and its children at the end of the frame.
    void Destroy();
    void DestroyAfter(float seconds);
    /// Ends the object within the call. Its memory stays valid to the end of the frame.
    void DestroyNow();
    /// It, or a parent, will be gone by the end of the frame.
    bool IsDestroying() const { return doomed || (parent && parent->IsDestroying()); }
    /// Makes the object a root that outlives scene changes.
    void KeepAcrossScenes();

    // Family

    SceneObject* Parent() const { return parent; }
    /// Walk a copy if the walk adds, moves or at once destroys children.
    const std::vector<SceneObject*>& Children() const { return children; }
    /// Becomes the last child, keeping its place in the world or else its local transform.
    void SetParent(SceneObject* new_parent, bool keep_world_place = true);
    /// True for the object itself too.
    bool IsWithin(const SceneObject& ancestor) const;
    /// The first descendant of that name, depth first.
    SceneObject* FindChild(std::string_view child_name) const;

    // Place

    const Transform& LocalTransform() const { return local; }
    /// The scale is the product of the scales, whatever the rotations between them.
    const Transform& WorldTransform() const { return moved ? UpdateWorld() : world; }
    void SetLocalTransform(const Transform& transform);

    Vec3 Position() const { return WorldTransform().position; }
    Quat Rotation() const { return WorldTransform().rotation; }
    Vec3 WorldScale() const { return WorldTransform().scale; }
    void SetPosition(Vec3 position);
    void SetRotation(Quat rotation);

    Vec3 LocalPosition() const { return local.position; }
    Quat LocalRotation() const { return local.rotation; }
    Vec3 LocalScale() const { return local.scale; }
    void SetLocalPosition(Vec3 v) { SetLocalTransform({v, local.rotation, local.scale}); }
    void SetLocalRotation(Quat q) { SetLocalTransform({local.position, q, local.scale}); }
    void SetLocalScale(Vec3 v) { SetLocalTransform({local.position, local.rotation, v}); }

    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    Vec3 TransformPoint(Vec3 local_point) const;
    Vec3 InverseTransformPoint(Vec3 world_point) const;

    // Components

    /// Adds a component. `prepare` sets its fields before `OnCreate` runs.
    template <class T, class Prepare>
    T& Add(Prepare prepare) {
        auto component = std::make_unique<T>();
        T& added = *component;
        prepare(added);
        Attach(std::move(component));
        return added;
    }
    template <class T>
    T& Add() {
        return Add<T>([](T&) {});
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    /// The first component that is a `T`, or none.
    template <class T>
    T* Find() const {
        for (const auto& component : components) {
            if (T* match = dynamic_cast<T*>(component.get())) return match;
        }
        return nullptr;
    }
    /// Throws when there is none.
    template <class T>
    T& Require() const {
        T* match = Find<T>();
        if (!match) ThrowMissing(typeid(T));
        return *match;
    }
    /// On this object or its nearest parent that has one.
    template <class T>
    T* FindInParents() const {
        T* match = Find<T>();
        return match || !parent ? match : parent->FindInParents<T>();
    }
    /// On this object, whether it is on or not, and its descendants, depth first.
    template <class T>
    T* FindInChildren(Search search = Search::ActiveOnly) const {
        T* match = nullptr;
        VisitComponents(search, [&](Component& c) { return !(match = dynamic_cast<T*>(&c)); });
        return match;
    }
    template <class T>
    std::vector<T*> FindAllInChildren(Search search = Search::ActiveOnly) const {
        std::vector<T*> matches;
        VisitComponents(search, [&](Component& c) {
            if (T* match = dynamic_cast<T*>(&c)) matches.push_back(match);
            return true;
        });
        return matches;
    }

    /// For the physics: tells the running components that an overlap began or ended.
    void SendOverlap(Collider& other, bool entered);

private:
    friend class Scene;

    SceneObject();

    void Attach(std::unique_ptr<Component> component);
    /// Goes on while `visit` returns true.
    bool VisitComponents(Search search, FunctionRef<bool(Component&)> visit) const;
    [[noreturn]] void ThrowMissing(const std::type_info& type) const;
    const Transform& UpdateWorld() const;
    void MarkMoved();
    void RefreshActive();
    void UpdateActiveFlags();
    void RefreshComponents();
    std::vector<SceneObject*>& Siblings();

    mutable Transform world;
    mutable bool moved = true;  ///< `world` is stale, and so is that of every descendant.
    bool active_self = true;
    bool active = true;
    bool doomed = false;
    bool ended = false;
    bool kept = false;
    int layer = 0;
    Transform local;
    SceneObject* parent = nullptr;
    std::vector<SceneObject*> children;
    std::vector<std::unique_ptr<Component>> components;
    const ObjectTemplate* source = nullptr;
    std::uint64_t scene_id = 0;
    std::size_t owner_index = 0;  ///< Its place in the scene's list of owned objects.
};

}  // namespace engine
