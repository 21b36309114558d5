/*
 * Carries out the farming steps on the ground, on seeds and on plants or soil in the world. The
 * item verbs act at once or hand over to build mode. Watering, harvesting and cutting play an
 * animation, keep the character busy, and change the plant or soil only in the callback that ends
 * the wait. Since the world can change in between, these callbacks hold engine::Ref handles and
 * test them again before acting.
 */
#include "world/actions/farming_actions.h"

#include "core/data/group_data.h"
#include "core/data/item_data.h"
#include "core/scene/the_audio.h"
#include "player/avatar/player_character_anim.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_hoe.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "player/survival/player_character_attribute.h"
#include "world/actions/act.h"
#include "world/farming/plant.h"
#include "world/farming/soil.h"
#include "world/objects/destructible.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

constexpr float kStoopTime = 0.5f;
constexpr float kWateringTime = 1;

/// Stoops to the object's plant, and then does `act` if it is still standing.
void StoopToPlant(PlayerCharacter& character, Selectable& select, std::function<void(Plant&)> act) {
    const engine::Ref<Plant> plant = select.Find<Plant>();
    if (!plant) return;
    PlayAct(character, &PlayerCharacterAnim::take_anim, plant->Position());
    // `act` is moved into the callback because this function returns before the stoop ends, so a
    // reference to the parameter would dangle.
    character.TriggerBusy(kStoopTime, [plant, act = std::move(act)] {
        // The plant may have been removed, or be on its way out, after the half second. Without
        // this second test, another player's action during the stoop could yield the same crop
        // twice.
        if (plant && plant->IsBuilt() && !plant->NetObject()->IsDestroying()) act(*plant);
    });
}

}  // namespace

REGISTER_TYPE(ActionHoe);
REGISTER_TYPE(ActionPlant);
REGISTER_TYPE(ActionWaterPlant);
REGISTER_TYPE(ActionHarvest);
REGISTER_TYPE(ActionCutPlant);

void ActionHoe::Describe(engine::Fields& fields) {
    // The base call describes `title`; an override that leaves it out would lose the title from
    // the fields.
    SAction::Describe(fields);
    fields("hoe_range", hoe_range);
}

void ActionHoe::DoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    if (auto* hoe = character.Find<PlayerCharacterHoe>()) {
        // The tilled point lies `hoe_range` ahead along the facing: with the default of 1, a
        // character at (4, 0, 4) that faces (0, 0, 1) hoes at (4, 0, 5).
        hoe->HoeGround(character.Position() + character.GetFacing() * hoe_range);
    }
    slot.inventory->AddItemDurability(slot.slot, -1);
}

bool ActionHoe::CanDoAction(PlayerCharacter&, const InventorySlot& slot) const {
    // Only a hoe that is worn qualifies, not one lying in a bag. This also makes sure that
    // DoAction has an inventory to charge the wear to.
    return slot.inventory && slot.inventory->type == InventoryType::Equipment;
}

void ActionPlant::DoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    const ItemData* seed = slot.GetItem();
    // Stricter than CanDoAction, which accepts anything buildable: here the thing to build must be
    // a plant, or neither build mode nor the sound starts.
    if (!seed || !seed->build_data || !seed->build_data->GetPlant()) return;
    character.Crafting().BuildModeFromItem(slot);
    TheAudio::SFX3D("craft", seed->craft_sound, character.Position());
}

bool ActionPlant::CanDoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    return slot.GetItem() && slot.GetItem()->CanBeBuilt() && character.IsSelf();
}

void ActionWaterPlant::Describe(engine::Fields& fields) {
    AAction::Describe(fields);
    fields("required_item", required_item);
    fields("energy", energy);
}

void ActionWaterPlant::DoAction(PlayerCharacter& character, Selectable& select) const {
    const auto can = character.EquipData()->GetFirstItemInGroup(required_item);
    const ItemData* kind = can ? can->GetItem() : nullptr;
    const engine::Ref<Plant> plant = select.Find<Plant>();
    const engine::Ref<Soil> soil = select.Find<Soil>();
    if (!kind || (!plant && !soil)) return;

    // A can that counts its uses loses one per watering, right here. Any other durability type is
    // left to UseEquipItem, which is given the can's equipment slot. Either way the can is charged
    // at the start, while the energy is charged at the end.
    if (kind->durability_type == DurabilityType::UsageCount) {
        can->durability -= 1;
    } else {
        character.Inventory().UseEquipItem(kind->equip_slot);
    }
    PlayAct(character, &PlayerCharacterAnim::water_anim, select.Position(), kWateringTime);
    // The object may offer a plant, a soil or both, and whichever still exists after the wait is
    // watered. `energy` is read through `this` at that point, so the action has to outlive the
    // wait.
    character.TriggerProgressBusy(kWateringTime, [this, &character, plant, soil] {
        if (plant) plant->Water();
        if (soil) soil->Water();
        character.Attributes().ReduceAttribute(AttributeType::Energy, energy);
    });
}

bool ActionWaterPlant::CanDoAction(PlayerCharacter& character, Selectable& select) const {
    // Exactly enough energy is accepted: with a cost of 5, a character at 5 may water and one at 4
    // may not.
    return (select.Find<Plant>() || select.Find<Soil>()) &&
           character.Attributes().GetAttributeValue(AttributeType::Energy) >= energy &&
           character.EquipData()->HasItemInGroup(required_item);
}

void ActionHarvest::DoAction(PlayerCharacter& character, Selectable& select) const {
    StoopToPlant(character, select, [&character](Plant& plant) { plant.Harvest(character); });
}

bool ActionHarvest::CanDoAction(PlayerCharacter&, Selectable& select) const {
    const Plant* plant = select.Find<Plant>();
    return plant && plant->HasFruit();
}

void ActionCutPlant::DoAction(PlayerCharacter& character, Selectable& select) const {
    StoopToPlant(character, select, [](Plant& plant) {
        // The loot is spawned directly instead of killing the destructible, because the plant has
        // to remain. A plant without a destructible yields nothing but is still set back.
        if (Destructible* destruct = plant.GetDestructible()) {
            destruct->SpawnLoots();
            TheAudio::SFX3D("destruct", destruct->death_sound, plant.Position());
        }
        plant.GrowPlant(0);
    });
}

bool ActionCutPlant::CanDoAction(PlayerCharacter&, Selectable& select) const {
    return select.Find<Plant>() != nullptr;
}

}  // namespace Thistlewake
