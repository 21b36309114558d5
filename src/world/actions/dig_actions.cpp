/*
 * Digs in two ways that share the animation, the digging time and the wear of the tool.
 * ActionDigAuto works on a selected spot, and asks for an equipped tool and enough of an
 * attribute. ActionDig starts from a tool in a slot and looks around the player for a spot or,
 * failing that, a plant. In both the result comes in a callback, once the progress is over.
 */
#include "world/actions/dig_actions.h"

#include "core/data/group_data.h"
#include "player/avatar/player_character_anim.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "player/survival/player_character_attribute.h"
#include "ui/hud/tips_energy.h"
#include "world/actions/act.h"
#include "world/creatures/pet.h"
#include "world/farming/plant.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

constexpr float kDigTime = 1.5f;

void WearTool(PlayerCharacter& character, const std::shared_ptr<InventoryItemData>& tool) {
    if (!tool) return;
    tool->durability -= 1;
    // Refreshes the equipment, so the tool has to be an equipped one.
    character.Inventory().Refresh(character.EquipData());
}

}  // namespace

REGISTER_TYPE(ActionDigAuto);
REGISTER_TYPE(ActionDig);

void ActionDigAuto::Describe(engine::Fields& fields) {
    AAction::Describe(fields);
    fields("required_item", required_item);
    fields("required_attribute", required_attribute);
    fields("attribute_cost", attribute_cost);
}

bool ActionDigAuto::CanDoAction(PlayerCharacter& character, Selectable&) const {
    // Tests the tool only; too little of the attribute is found out in DoAction, which tells the
    // player.
    return character.EquipData()->HasItemInGroup(required_item);
}

void ActionDigAuto::DoAction(PlayerCharacter& character, Selectable& select) const {
    const engine::Ref<DigSpot> spot = select.Find<DigSpot>();
    if (!spot || character.IsBusy()) return;
    PlayerCharacterAttribute& attributes = character.Attributes();
    // Asked again here so that the player learns what is lacking: first the tool, then the
    // attribute.
    if (!CanDoAction(character, select)) {
        return TipsEnergy::Warn(character, "没有装备铲子，无法进行挖掘操作");
    }
    // With a cost of 10, a value of 10 is enough and 9 brings the warning.
    if (attributes.GetAttributeValue(required_attribute) < attribute_cost) {
        return TipsEnergy::Warn(character, "活力不足，无法进行挖掘操作");
    }

    PlayAct(character, &PlayerCharacterAnim::dig_anim, spot->Position());
    // Paid when the digging starts, while the tool wears only when it is done.
    attributes.ReduceAttribute(required_attribute, attribute_cost);
    character.TriggerProgressBusy(kDigTime, [this, &character, spot] {
        if (!spot) return;
        spot->Dig();
        // Looked up at the end, so the wear falls on the tool equipped by then.
        WearTool(character, character.EquipData()->GetFirstItemInGroup(required_item));
    });
}

void ActionDig::Describe(engine::Fields& fields) {
    SAction::Describe(fields);
    fields("dig_range", dig_range);
}

bool ActionDig::CanDoAction(PlayerCharacter&, const InventorySlot& slot) const {
    // WearTool refreshes the equipment, which fits only a shovel used from there.
    return slot.inventory && slot.inventory->type == InventoryType::Equipment;
}

void ActionDig::DoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    const engine::Vec3 here = character.Position();
    const engine::Ref<DigSpot> spot = DigSpot::GetNearest(here, dig_range);
    // A plant is sought only without a spot, so one swing never digs a spot and kills a plant.
    const engine::Ref<Plant> plant = spot ? nullptr : Plant::GetNearest(here, dig_range);

    // With neither in range the player digs at the place where they stand.
    const engine::Vec3 face_at = spot ? spot->Position() : plant ? plant->Position() : here;
    PlayAct(character, &PlayerCharacterAnim::dig_anim, face_at);
    character.TriggerProgressBusy(kDigTime, [&character, spot, plant, shovel = HeldItem(slot)] {
        if (spot) spot->Dig();
        if (plant) plant->Kill();
        // The wear doesn't depend on having found something to dig.
        WearTool(character, shovel.Find().GetInventoryItem());
    });
}

}  // namespace Thistlewake
