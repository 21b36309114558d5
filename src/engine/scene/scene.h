#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/routine_scheduler.h"

namespace engine {

/// A runtime's objects, and the calls that a frame makes to their components.
class Scene {
public:
    static Scene& Current() { return Runtime::Current().GetScene(); }

    /// The name of the scene file that was loaded last.
    const std::string& Name() const { return name; }
    /// Whether "scenes/NAME.json" is there. Safe for a name from outside.
    static bool Exists(std::string_view scene_name);
    /// Changes the scene at the end of the frame. False, with the reason logged, when the scene
    /// is missing or broken: the present one then stays.
    bool Load(std::string_view scene_name);
    /// The same at once; only between frames.
    bool LoadNow(std::string_view scene_name);
    bool IsLoading() const { return next_scene != nullptr; }

    const std::vector<SceneObject*>& Roots() const { return roots; }
    std::size_t ObjectCount() const { return objects.size(); }
    /// These three walk the whole scene: not for every frame.
    SceneObject* FindObject(std::string_view object_name) const;
    template <class T>
    T* Find(Search search = Search::ActiveOnly) const {
        for (const SceneObject* root : roots) {
            if (search == Search::ActiveOnly && !root->IsActive()) continue;
            if (T* match = root->FindInChildren<T>(search)) return match;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll(Search search = Search::ActiveOnly) const {
        std::vector<T*> matches;
        for (const SceneObject* root : roots) {
            if (search == Search::ActiveOnly && !root->IsActive()) continue;
            for (T* match : root->FindAllInChildren<T>(search)) matches.push_back(match);
        }
        return matches;
    }

    /// What `NewObject` and `Instantiate` are short for.
    SceneObject& MakeObject(std::string object_name, SceneObject* parent);
    SceneObject& MakeCopy(const ObjectTemplate& source, SceneObject* parent,
                          std::optional<Vec3> position, std::optional<Quat> rotation);

    /// Before the old scene's objects end.
    Event<> onUnloading;
    /// After the new scene's `OnCreate` calls.
    Event<const std::string&> onLoaded;

private:
    friend class Component;
    friend class Runtime;
    friend class SceneObject;

    /// The components that want one of the frame's calls, in order of creation.
    struct CallList {
        struct Entry {
            std::uint64_t order;
            Ref<Component> component;
        };

        std::uint8_t call;
        std::string_view what;
        void (Component::*method)();
        std::vector<Entry> entries = {};
        std::vector<Entry> arrivals = {};
    };
    struct TimedDestruction {
        Ref<SceneObject> object;
        double time;
    };

    void RunPhysicsStep();
    void RunFrame();
    void FinishFrame();
    /// Ends every object, also those that are kept across scenes.
    void Close() { Unload(true); }

    void Schedule(Component& component);
    void RunBegin();
    void Run(CallList& list);

    Component& Adopt(SceneObject& object, std::unique_ptr<Component> component);
    void Create(std::span<Component* const> components);
    /// Builds a template's objects and fills their fields; gives the components, depth first.
    std::vector<Component*> Build(const ObjectTemplate& source, SceneObject* root);
    void Track(Tracked& tracked);
    void Forget(Tracked& tracked);

    void End(std::vector<SceneObject*> trees);
    void DestroyDoomed();
    void Unload(bool kept_too);
    void ChangeScene();

    std::string name;
    const ObjectTemplate* next_scene = nullptr;

    std::deque<HandleSlot> slots;
    std::vector<HandleSlot*> free_slots;
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<SceneObject*> roots;
    std::vector<Ref<SceneObject>> doomed;
    std::vector<TimedDestruction> timed_destructions;
    std::vector<SceneObject*> ended;  ///< Unreachable, and freed at the end of the frame.
    std::uint64_t components_made = 0;

    CallList begin_calls{Component::kBeginCall, "OnBegin", &Component::OnBegin};
    CallList physics_calls{Component::kPhysicsCall, "OnPhysicsStep", &Component::OnPhysicsStep};
    CallList frame_calls{Component::kFrameCall, "OnFrame", &Component::OnFrame};
    CallList late_calls{Component::kLateCall, "OnLateFrame", &Component::OnLateFrame};
    RoutineScheduler routines;
};

/// An empty object at its parent's origin.
SceneObject& NewObject(std::string name, SceneObject* parent = nullptr);

/// A copy of a template, with every `OnCreate` run. Position and rotation are in the world;
/// what is not given is the template's own, relative to the parent.
SceneObject& Instantiate(const ObjectTemplate& source, SceneObject* parent = nullptr);
SceneObject& Instantiate(const ObjectTemplate& source, Vec3 position,
                         std::optional<Quat> rotation = {}, SceneObject* parent = nullptr);
/// For an optional template, such as an effect: none makes nothing.
SceneObject* InstantiateIfSet(const ObjectTemplate* source, Vec3 position,
                              std::optional<Quat> rotation = {});

}  // namespace engine
