/*
 * Owns the objects of a scene and takes them through making, per-frame calls, ending and scene
 * change. Build copies a whole template first; Create then makes the first calls, and each
 * component that starts running is handed to Schedule, which enters it in the walks that Run
 * makes. Destruction waits for FinishFrame: DestroyDoomed ends the marked objects, repeats for
 * whatever their OnEnd calls cause, and only then frees memory. Handles issued by Track and voided
 * by Forget are what make a Ref read null afterwards.
 */
#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/assets/asset.h"
#include "engine/assets/object_template.h"
#include "engine/base/merge_in_order.h"

namespace engine {
namespace {

std::string ScenePath(std::string_view scene_name) {
    return Format("scenes/{}", scene_name);
}

}  // namespace

bool Scene::Exists(std::string_view scene_name) {
    // A name with a slash is refused before any lookup, so only assets directly under scenes/ can
    // be named.
    return scene_name.find('/') == scene_name.npos && AssetExists(ScenePath(scene_name));
}

bool Scene::Load(std::string_view scene_name) {
    if (!Exists(scene_name)) {
        LogError("There is no scene \"{}\"", scene_name);
        return false;
    }
    const auto* scene = TryLoad<ObjectTemplate>(ScenePath(scene_name));
    // Only noted here; FinishFrame makes the change. A later Load in the same frame replaces this
    // one, while a failed Load leaves an earlier request standing.
    if (scene) next_scene = scene;
    return scene != nullptr;
}

bool Scene::LoadNow(std::string_view scene_name) {
    if (!Load(scene_name)) return false;
    // The old scene's objects are freed before this returns. Run and End still touch a component
    // after calling it, so call this from outside component code.
    ChangeScene();
    return true;
}

SceneObject* Scene::FindObject(std::string_view object_name) const {
    for (SceneObject* root : roots) {
        if (root->name == object_name) return root;
        if (SceneObject* found = root->FindChild(object_name)) return found;
    }
    return nullptr;
}

// The frame

void Scene::RunPhysicsStep() {
    RunBegin();
    Run(physics_calls);
}

void Scene::RunFrame() {
    // Components that started running since the last walk get their OnBegin here, ahead of their
    // first OnFrame.
    RunBegin();
    Run(frame_calls);
    routines.ResumeDue();
}

void Scene::FinishFrame() {
    RunBegin();
    Run(late_calls);
    routines.ResumeAtEndOfFrame();
    // Comes after every call and routine of the frame, so objects destroyed during it stay in
    // memory until here. The scene changes last, once that backlog is gone.
    DestroyDoomed();
    if (next_scene) ChangeScene();
}

void Scene::Schedule(Component& component) {
    for (CallList* list : {&begin_calls, &physics_calls, &frame_calls, &late_calls}) {
        // Picks the lists that the component wants and is not in yet. With wanted_calls 15 and
        // listed_calls 4 it joins the begin, physics and late lists but not the frame list, so
        // switching off and on between walks never enters it twice.
        if (component.wanted_calls & ~component.listed_calls & list->call) {
            component.listed_calls |= list->call;
            list->arrivals.push_back({component.creation_order, component});
        }
    }
}

// Repeats because an OnBegin may make or switch on further components, which are due their own
// before the walk that follows.
void Scene::RunBegin() {
    while (!begin_calls.arrivals.empty()) Run(begin_calls);
}

void Scene::Run(CallList& list) {
    std::vector<CallList::Entry>& entries = list.entries;
    // Merging happens only here. Calls made during the walk add to arrivals, so the vector being
    // iterated is neither moved nor grown.
    MergeInOrder(entries, list.arrivals);

    // Whatever no longer wants the call drops out as the walk passes it, and is not called.
    std::size_t kept = 0;
    for (const CallList::Entry& entry : entries) {
        Component* component = entry.component;
        if (!component) continue;
        const bool begun = !(component->wanted_calls & Component::kBeginCall);
        const bool wanted = component->wanted_calls & list.call;
        // A component can reach a later list without having begun: switched off before RunBegin,
        // it leaves the begin list, and an earlier component may switch it on again during this
        // walk. It is then kept but not called, and begins before the next walk.
        if (component->is_running && wanted && (begun || &list == &begin_calls)) {
            // Cleared before the call, so an OnBegin that throws is not tried again.
            component->wanted_calls &= ~Component::kBeginCall;
            component->Invoke(list.what, [&] { (component->*list.method)(); });
        }
        // Tested afresh because the call may have changed either. The base class versions clear
        // their own bit, which is how a call that is not overridden leaves the list after one
        // visit.
        if (component->is_running && (component->wanted_calls & list.call)) {
            entries[kept++] = entry;
        } else {
            component->listed_calls &= ~list.call;
        }
    }
    entries.resize(kept);
}

// Making

SceneObject& Scene::MakeObject(std::string object_name, SceneObject* parent) {
    SceneObject& object = *objects.emplace_back(new SceneObject);
    Track(object);
    // Lets DestroyDoomed find the object in its vector without a search.
    object.owner_index = objects.size() - 1;
    object.name = std::move(object_name);
    object.parent = parent;
    object.active = !parent || parent->active;
    (parent ? parent->children : roots).push_back(&object);
    return object;
}

SceneObject& Scene::MakeCopy(const ObjectTemplate& source, SceneObject* parent,
                             std::optional<Vec3> position, std::optional<Quat> rotation) {
    SceneObject& root = MakeObject(source.Root().name, parent);
    root.source = &source;
    const std::vector<Component*> components = Build(source, &root);
    // Placed after Build, which writes the template's own transform, and before Create, so that
    // OnCreate already sees the final position.
    if (position) root.SetPosition(*position);
    if (rotation) root.SetRotation(*rotation);
    Create(components);
    return root;
}

std::vector<Component*> Scene::Build(const ObjectTemplate& source, SceneObject* root) {
    // A scene has no root object: its top node's children are roots themselves.
    std::vector<Tracked*> copies;
    std::vector<Component*> components;
    copies.reserve(source.nodes.size() + source.prototypes.size());
    components.reserve(source.prototypes.size());

    for (const ObjectTemplate::Node& node : source.nodes) {
        SceneObject* object = root;
        if (node.parent >= 0) {
            // Reads the parent's copy, so a template must list parents before their children.
            // Under a scene's top node that copy is null, which makes the object a root.
            object = &MakeObject(node.name, static_cast<SceneObject*>(copies[node.parent]));
        }
        copies.push_back(object);
        if (!object) continue;
        object->tag = node.tag;
        object->layer = node.layer;
        object->is_static = node.is_static;
        object->local = node.transform;
        object->active_self = node.active;
        // MakeObject has already taken over the parent's state, so a node that is on under a
        // parent that is off comes out off.
        object->active = object->active && node.active;
        if (!root) object->scene_id = node.id;
    }
    for (const ObjectTemplate::Prototype& prototype : source.prototypes) {
        auto& object = static_cast<SceneObject&>(*copies[prototype.node]);
        Component& component = Adopt(object, prototype.type->MakeComponent());
        component.is_enabled = prototype.enabled;
        // Components follow the nodes in copies: with 3 nodes and 2 prototypes, the second
        // component is copies[4].
        copies.push_back(&component);
        components.push_back(&component);
    }
    // Fields are filled only when every copy exists, so one may refer to an object or component
    // that comes later in the template.
    for (std::size_t i = 0; i < components.size(); ++i) source.Fill(i, *components[i], copies);
    return components;
}

Component& Scene::Adopt(SceneObject& object, std::unique_ptr<Component> component) {
    Track(*component);
    component->owning_object = &object;
    // The walks are ordered by this number, so components are called in the order in which they
    // were made.
    component->creation_order = components_made++;
    return *object.components.emplace_back(std::move(component));
}

void Scene::Create(std::span<Component* const> components) {
    // A separate pass, so that every OnAttach of the batch has run before the first OnCreate.
    for (Component* component : components) {
        if (component->owning_object->ended) continue;
        component->Invoke("OnAttach", [&] { component->OnAttach(); });
    }
    for (Component* component : components) {
        if (component->owning_object->ended) continue;
        component->Invoke("OnCreate", [&] { component->OnCreate(); });
        // Until this is set Refresh finds that the component should not run, so one that enables
        // itself in OnCreate still gets OnActivate only after OnCreate has returned.
        component->is_created = true;
        component->Refresh();
    }
}

void Scene::Track(Tracked& tracked) {
    // Handles keep the slot's address, so slots needs a container whose elements stay put as it
    // grows. Slots are reused, never given back.
    if (free_slots.empty()) free_slots.push_back(&slots.emplace_back());
    HandleSlot* slot = free_slots.back();
    free_slots.pop_back();
    slot->target = &tracked;
    tracked.own_handle = {slot, slot->generation};
}

void Scene::Forget(Tracked& tracked) {
    // End and DestroyDoomed may both forget the same component; without this test its slot would
    // enter free_slots twice and be shared by two targets. Raising the generation, say from 4 to
    // 5, keeps old handles null after the slot is reused.
    if (!tracked.own_handle.Get()) return;
    HandleSlot* slot = tracked.own_handle.slot;
    *slot = {nullptr, slot->generation + 1};
    free_slots.push_back(slot);
}

// Ending

void Scene::End(std::vector<SceneObject*> trees) {
    // `trees` grows by the children, including those that the calls make.
    std::vector<SceneObject*> ending;
    for (std::size_t i = 0; i < trees.size(); ++i) {
        SceneObject& object = *trees[i];
        // A parent and its child may both have been marked, so the child can turn up twice; it is
        // ended once.
        if (std::exchange(object.ended, true)) continue;
        object.doomed = true;
        ending.push_back(&object);
        // Done before the loop below, so that OnDeactivate precedes OnEnd.
        object.RefreshActive();
        for (std::size_t c = 0; c < object.components.size(); ++c) {
            Component& component = *object.components[c];
            // A component whose OnCreate was never made gets no OnEnd either.
            if (component.is_created) component.Invoke("OnEnd", [&] { component.OnEnd(); });
        }
        trees.insert(trees.end(), object.children.begin(), object.children.end());
    }

    std::vector<std::vector<SceneObject*>*> families;
    // Handles are voided only after all the calls above, so objects that end together can still
    // reach each other in OnEnd.
    for (SceneObject* object : ending) {
        Forget(*object);
        for (const auto& component : object->components) Forget(*component);
        // Only the top of each ended tree has to leave a list that lives on. Siblings share that
        // list, so three of them add the same pointer three times; sorting and removing repeats
        // leaves one pass over it.
        if (!object->parent || !object->parent->ended) families.push_back(&object->Siblings());
        ended.push_back(object);
    }
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    for (auto* family : families) std::erase_if(*family, [](auto* o) { return o->ended; });
}

void Scene::DestroyDoomed() {
    std::erase_if(timed_destructions, [](const TimedDestruction& timed) {
        if (timed.object && timed.time <= Time()) timed.object->Destroy();
        // The entry goes by its null object and not by its time, so one whose object was destroyed
        // earlier in another way is dropped too.
        return !timed.object;
    });

    for (std::size_t checked = 0; !doomed.empty() || checked < ended.size();) {
        std::vector<SceneObject*> trees;
        // The list is emptied before End runs, because OnEnd calls may mark more objects; the
        // outer loop then takes those in another round.
        for (const Ref<SceneObject>& object : std::exchange(doomed, {})) {
            if (object) trees.push_back(object);
        }
        for (; checked < ended.size(); ++checked) {  // children given to an object after its end
            for (SceneObject* child : ended[checked]->children) {
                if (!child->ended) trees.push_back(child);
            }
        }
        End(std::move(trees));
    }

    // Must precede the freeing below: destroying a coroutine frame runs the destructors of its
    // locals, which may still use the owner.
    routines.Sweep();
    for (SceneObject* object : std::exchange(ended, {})) {
        for (const auto& component : object->components) Forget(*component);  // added late
        const std::size_t index = object->owner_index;
        // The last object fills the gap. With five objects and index 1, the one at 4 moves to 1,
        // takes that as its owner_index, and the vector shrinks to four.
        std::swap(objects[index], objects.back());
        objects[index]->owner_index = index;
        objects.pop_back();
    }
}

void Scene::Unload(bool kept_too) {
    do {  // again for whatever the `OnEnd` calls made
        for (SceneObject* root : roots) {
            // Only a root's own kept flag counts; what lies beneath a root goes or stays with it.
            if (kept_too || !root->kept) root->Destroy();
        }
        DestroyDoomed();
    } while (std::ranges::any_of(roots, [&](auto* root) { return kept_too || !root->kept; }));
}

void Scene::ChangeScene() {
    // Cleared before any handler runs, so a Load made during the change survives and is carried
    // out at the end of a later FinishFrame. Callers make sure that next_scene is not null.
    const ObjectTemplate& scene = *std::exchange(next_scene, nullptr);
    Guarded("unloading a scene", [&] { onUnloading.Raise(); });
    Unload(false);
    // Set between the two halves, so onUnloading and OnEnd still see the old name while OnCreate
    // sees the new one.
    name = scene.Name();
    Create(Build(scene, nullptr));
    Guarded("loading a scene", [&] { onLoaded.Raise(name); });
}

SceneObject& NewObject(std::string name, SceneObject* parent) {
    return Scene::Current().MakeObject(std::move(name), parent);
}

SceneObject& Instantiate(const ObjectTemplate& source, SceneObject* parent) {
    // With no position or rotation given, the copy keeps the template's transform, relative to the
    // parent.
    return Scene::Current().MakeCopy(source, parent, {}, {});
}

SceneObject& Instantiate(const ObjectTemplate& source, Vec3 position, std::optional<Quat> rotation,
                         SceneObject* parent) {
    // OnCreate, and OnActivate if the component runs, have been called by the time this returns;
    // OnBegin waits for the next RunBegin.
    return Scene::Current().MakeCopy(source, parent, position, rotation);
}

SceneObject* InstantiateIfSet(const ObjectTemplate* source, Vec3 position,
                              std::optional<Quat> rotation) {
    return source ? &Instantiate(*source, position, rotation) : nullptr;
}

}  // namespace engine
