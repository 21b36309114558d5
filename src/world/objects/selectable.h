#pragma once

#include <span>
#include <string>
#include <vector>

#include "net/objects/s_network_behaviour.h"

namespace engine {
class Material;
}

namespace Thistlewake {

class AAction;
class Character;
class Destructible;
class GroupData;
class PlayerCharacter;
class SAction;
class UniqueID;

/// How an object is reached.
enum class SelectableType {
    Interact = 0,          ///< At its position.
    InteractBound = 5,     ///< At the nearest point of its colliders' bounds.
    InteractSurface = 10,  ///< Wherever it was clicked.
    CantInteract = 20,     ///< It can be clicked, but not used.
    CantSelect = 30,
};
ENGINE_ENUM(SelectableType, Interact, InteractBound, InteractSurface, CantInteract, CantSelect)

/// Lets a player point at, click and use the object.
class Selectable : public Tarnwire::SNetworkBehaviour {
public:
    using Vec3 = engine::Vec3;
    using Groups = std::span<const GroupData* const>;

    SelectableType type = SelectableType::Interact;
    float use_range = 2;
    /// Peers name an action by its place in this list.
    std::vector<const SAction*> actions;
    /// Those that it has from the start.
    std::vector<const GroupData*> groups;
    engine::Ref<engine::SceneObject> outline;  ///< Shown while the pointer is over the object.
    bool generate_outline = false;
    const engine::Material* outline_material = nullptr;
    bool dont_optimize = false;

    engine::Event<> onSelect;
    /// On every peer. Open a panel only for an avatar that `IsSelf`.
    engine::Event<PlayerCharacter&> onUse;
    engine::Event<> onDestroy;

    void Describe(engine::Fields& fields) override;

    void Select() { onSelect.Raise(); }
    /// Applies the selected item, or else does the automatic action, or else opens the menu.
    void Use(PlayerCharacter& character, Vec3 pos);
    void Destroy(float delay = 0);

    const AAction* FindAutoAction(PlayerCharacter& character);
    /// -1 for an action that is not offered.
    int FindActionIndex(const SAction* action) const;
    const SAction* GetAction(int index) const;

    void SetHover(bool value);
    bool IsHovered() const { return is_hovered; }
    bool IsActive() const { return Object().IsActiveSelf() && IsEnabled(); }
    bool CanBeClicked() const { return IsActive() && type != SelectableType::CantSelect; }
    bool CanBeInteracted() const { return CanBeClicked() && type != SelectableType::CantInteract; }
    bool CanAutoInteract() const;

    void AddGroup(const GroupData* group);
    void RemoveGroup(const GroupData* group);
    bool HasGroup(const GroupData* group) const;
    bool HasGroup(Groups any_of) const;

    float GetUseRange(const PlayerCharacter& character) const;
    bool IsInUseRange(const PlayerCharacter& character) const;
    bool IsNearCamera(float distance) const;
    Vec3 GetClosestInteractPoint(Vec3 pos) const;
    Vec3 GetClosestInteractPoint(Vec3 pos, Vec3 click_pos) const;
    Vec3 GetClosestPoint(Vec3 pos) const;

    engine::SceneObject& GetTransform() const { return Object(); }
    Vec3 GetPosition() const { return Position(); }
    /// Empty without a `UniqueID`.
    const std::string& GetUID() const;
    Destructible* GetDestructible() const;
    Character* GetCharacter() const;

    // These look among the spawned ones, which are those near a player.
    static Selectable* GetNearest(Vec3 pos, float range = 999);
    static Selectable* GetNearestHover(Vec3 pos, float range = 999);
    static Selectable* GetNearestAutoInteract(Vec3 pos, float range = 999);
    static Selectable* GetNearestGroup(const GroupData* group, Vec3 pos, float range = 999);
    static Selectable* GetNearestGroup(Groups any_of, Vec3 pos, float range = 999);
    static Selectable* GetByUID(const std::string& uid);
    static const engine::LiveList<Selectable>& GetAllActive();

    /// Of those under the pointer, the one nearest to the camera.
    static Selectable* GetNearestRaycast(float range = 999);
    static const engine::LiveList<Selectable>& GetAll();

private:
    void OnCreate() override;
    void OnSpawn() override;
    void OnDespawn() override;

    void RunAction(PlayerCharacter& character, Vec3 pos);
    /// Says which tool it takes, when that is all the object lacks to be of use to the player.
    void WarnOfMissingTool(PlayerCharacter& character);
    void GenerateOutline();

    std::vector<engine::Ref<engine::Collider>> colliders;
    std::vector<const GroupData*> active_groups;
    engine::Ref<Destructible> destruct;
    engine::Ref<UniqueID> unique_id;
    bool is_hovered = false;
    bool is_outline_generated = false;
};

}  // namespace Thistlewake
