// PlayerCharacterCraft: the build mode. The owner alone has a preview while a spot is chosen. From
// the Build action on, every peer has one on that spot, and finishes it when the craft ends.

#include <utility>

#include "core/action_types.h"
#include "core/data/character_data.h"
#include "core/data/construction_data.h"
#include "core/data/item_data.h"
#include "core/data/plant_data.h"
#include "core/save/save_data.h"
#include "core/scene/the_audio.h"
#include "player/controls/player_controls_mouse.h"
#include "player/controls/player_hud.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "world/building/buildable.h"
#include "world/building/construction.h"
#include "world/creatures/character.h"
#include "world/farming/plant.h"

namespace Thistlewake {

using engine::Vec3;

namespace {

/// So that the key which opened build mode does not also confirm it.
constexpr float kConfirmDelay = 0.5f;
constexpr float kPauseAfterBuilding = 1;

/// While a spot is being chosen, a finger that rests on the screen must not turn the camera.
void AllowTouchRotation(const PlayerCharacter& character, bool allowed) {
    // Peers run the build methods for other players' avatars too. Without the owner check, someone
    // else's build would change the touch control of this device.
    PlayerControlsMouse* pointer = PlayerControlsMouse::Get();
    if (pointer && character.IsOwner()) pointer->is_rotate_mode = allowed;
}

}  // namespace

void PlayerCharacterCraft::RegisterBuilding() {
    actions.RegisterSerializable(ActionType::Build, &PlayerCharacterCraft::DoBuild);
    actions.RegisterSerializable(ActionType::BuildItem, &PlayerCharacterCraft::DoBuildItem);
    actions.RegisterSerializable(ActionType::Commit, &PlayerCharacterCraft::DoBuildPrice);
}

void PlayerCharacterCraft::CraftBuildMode(const CraftData* data, bool pay_cost,
                                          BuildCallback callback) {
    EnterBuildMode(data, 0, pay_cost, std::move(callback));
}

void PlayerCharacterCraft::CraftPlantBuildMode(const PlantData* plant, int stage,
                                               bool pay_craft_cost, BuildCallback callback) {
    EnterBuildMode(plant, stage, pay_craft_cost, std::move(callback));
}

void PlayerCharacterCraft::CraftConstructionBuildMode(const ConstructionData* item,
                                                      bool pay_craft_cost, BuildCallback callback) {
    CraftBuildMode(item, pay_craft_cost, std::move(callback));
}

void PlayerCharacterCraft::CraftCharacterBuildMode(const CharacterData* item, bool pay_craft_cost,
                                                   BuildCallback callback) {
    CraftBuildMode(item, pay_craft_cost, std::move(callback));
}

void PlayerCharacterCraft::BuildModeFromItem(const InventorySlot& slot) {
    const ItemData* item = slot.inventory ? slot.GetItem() : nullptr;
    // The item is itself the price, hence no crafting cost. The price is noted only once build
    // mode has been entered, and nothing is taken until CompleteBuilding applies it.
    if (item && EnterBuildMode(item->build_data, 0, false, {}))
        build_price = InventoryChange().SpendAt(slot);
}

bool PlayerCharacterCraft::EnterBuildMode(const CraftData* data, int stage, bool pay_cost,
                                          BuildCallback callback) {
    // These refusals come before CancelCrafting, so they leave a craft that is under way alone.
    // Items are ruled out because MakePreview has no case for them.
    if (!IsOwner() || !data || data->GetItem() || (pay_cost && !CanCraft(data))) return false;
    CancelCrafting();
    if (!MakePreview(*data, stage)) return false;
    craft_pay_cost = pay_cost;
    build_callback = std::move(callback);
    build_timer = 0;
    AllowTouchRotation(*character, false);
    return true;
}

bool PlayerCharacterCraft::MakePreview(const CraftData& data, int stage) {
    Craftable* made = nullptr;
    if (const ConstructionData* construction = data.GetConstruction()) {
        made = Construction::CreateBuildMode(construction, Position() + Object().Forward());
    } else if (const PlantData* plant = data.GetPlant()) {
        made = Plant::CreateBuildMode(plant, Position(), stage);
    } else {
        made = Character::CreateBuildMode(data.GetCharacter(), Position() + Object().Forward());
    }
    if (!made) return false;
    // Without a Buildable there is nothing to place, so the new object is destroyed rather than
    // left in the scene. The build fields are set only after this test.
    if (!made->GetBuildable()) {
        made->Object().Destroy();
        return false;
    }
    current_buildable = made->GetBuildable();
    current_build_data = &data;
    current_buildable->StartBuild(character);
    return true;
}

void PlayerCharacterCraft::BuildMoveAt(Vec3 pos) {
    if (!current_buildable || clicked_build) return;
    if (character->interact_type == PlayerInteractBehavior::InteractOnly && !IsInBuildRange())
        return;

    // The preview is moved first because the check judges it where it stands. If it fails,
    // clicked_build stays false and another spot can be tried; once it passes, further calls do
    // nothing until build mode is left.
    current_buildable->SetBuildPositionTemporary(pos);
    if (!current_buildable->CheckIfCanBuild()) return;
    current_buildable->SetBuildPosition(pos);
    clicked_build = true;
    character->MoveTo(pos);
}

void PlayerCharacterCraft::StartCraftBuilding() {
    if (current_buildable) StartCraftBuilding(current_buildable->Position());
}

void PlayerCharacterCraft::StartCraftBuilding(Vec3 pos) {
    if (!IsOwner() || !current_buildable || IsCrafting()) return;
    if (!CanPayBuild(*current_build_data)) return CancelBuilding();

    // The price has to go ahead of Build. A peer without it would find build_price empty in
    // CanPayBuild and finish the build without taking the item.
    if (build_price) actions.Trigger(ActionType::Commit, *build_price);
    const Vec3 angles = current_buildable->Rotation().EulerAngles();
    actions.Trigger(ActionType::Build,
                    NetworkActionCraftData{current_build_data->id, craft_pay_cost, pos, angles});
}

// Comes just ahead of the Build that it pays for.
void PlayerCharacterCraft::DoBuildPrice(const InventoryChange& price) {
    // The owner has its price from BuildModeFromItem, and a price that came in during a craft
    // would change what that craft takes.
    if (!IsOwner() && !IsCrafting()) build_price = price;
}

void PlayerCharacterCraft::DoBuild(const NetworkActionCraftData& sdata) {
    if (IsCrafting()) return;
    const CraftData* data = sdata.GetData();
    craft_pay_cost = sdata.pay_cost;
    // CanPayBuild reads craft_pay_cost, so that is set first. In the chain, data is tested for
    // null before it is used, and MakePreview stands last because it puts an object in the scene.
    // The owner normally has its preview already; a peer without one makes it here.
    const bool is_possible = data && IsSane(sdata.pos) && IsSane(sdata.rot) &&
                             !character->IsDead() && CanPayBuild(*data) &&
                             (current_buildable || MakePreview(*data, 0));
    if (!is_possible) return CancelBuilding();

    current_buildable->SetBuildPositionTemporary(sdata.pos, sdata.rot);
    if (!current_buildable->CheckIfCanBuild()) return CancelBuilding();
    current_buildable->SetBuildPosition(sdata.pos);
    clicked_build = true;
    character->FaceTorward(sdata.pos);
    BeginCraft(*data, sdata.pay_cost);
}

// A price that does not apply counts as met. A build from an item has craft_pay_cost false, so
// only build_price is tested; a paid craft without build_price is tested on its crafting cost
// alone.
bool PlayerCharacterCraft::CanPayBuild(const CraftData& data) const {
    return (!craft_pay_cost || CanCraft(&data, true)) &&
           (!build_price || build_price->CanApply(*character));
}

void PlayerCharacterCraft::CompleteBuilding(const CraftData& data) {
    // Tested again, because the items or the surroundings may have changed while the craft ran.
    if (!current_buildable || !CanPayBuild(data) || !current_buildable->CheckIfCanBuild()) return;
    Buildable& built = *current_buildable;
    character->FaceTorward(built.Position());

    // Looked up before Apply, which may use up the very stack whose wear is passed on below.
    const auto source = build_price ? build_price->GetSpentStack(*character) : nullptr;
    if (build_price) build_price->Apply(*character);
    if (craft_pay_cost) PayCraftingCost(data);
    built.FinishBuild();
    if (source) PassOnWear(*source, built);
    Reward(data);

    // Taken out before LeaveBuildMode clears it and called afterwards, so that a callback which
    // opens the next build does not have that wiped. On a client the building given to it and to
    // onBuild is destroyed at the end of this method, so neither should hold on to it.
    const BuildCallback callback = std::exchange(build_callback, {});
    LeaveBuildMode();
    character->StopAutoMove();
    if (PlayerHud* hud = character->Hud()) hud->CancelSelection();
    TheAudio::SFX3D("craft", built.build_audio, built.Position());
    onBuild.Raise(built);
    if (callback) callback(built);
    character->TriggerBusy(kPauseAfterBuilding);

    // The server's is the real one, and is on its way.
    if (!IsServer()) built.Object().Destroy();
}

// A building placed from an item with 40 durability left starts with 40. Nothing happens when the
// building has no saved record or the item does not wear.
void PlayerCharacterCraft::PassOnWear(const InventoryItemData& stack, Buildable& built) const {
    const auto record = SaveData::Get()->GetConstructed(built.GetUID());
    if (record && stack.GetItem()->HasDurability()) record->durability = stack.durability;
}

void PlayerCharacterCraft::CancelBuilding() {
    // Read first, as LeaveBuildMode clears current_build_data. While a spot is still being chosen
    // there is no craft to end.
    const bool was_under_way = current_build_data && IsCrafting();
    if (current_buildable) current_buildable->Object().Destroy();
    LeaveBuildMode();
    if (was_under_way) EndCraft(false);
}

// Does not touch the object itself: CancelBuilding destroys it beforehand, while CompleteBuilding
// keeps it as the finished building.
void PlayerCharacterCraft::LeaveBuildMode() {
    current_buildable = nullptr;
    current_build_data = nullptr;
    build_price.reset();
    build_callback = {};
    clicked_build = false;
    AllowTouchRotation(*character, true);
}

void PlayerCharacterCraft::BuildItem(const InventoryPtr& inventory, int slot) {
    if (!IsOwner() || !inventory) return;
    actions.Trigger(ActionType::BuildItem,
                    NetworkActionInventoryData{InventorySlot{inventory, slot}});
}

void PlayerCharacterCraft::DoBuildItem(const NetworkActionInventoryData& sdata) {
    const auto [inventory, slot] = sdata.GetInventorySlot(*character);
    const ItemData* item =
        inventory && inventory->HasItemIn(slot) ? inventory->GetItem(slot) : nullptr;
    // The action may reach any peer, but only the server takes the item and makes the building.
    // There is no preview or craft time on this path.
    if (!IsServer() || !item || !item->CanBeBuilt()) return;

    // Fetched before the removal, since taking 1 from a stack of 1 empties the slot, and
    // PassOnWear still needs the durability.
    const auto stack = inventory->GetInventoryItem(slot);
    inventory->RemoveItemAt(slot, 1);
    character->Inventory().Refresh(inventory);

    const Craftable* made = CompleteCraftCraftable(*item->build_data, false);
    if (Buildable* built = made ? made->GetBuildable() : nullptr) {
        PassOnWear(*stack, *built);
        TheAudio::SFX3D("craft", built->build_audio, built->Position());
    }
}

bool PlayerCharacterCraft::IsBuildMode() const {
    return current_buildable && current_buildable->IsBuilding();
}

bool PlayerCharacterCraft::CanBuild() const {
    // EnterBuildMode sets build_timer back to 0, so a confirmation at 0.3 is refused and one at
    // 0.6 counts.
    return IsBuildMode() && build_timer > kConfirmDelay;
}

bool PlayerCharacterCraft::IsInBuildRange() const {
    return current_buildable && character->IsInReach(current_buildable->Position(),
                                                     current_buildable->GetBuildRange(*character));
}

Buildable* PlayerCharacterCraft::GetCurrentBuildable() const {
    return current_buildable;
}

}  // namespace Thistlewake
