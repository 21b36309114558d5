/*
 * Checks and pays recipe costs, runs the timed craft, and makes the finished thing. An item craft
 * goes from `StartCrafting` through the `Craft` action to `BeginCraft`, then `OnFrame` counts the
 * time until `EndCraft` completes it. `current_crafting` marks a craft in progress, and
 * `current_build_data` decides whether its end finishes a build or makes something new. The cost
 * is tested at the start but paid only at the end, so a cancelled craft costs nothing.
 */
#include "player/items/player_character_craft.h"

#include <algorithm>
#include <utility>

#include "core/action_types.h"
#include "core/data/construction_data.h"
#include "core/data/group_data.h"
#include "core/data/item_data.h"
#include "core/save/player_character_data.h"
#include "core/scene/the_audio.h"
#include "player/controls/player_controls.h"
#include "player/controls/player_controls_mouse.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "player/survival/player_character_attribute.h"
#include "world/building/construction.h"
#include "world/building/craft_station.h"
#include "world/creatures/character.h"
#include "world/farming/plant.h"
#include "world/objects/item.h"

namespace Thistlewake {
namespace {

// Crafts shorter than this end in the very call that begins them, and show no progress.
constexpr float kInstant = 0.01f;

}  // namespace

REGISTER_TYPE(PlayerCharacterCraft);

void PlayerCharacterCraft::Describe(engine::Fields& fields) {
    fields("craft_groups", craft_groups);
}

void PlayerCharacterCraft::OnCreate() {
    SNetworkBehaviour::OnCreate();
    character = Require<PlayerCharacter>();
}

void PlayerCharacterCraft::OnBegin() {
    PlayerControlsMouse* pointer = PlayerControlsMouse::Get();
    if (pointer && IsOwner())
        pointer->onRightClick.Subscribe(*this, [this](engine::Vec3) { CancelBuilding(); });
}

void PlayerCharacterCraft::OnSpawn() {
    actions.RegisterSerializable(ActionType::Craft, &PlayerCharacterCraft::DoCraft);
    actions.RegisterInt(ActionType::ActEnded, &PlayerCharacterCraft::DoCraftEnded);
    RegisterBuilding();
}

void PlayerCharacterCraft::OnDespawn() {
    actions.Clear();
    // Ends a running craft as not completed, so leaving the scene neither pays nor makes anything.
    CancelCrafting();
}

void PlayerCharacterCraft::OnFrame() {
    if (!character->IsPlaying() || character->IsDead()) return;
    build_timer += engine::FrameTime();
    craft_timer += engine::FrameTime();

    if (IsOwner()) {
        const PlayerControls* keys = PlayerControls::Get();
        if (keys && (keys->IsPressUICancel() || keys->IsPressPause())) CancelBuilding();
        // Walking off breaks the craft, which is why `BeginCraft` first stops the avatar. Only the
        // owner decides this; the others hear of it through `ActEnded`.
        if (IsCrafting() && character->IsMoving()) CancelCrafting();
    }
    // Asked again, because the cancelling above may just have cleared `current_crafting`, which is
    // read here.
    if (IsCrafting() && craft_timer > current_crafting->craft_duration) EndCraft(true);
}

bool PlayerCharacterCraft::CanCraft(const CraftData* item, bool skip_near) const {
    if (!item) return false;
    const CraftCostData cost = item->GetCraftCost();
    const PlayerCharacterInventory& inventory = character->Inventory();

    for (const auto& [ingredient, quantity] : cost.craft_items) {
        if (!inventory.HasItem(ingredient, quantity)) return false;
    }
    for (const auto& [group, quantity] : cost.craft_fillers) {
        // A filler comes on top of the ingredients that belong to its group.
        int needed = quantity;
        // For a recipe of 2 oak logs and 3 of any wood, the group must hold 5, as the 2 oak logs
        // are wood too and can't be counted twice.
        for (const auto& [ingredient, count] : cost.craft_items)
            needed += ingredient->HasGroup(group) ? count : 0;
        if (!inventory.HasItemInGroup(group, needed)) return false;
    }
    for (const auto& [requirement, quantity] : cost.craft_requirements) {
        // Requirements must be there but aren't used up; `PayCraftingCost` leaves them alone.
        if (CountRequirements(requirement) < quantity) return false;
    }
    // A worn item of the group does as well as standing near one.
    return skip_near || !cost.craft_near || character->IsNearGroup(cost.craft_near) ||
           inventory.EquipData()->HasItemInGroup(cost.craft_near);
}

int PlayerCharacterCraft::CountRequirements(const CraftData* requirement) const {
    const ItemData* item = requirement ? requirement->GetItem() : nullptr;
    // An item is counted among what the player carries, anything else among the objects in the
    // scene.
    return item ? character->Inventory().CountItem(item)
                : CraftData::CountSceneObjects(requirement);
}

void PlayerCharacterCraft::PayCraftingCost(const CraftData& item) {
    const CraftCostData cost = item.GetCraftCost();
    PlayerCharacterInventory& inventory = character->Inventory();
    // Named ingredients go first. If the fillers did, they could use up the very oak logs that the
    // recipe asks for by name.
    for (const auto& [ingredient, quantity] : cost.craft_items)
        inventory.UseItem(ingredient, quantity);
    for (const auto& [group, quantity] : cost.craft_fillers)
        inventory.UseItemInGroup(group, quantity);
}

bool PlayerCharacterCraft::TryPay(const CraftData& data, bool pay_cost) {
    if (!pay_cost) return true;
    // Tested again, because the ingredients may have been spent or moved while the timer ran.
    // Being near the station mattered only at the start, so that part is skipped.
    if (!CanCraft(&data, true)) return false;
    PayCraftingCost(data);
    return true;
}

void PlayerCharacterCraft::Reward(const CraftData& data) {
    character->GetSData()->AddCraftCount(data.id);
    character->Attributes().GainXP(data.craft_xp_type, data.craft_xp);
}

void PlayerCharacterCraft::StartCraftingOrBuilding(const CraftData* data) {
    if (!CanCraft(data)) return;
    data->GetItem() ? StartCrafting(data) : CraftBuildMode(data);
    if (character->IsSelf()) TheAudio::SFX("craft", data->craft_sound, TheAudio::kSoundVolume);
}

void PlayerCharacterCraft::StartCrafting(const CraftData* data) {
    if (!IsOwner() || !data || IsCrafting()) return;
    actions.Trigger(ActionType::Craft, NetworkActionCraftData{data->id, true});
}

void PlayerCharacterCraft::DoCraft(const NetworkActionCraftData& sdata) {
    const CraftData* data = sdata.GetData();
    if (!data || IsCrafting() || character->IsDead()) return;
    // A build mode left open would make `CompleteCrafting` finish that build instead of this item.
    CancelBuilding();
    BeginCraft(*data, sdata.pay_cost);
}

void PlayerCharacterCraft::BeginCraft(const CraftData& data, bool pay_cost) {
    current_crafting = &data;
    craft_pay_cost = pay_cost;
    // `OnFrame` adds to the timer even when nothing is being crafted, so without the reset a new
    // craft could end on its first frame.
    craft_timer = 0;
    character->StopMove();
    craft_progress = character->ShowProgress(data.craft_duration);
    if (data.craft_duration < kInstant) EndCraft(true);
}

void PlayerCharacterCraft::CancelCrafting() {
    if (IsCrafting()) EndCraft(false);
    // Needed besides `EndCraft`, which leaves the preview standing on the owner's device and does
    // not run at all when only build mode is on.
    CancelBuilding();
}

// As with a busy act, the owner reports the end, and a copy that is behind ends the same way.
void PlayerCharacterCraft::EndCraft(bool completed) {
    // The owner's own `DoCraftEnded` ignores this report, so it doesn't end the craft twice.
    if (IsOwner()) actions.Trigger(ActionType::ActEnded, completed ? 1 : 0);
    if (craft_progress) craft_progress->Destroy();
    // Has to run before `current_crafting` is cleared, since it reads the recipe from there.
    if (completed) CompleteCrafting();
    current_crafting = nullptr;
    // A preview that could not be built stays with its owner, until that player cancels it.
    if (!IsOwner()) CancelBuilding();
}

void PlayerCharacterCraft::DoCraftEnded(int completed) {
    // A copy whose own timer has already run out is no longer crafting and ignores the report. One
    // that is still counting ends now, in the way the owner did.
    if (!IsOwner() && IsCrafting()) EndCraft(completed != 0);
}

void PlayerCharacterCraft::CompleteCrafting() {
    if (current_build_data) {
        CompleteBuilding(*current_crafting);
    } else {
        CompleteCraftCraftable(*current_crafting, craft_pay_cost);
    }
}

Craftable* PlayerCharacterCraft::CompleteCraftCraftable(const CraftData& data, bool pay_cost) {
    // A null result isn't a failure in itself: an item that went into the pockets gives null as
    // well.
    if (const ItemData* item = data.GetItem()) return CompleteCraftItem(*item, pay_cost);
    if (const ConstructionData* construction = data.GetConstruction()) {
        return CompleteCraftConstruction(*construction, pay_cost);
    }
    if (const PlantData* plant = data.GetPlant()) return CompleteCraftPlant(*plant, 0, pay_cost);
    return data.GetCharacter() ? CompleteCraftCharacter(*data.GetCharacter(), pay_cost) : nullptr;
}

Item* PlayerCharacterCraft::CompleteCraftItem(const ItemData& item, bool pay_craft_cost) {
    // Every peer's timer gets here, but only the server goes on, so the others neither pay nor
    // gain a second time.
    if (!IsServer() || !TryPay(item, pay_craft_cost)) return nullptr;
    Item* dropped = nullptr;
    // Asked after paying, so a slot that the ingredients have just freed counts as room. The
    // crafted quantity goes either wholly to the player or wholly to the ground.
    if (character->Inventory().CanTakeItem(&item, item.craft_quantity)) {
        character->Inventory().GainItem(&item, item.craft_quantity);
    } else {
        dropped = Item::Create(&item, Position(), item.craft_quantity);
    }
    Reward(item);
    onCraft.Raise(item);
    return dropped;
}

Construction* PlayerCharacterCraft::CompleteCraftConstruction(const ConstructionData& data,
                                                              bool pay_craft_cost) {
    if (!TryPay(data, pay_craft_cost)) return nullptr;
    // One full length of the forward vector ahead; a plant is set at 0.4 of it and a creature at
    // 0.8.
    Construction* made = Construction::Create(&data, Position() + Object().Forward());
    Reward(data);
    onCraft.Raise(data);
    return made;
}

Plant* PlayerCharacterCraft::CompleteCraftPlant(const PlantData& plant, int stage,
                                                bool pay_craft_cost) {
    constexpr float kSowingDistance = 0.4f;
    if (!TryPay(plant, pay_craft_cost)) return nullptr;
    Plant* made = Plant::Create(&plant, Position() + Object().Forward() * kSowingDistance, stage);
    Reward(plant);
    onCraft.Raise(plant);
    return made;
}

Character* PlayerCharacterCraft::CompleteCraftCharacter(const CharacterData& data,
                                                        bool pay_craft_cost) {
    constexpr float kReleaseDistance = 0.8f;
    if (!TryPay(data, pay_craft_cost)) return nullptr;
    Character* made = Character::Create(&data, Position() + Object().Forward() * kReleaseDistance);
    Reward(data);
    onCraft.Raise(data);
    return made;
}

float PlayerCharacterCraft::GetCraftProgress() const {
    const float duration = current_crafting ? current_crafting->craft_duration : 0;
    // 1 second into a craft of 4 gives 0.25. No craft, or one too short to show, gives 0, which
    // also avoids dividing by zero.
    return duration > kInstant ? craft_timer / duration : 0;
}

void PlayerCharacterCraft::LearnCraft(const std::string& craft_id) {
    character->GetSData()->UnlockID(craft_id);
}

bool PlayerCharacterCraft::HasLearnt(const std::string& craft_id) const {
    return character->GetSData()->IsIDUnlocked(craft_id);
}

int PlayerCharacterCraft::CountTotalCrafted(const CraftData* craftable) const {
    return craftable ? character->GetSData()->GetCraftCount(craftable->id) : 0;
}

void PlayerCharacterCraft::ResetCraftCount(const CraftData* craftable) {
    if (craftable) character->GetSData()->ResetCraftCount(craftable->id);
}

void PlayerCharacterCraft::ResetCraftCount() {
    character->GetSData()->ResetCraftCount();
}

CraftStation* PlayerCharacterCraft::GetCraftStation() const {
    return CraftStation::GetNearestInRange(Position());
}

std::vector<const GroupData*> PlayerCharacterCraft::GetCraftGroups() const {
    const CraftStation* station = GetCraftStation();
    // A station in range replaces the player's own groups and doesn't add to them.
    return station ? station->craft_groups : craft_groups;
}

PlayerCharacter& PlayerCharacterCraft::GetCharacter() const {
    return *character;
}

}  // namespace Thistlewake
