/*
 * Carries a hoe stroke from a walk's target, or a spot given to HoeGround, to a change in the
 * ground. The owner tests tool and energy, then a Build action takes the spot to DoHoe, which
 * tests again, charges the energy and starts the stroke. When the stroke ends the tool wears, and
 * on the server alone TurnSoil alters the ground. The action handler is registered on spawn and
 * cleared on despawn.
 */
#include "player/items/player_character_hoe.h"

#include "core/action_types.h"
#include "core/data/construction_data.h"
#include "core/data/group_data.h"
#include "core/data/item_data.h"
#include "player/avatar/player_character_anim.h"
#include "player/controls/player_hud.h"
#include "player/items/player_character_craft.h"
#include "player/player_character.h"
#include "player/survival/player_character_attribute.h"
#include "world/building/buildable.h"
#include "world/building/construction.h"
#include "world/farming/plant.h"

namespace Thistlewake {

using engine::Vec3;

namespace {

constexpr float kStrokeTime = 0.8f;

}  // namespace

REGISTER_TYPE(PlayerCharacterHoe);

void PlayerCharacterHoe::Describe(engine::Fields& fields) {
    fields("hoe_item", hoe_item);
    fields("hoe_soil", hoe_soil);
    fields("hoe_range", hoe_range);
    fields("hoe_build_radius", hoe_build_radius);
    fields("hoe_energy", hoe_energy);
}

void PlayerCharacterHoe::OnCreate() {
    SNetworkBehaviour::OnCreate();
    character = Require<PlayerCharacter>();
}

void PlayerCharacterHoe::OnSpawn() {
    actions.RegisterVector(ActionType::Build, &PlayerCharacterHoe::DoHoe);
}

void PlayerCharacterHoe::OnDespawn() {
    actions.Clear();
}

void PlayerCharacterHoe::OnFrame() {
    if (character->IsAutoMove() && character->IsPlaying())
        HoeGroundAuto(character->GetAutoMoveTarget());
}

void PlayerCharacterHoe::HoeGroundAuto(Vec3 pos) {
    if (Distance(Position(), pos) > hoe_range) return;
    const PlayerHud* hud = character->Hud();
    const bool has_errand = character->Crafting().ClickedBuild() ||
                            character->GetAutoSelectTarget() || character->GetAutoAttackTarget() ||
                            character->GetAutoDropInventory() ||
                            (hud && hud->GetSelectedInventorySlot().inventory);
    if (!has_errand) HoeGround(pos);
}

void PlayerCharacterHoe::HoeGround(Vec3 pos) {
    if (IsOwner() && !character->IsBusy() && CanHoe()) actions.Trigger(ActionType::Build, pos);
}

bool PlayerCharacterHoe::CanHoe() const {
    const ItemData* tool = character->EquipData()->GetEquippedItemData(EquipSlot::Hand);
    const float energy = character->Attributes().GetAttributeValue(AttributeType::Energy);
    // Energy equal to the cost is enough: with hoe_energy at 5, an energy of 5 passes and 4.9 does
    // not.
    return hoe_soil && tool && tool->HasGroup(hoe_item) && energy >= static_cast<float>(hoe_energy);
}

void PlayerCharacterHoe::DoHoe(Vec3 pos) {
    // Tested again because the state may have changed since the request, and the position came
    // with that request.
    if (!CanHoe() || character->IsBusy() || !IsSane(pos)) return;
    character->Attributes().ReduceAttribute(AttributeType::Energy, static_cast<float>(hoe_energy));
    const PlayerCharacterAnim* animation = character->Animation();
    character->TriggerAnim(animation ? animation->hoe_anim : "", pos);
    // Wear and soil wait for the end of the stroke, whereas the energy has already been charged.
    character->TriggerProgressBusy(kStrokeTime, [this, pos] {
        character->EquipData()->AddItemDurability(static_cast<int>(EquipSlot::Hand), -1);
        if (IsServer()) TurnSoil(pos);
    });
}

void PlayerCharacterHoe::TurnSoil(Vec3 pos) {
    Construction* there = Construction::GetNearest(pos, hoe_build_radius);
    const bool is_sown = Plant::GetNearest(pos, hoe_build_radius) != nullptr;
    // Soil with a plant inside the radius is not removed; the call goes on to the build attempt
    // below, where CheckIfCanBuild decides.
    if (there && there->data == hoe_soil && !is_sown) return there->Kill();

    Buildable& soil = *Construction::CreateBuildMode(hoe_soil, pos)->GetBuildable();
    soil.StartBuild(character);
    // The trial object has to stand at the spot before it can be tested there. If it is refused it
    // is destroyed, or it would stay in the world unfinished.
    soil.SetBuildPositionTemporary(pos);
    soil.CheckIfCanBuild() ? soil.FinishBuild() : soil.Object().Destroy();
}

}  // namespace Thistlewake
