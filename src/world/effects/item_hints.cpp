/*
 * Shows what the item in hand could do to objects in the world. The pointer hints look up a slot
 * and the object under the pointer at intervals, and work out the action from them each frame. For
 * touch and gamepad play, MergeHints instead spawns a hint for each suitable object; those hints
 * then place, show and remove themselves. Both ways rest on the item's FindMergeAction, and
 * MergeHints controls its hints only through their target.
 */
#include "world/effects/item_hints.h"

#include "core/data/asset_data.h"
#include "core/data/item_data.h"
#include "core/the_game.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"
#include "player/controls/player_controls.h"
#include "player/controls/player_controls_mouse.h"
#include "player/controls/the_camera.h"
#include "player/player_character.h"
#include "ui/items/item_slot_panel.h"
#include "world/actions/s_action.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

/// Seconds between searches for objects that have come into view.
constexpr float kLookInterval = 0.5f;

// Covers both a missing slot and an empty one, so callers test a single pointer.
const ItemData* ItemIn(const ItemSlot* slot) {
    return slot ? slot->GetItem() : nullptr;
}

}  // namespace

REGISTER_TYPE(ItemDragFX);
REGISTER_TYPE(ItemSelectedFX);
REGISTER_TYPE(ItemMergeFX);

void ItemHint::Describe(engine::Fields& fields) {
    fields("icon_group", icon_group);
    fields("icon", icon);
    fields("title", title);
}

void ItemHint::OnCreate() {
    icon_group->SetActive(false);
}

// Takes the camera's facing direction rather than looking at the camera, so all hints stand
// parallel to the view.
void ItemHint::PlaceAt(engine::Vec3 pos) {
    Object().SetPosition(pos);
    if (const TheCamera* camera = TheCamera::Get()) {
        Object().SetRotation(engine::Quat::LookRotation(camera->GetFacingDir()));
    }
}

void PointerHint::Describe(engine::Fields& fields) {
    ItemHint::Describe(fields);
    fields("refresh_rate", refresh_rate);
}

void PointerHint::Show(engine::Vec3 pos, ItemSlot* (*find_slot)(), bool needs_use_range) {
    PlaceAt(pos);
    timer += engine::FrameTime();
    // Only the search for slot and object waits for refresh_rate; the position, the item in the
    // slot and the action are fresh each frame.
    if (timer > refresh_rate) {
        timer = 0;
        current_slot = find_slot();
        current_select = current_slot ? Selectable::GetNearestHover(pos) : nullptr;
    }

    const ItemData* item = ItemIn(current_slot);
    const MAction* action = item ? item->FindMergeAction(current_select.Get()) : nullptr;
    PlayerCharacter* player = PlayerCharacter::GetSelf();
    title->text = action ? action->title : "";
    // The order matters: action and player must be known before they are used. An action the
    // player cannot do now keeps its text, but the title is switched off.
    title->SetEnabled(action && player &&
                      (!needs_use_range || current_select->IsInUseRange(*player)) &&
                      action->CanDoAction(*player, current_slot->GetSlot(), *current_select));
    icon->sprite = item ? item->icon : nullptr;
    icon->SetEnabled(item != nullptr);
    // An empty slot still activates the group, with its icon and title disabled.
    icon_group->SetActive(current_slot && !PlayerControls::IsAnyGamePad());
}

void ItemDragFX::OnCreate() {
    PointerHint::OnCreate();
    engine::Instance<ItemDragFX>() = this;
}

void ItemDragFX::OnFrame() {
    if (const PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
        // A dragged item names its action only within the player's use range; a selected one
        // passes false and names it at any distance.
        Show(mouse->GetMouseWorldPosition(), ItemSlotPanel::GetDragSlotInAllPanels, true);
    }
}

void ItemSelectedFX::OnCreate() {
    PointerHint::OnCreate();
    engine::Instance<ItemSelectedFX>() = this;
}

void ItemSelectedFX::OnFrame() {
    if (const PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
        Show(mouse->GetPointingPos(), ItemSlotPanel::GetSelectedSlotInAllPanels, false);
    }
}

void ItemMergeFX::OnCreate() {
    ItemHint::OnCreate();
    engine::Live<ItemMergeFX>().Add(*this);
}

void ItemMergeFX::OnFrame() {
    // A cleared target is how MergeHints dismisses a hint; the hint removes itself on its next
    // frame.
    if (!target) return Object().Destroy();
    const ItemSlot* slot = ItemSlotPanel::GetSelectedSlotInAllPanels();
    // An inactive target hides the hint but keeps it, ready for when the target is active again.
    const ItemData* item = target->IsActive() ? ItemIn(slot) : nullptr;
    const MAction* action = item ? item->FindMergeAction(target.Get()) : nullptr;
    // One player who can do the action is enough, and it need not be this device's own.
    const bool applies = action && PlayerCharacter::GetAll().Find([&](PlayerCharacter& player) {
        return action->CanDoAction(player, slot->GetSlot(), *target);
    });
    icon_group->SetActive(applies);
    if (!applies) return;
    PlaceAt(target->Position());
    icon->sprite = item->icon;
    title->text = action->title;
}

void MergeHints::Prepare() {
    engine::Ref<MergeHints>& instance = engine::Instance<MergeHints>();
    if (instance || !(TheGame::IsMobile() || PlayerControls::IsAnyGamePad())) return;
    // Checking the prefab here is what lets AddHints use it without a test of its own.
    if (AssetData::Get() && AssetData::Get()->item_merge_fx) {
        instance = engine::NewObject("FX").Add<MergeHints>();
    }
}

void MergeHints::OnFrame() {
    const ItemData* item = ItemIn(ItemSlotPanel::GetSelectedSlotInAllPanels());
    // Compares the kind of item, not the slot, so selecting another stack of the same item keeps
    // the hints. On a change, next_look = 0 makes the search below run in this same frame.
    if (item != selected) {
        for (ItemMergeFX& hint : engine::Live<ItemMergeFX>()) hint.target = nullptr;
        selected = item;
        next_look = 0;
    }
    if (selected && engine::Time() >= next_look) {
        next_look = engine::Time() + kLookInterval;
        AddHints();
    }
}

void MergeHints::AddHints() {
    for (Selectable& select : Selectable::GetAllActive()) {
        const auto is_its_hint = [&](const ItemMergeFX& hint) { return hint.target == &select; };
        // Skips objects without groups before the costlier lookups, and objects that already have
        // a hint, since this search repeats while the item stays selected.
        if (select.groups.empty() || !selected->FindMergeAction(&select) ||
            engine::Live<ItemMergeFX>().Find(is_its_hint)) {
            continue;
        }
        // The target must be set right away, because a hint without one destroys itself in its
        // first OnFrame.
        engine::Instantiate(*AssetData::Get()->item_merge_fx, select.Position(), {}, &Object())
            .Require<ItemMergeFX>()
            .target = select;
    }
}

}  // namespace Thistlewake
