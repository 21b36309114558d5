/*
 * Finds the selectable object nearest to a point and turns a player's use of it into an action.
 * Creation enters an object in the list of all selectables; spawning and despawning move it in and
 * out of a second list, which the nearest, group and uid searches read. A use tries the selected
 * item first, then an automatic action, then the menu, and ends by raising onUse. Group
 * membership, colliders and sibling components are gathered once at creation, and the searches and
 * range checks rely on them.
 */
#include "world/objects/selectable.h"

#include <algorithm>

#include "core/data/group_data.h"
#include "core/data/item_data.h"
#include "core/save/inventory_data.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene.h"
#include "player/controls/player_controls_mouse.h"
#include "player/controls/player_hud.h"
#include "player/controls/the_camera.h"
#include "player/player_character.h"
#include "ui/actions/action_selector.h"
#include "ui/hud/tips_energy.h"
#include "world/actions/s_action.h"
#include "world/creatures/character.h"
#include "world/effects/item_hints.h"
#include "world/objects/destructible.h"
#include "world/objects/uid_of.h"

namespace Thistlewake {
namespace {

using engine::Vec3;

// A surface, such as a lake, is always very near. These let the things on its shore come first.
constexpr float kSurfaceHandicapToInteract = 2;
constexpr float kSurfaceHandicapInGroup = 1;

// Kept apart from engine::Live<Selectable>, which is joined at creation: an object is in this list
// only between OnSpawn and OnDespawn.
struct Spawned {
    engine::LiveList<Selectable> active_list;
};

engine::LiveList<Selectable>& ActiveList() {
    return engine::Local<Spawned>().active_list;
}

// One pass over the spawned objects, measured to the point where each would be used rather than to
// its centre. Returns null when nothing active is accepted within range.
template <class Filter>
Selectable* NearestByInteractPoint(Vec3 pos, float range, float surface_handicap, Filter accept) {
    Selectable* nearest = nullptr;
    for (Selectable& select : ActiveList()) {
        if (!select.IsActive() || !accept(select)) continue;
        float distance = Distance(select.GetClosestInteractPoint(pos), pos);
        // With a handicap of 2, a lake 0.5 away counts as 2.5 and loses to a bush 2 away. The
        // handicap also counts against the range, so that lake is not found at all within a range
        // of 2.
        if (select.type == SelectableType::InteractSurface) distance += surface_handicap;
        if (distance < range) {
            // The range shrinks to the best distance so far. A later object must be strictly
            // nearer to win, so a tie keeps the earlier one, and an object exactly at the given
            // range is left out.
            range = distance;
            nearest = &select;
        }
    }
    return nearest;
}

}  // namespace

REGISTER_TYPE(Selectable);

// The private members are not described, because OnCreate rebuilds the groups, colliders and
// sibling references, and the hover state starts anew.
void Selectable::Describe(engine::Fields& fields) {
    fields("type", type);
    fields("use_range", use_range);
    fields("actions", actions);
    fields("groups", groups);
    fields("outline", outline);
    fields("generate_outline", generate_outline);
    fields("outline_material", outline_material);
    fields("dont_optimize", dont_optimize);
}

void Selectable::OnCreate() {
    SNetworkBehaviour::OnCreate();
    engine::Live<Selectable>().Add(*this);
    destruct = Find<Destructible>();
    unique_id = Find<UniqueID>();
    // Only the colliders present now are kept; one that is added later has no part in
    // GetClosestPoint.
    for (auto* collider : Object().FindAllInChildren<engine::Collider>()) {
        colliders.emplace_back(collider);
    }
    // A sibling that was created first may have added groups already.
    for (const GroupData* group : groups) AddGroup(group);
}

void Selectable::OnSpawn() {
    // Also hides an outline that was left visible in the scene, since SetHover passes its value on
    // to the outline.
    SetHover(false);
    ActiveList().Add(*this);
    if (!groups.empty()) MergeHints::Prepare();
}

void Selectable::OnDespawn() {
    // An object that goes away under the pointer would otherwise come back still marked as
    // hovered.
    SetHover(false);
    ActiveList().Remove(*this);
}

// Raises onUse on whichever peer calls this, after the action has been started on the acting
// player's own peer. A disabled object does neither.
void Selectable::Use(PlayerCharacter& character, Vec3 pos) {
    if (!IsEnabled()) return;
    // The other peers hear from the acting one which action it chose.
    if (character.IsSelf()) RunAction(character, pos);
    onUse.Raise(character);
}

void Selectable::RunAction(PlayerCharacter& character, Vec3 pos) {
    PlayerHud* hud = character.Hud();
    const InventorySlot slot = hud ? hud->GetSelectedInventorySlot() : InventorySlot{};
    // A merge that is found but cannot be done now falls through to the automatic action, and the
    // item then stays selected.
    const MAction* merge = slot.GetItem() ? slot.GetItem()->FindMergeAction(this) : nullptr;
    if (merge && merge->CanDoAction(character, slot, *this)) {
        character.DoAction(merge, slot, this);
        hud->CancelSelection();
    } else if (const AAction* automatic = FindAutoAction(character)) {
        character.DoAction(automatic, this);
    } else {
        // The menu opens even if none of the actions can be done at present. The warning below is
        // tried either way and decides for itself whether it applies.
        if (!actions.empty() && ActionSelector::Get()) {
            ActionSelector::Get()->Show(&character, this, pos);
        }
        WarnOfMissingTool(character);
    }
}

// A tree tapped with bare hands would otherwise be walked to in silence.
void Selectable::WarnOfMissingTool(PlayerCharacter& character) {
    // What the village keeps, or the player built, is not to be hinted at as prey.
    if (onUse.HasSubscribers() || !destruct || !destruct->CanBeAttacked() ||
        destruct->target_team == AttackTeam::Ally) {
        return;
    }
    // Null means that no tool is needed, so there is nothing to warn of.
    const GroupData* tool = destruct->required_item;
    if (!tool || character.EquipData()->HasItemInGroup(tool)) return;
    // Empty entries in the list are passed over. One action that can be done now is enough to keep
    // the warning back: a tree that wants an axe but can also be picked from stays silent.
    const bool offers_other = std::ranges::any_of(actions, [&](const SAction* action) {
        return action && action->CanDoAction(character, *this);
    });
    if (!offers_other) TipsEnergy::Warn(character, "You need to equip: " + tool->title);
}

// Subscribers hear of it at once, even when the removal is delayed: with a delay of 3 they are
// told now, while the object is still there.
void Selectable::Destroy(float delay) {
    onDestroy.Raise();
    NetObject()->Destroy(delay);
}

// The first that can be done wins, so the order of the list is the order of preference. An empty
// entry fails the cast and is skipped.
const AAction* Selectable::FindAutoAction(PlayerCharacter& character) {
    for (const SAction* action : actions) {
        const auto* automatic = dynamic_cast<const AAction*>(action);
        if (automatic && automatic->CanDoAction(character, *this)) return automatic;
    }
    return nullptr;
}

int Selectable::FindActionIndex(const SAction* action) const {
    const auto found = std::ranges::find(actions, action);
    return found == actions.end() ? -1 : static_cast<int>(found - actions.begin());
}

// With three actions, 0 to 2 are valid, while 3 or the -1 of FindActionIndex gives null. The
// signed size matters: against an unsigned one, -1 would turn into a huge number.
const SAction* Selectable::GetAction(int index) const {
    return index >= 0 && index < std::ssize(actions) ? actions[index] : nullptr;
}

void Selectable::SetHover(bool value) {
    is_hovered = value;
    // Without a material, or with generate_outline off, only an outline that was set by hand is
    // shown.
    if (value && generate_outline && outline_material && !is_outline_generated) GenerateOutline();
    if (outline) outline->SetActive(value);
}

// At the first hover, since few of a world's objects are ever pointed at.
void Selectable::GenerateOutline() {
    // Without this mark, each new hover would add another set of copies.
    is_outline_generated = true;
    // Collected before any copy is made, so the loop deals only with the object's own renderers
    // and those of an outline set by hand.
    const auto renderers = Object().FindAllInChildren<engine::MeshRenderer>();
    if (!outline) outline = engine::NewObject("Outline", &Object());
    for (const engine::MeshRenderer* renderer : renderers) {
        // A mesh that already belongs to the outline needs no outline of its own.
        if (renderer->Object().IsWithin(*outline)) continue;
        engine::SceneObject& copy = engine::NewObject("OutlineMesh");
        // The copy has no parent yet, so its local transform is its world transform, and this lays
        // it exactly over the renderer it copies. It is therefore done before SetParent.
        copy.SetLocalTransform(renderer->Object().WorldTransform());
        copy.SetParent(outline);
        copy.Add<engine::MeshRenderer>([&](engine::MeshRenderer& shell) {
                shell.cast_shadows = shell.receive_shadows = false;
                shell.SetMaterial(outline_material);
            })
            .ShareMeshOf(*renderer);
    }
}

// An object with neither actions nor subscribers would do nothing when used, so the automatic
// search must not stop at it.
bool Selectable::CanAutoInteract() const {
    return CanBeInteracted() && (!actions.empty() || onUse.HasSubscribers());
}

// Each group is held once and additions are not counted: after two calls to AddGroup, a single
// RemoveGroup takes the group away.
void Selectable::AddGroup(const GroupData* group) {
    if (!HasGroup(group)) active_groups.push_back(group);
}

void Selectable::RemoveGroup(const GroupData* group) {
    std::erase(active_groups, group);
}

bool Selectable::HasGroup(const GroupData* group) const {
    return std::ranges::find(active_groups, group) != active_groups.end();
}

// One shared group is enough. An empty span matches nothing.
bool Selectable::HasGroup(Groups any_of) const {
    return std::ranges::find_first_of(active_groups, any_of) != active_groups.end();
}

// The two reaches add up: a use_range of 2 and an interact_range of 1 let the character act from 3
// away.
float Selectable::GetUseRange(const PlayerCharacter& character) const {
    return use_range + character.interact_range;
}

bool Selectable::IsInUseRange(const PlayerCharacter& character) const {
    const Vec3 pos = character.GetPosition();
    const Vec3 point = GetClosestInteractPoint(pos);
    const float range = GetUseRange(character);
    // A copy trails its owner, and must not refuse what the owner has just reached.
    return character.IsOwner() ? Distance(pos, point) <= range : character.IsInReach(point, range);
}

// Measured from the point the camera looks at, not from the camera itself. Without a camera
// nothing is near.
bool Selectable::IsNearCamera(float distance) const {
    const TheCamera* camera = TheCamera::Get();
    return camera && Distance(Position(), camera->GetTargetPos()) < distance;
}

// A surface is treated like a bound here, because this overload knows of no click.
Vec3 Selectable::GetClosestInteractPoint(Vec3 pos) const {
    const bool is_wide =
        type == SelectableType::InteractBound || type == SelectableType::InteractSurface;
    return is_wide ? GetClosestPoint(pos) : Position();
}

Vec3 Selectable::GetClosestInteractPoint(Vec3 pos, Vec3 click_pos) const {
    return type == SelectableType::InteractSurface ? click_pos : GetClosestInteractPoint(pos);
}

// The search starts from the object's own position, so there is an answer even without colliders,
// and that position wins if no bounds come nearer. It uses the bounds, not the exact shape, so the
// point may lie a little off the visible mesh.
Vec3 Selectable::GetClosestPoint(Vec3 pos) const {
    Vec3 closest = Position();
    for (const engine::Collider* collider : colliders) {
        // A reference may have become empty since OnCreate.
        if (!collider) continue;
        const Vec3 point = collider->GetBounds().ClosestPoint(pos);
        if (Distance(point, pos) < Distance(closest, pos)) closest = point;
    }
    return closest;
}

const std::string& Selectable::GetUID() const {
    return UidOf(unique_id);
}

Destructible* Selectable::GetDestructible() const {
    return destruct;
}

Character* Selectable::GetCharacter() const {
    return Find<Character>();
}

Selectable* Selectable::GetNearest(Vec3 pos, float range) {
    return ActiveList().Nearest(pos, range, [](const Selectable& s) { return s.IsActive(); });
}

Selectable* Selectable::GetNearestHover(Vec3 pos, float range) {
    return ActiveList().Nearest(pos, range,
                                [](const Selectable& s) { return s.is_hovered && s.IsEnabled(); });
}

Selectable* Selectable::GetNearestAutoInteract(Vec3 pos, float range) {
    return NearestByInteractPoint(pos, range, kSurfaceHandicapToInteract,
                                  [](const Selectable& s) { return s.CanAutoInteract(); });
}

Selectable* Selectable::GetNearestGroup(const GroupData* group, Vec3 pos, float range) {
    // The span points at this function's own parameter, so it must not be kept beyond the call.
    return GetNearestGroup(Groups(&group, 1), pos, range);
}

Selectable* Selectable::GetNearestGroup(Groups any_of, Vec3 pos, float range) {
    return NearestByInteractPoint(pos, range, kSurfaceHandicapInGroup,
                                  [&](const Selectable& s) { return s.HasGroup(any_of); });
}

Selectable* Selectable::GetNearestRaycast(float range) {
    const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    const TheCamera* camera = TheCamera::Get();
    if (!mouse || !camera) return nullptr;
    Selectable* nearest = mouse->GetNearestRaycastList(camera->Position());
    // The range is tested only after the nearest has been chosen, and against the object's
    // position rather than the spot under the pointer. If the nearest is too far, the result is
    // null.
    return nearest && Distance(nearest->Position(), camera->Position()) < range ? nearest : nullptr;
}

// An object that is not spawned at the moment is not found, even if its uid is known.
Selectable* Selectable::GetByUID(const std::string& uid) {
    return FindByUid(ActiveList(), uid);
}

const engine::LiveList<Selectable>& Selectable::GetAllActive() {
    return ActiveList();
}

const engine::LiveList<Selectable>& Selectable::GetAll() {
    return engine::Live<Selectable>();
}

}  // namespace Thistlewake
