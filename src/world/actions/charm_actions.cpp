/*
 * Gives three effects that act on the player and ignore the slot they were used from. The change
 * of shape and the summoned object last for a set time: a delayed callback undoes the first, and
 * the second is destroyed. The teleport happens at once and is not undone.
 */
#include "world/actions/charm_actions.h"

#include <utility>

#include "core/data/player_choice_data.h"
#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "net/player_spawn.h"
#include "player/player_character.h"

namespace Thistlewake {

REGISTER_TYPE(ActionDruid);
REGISTER_TYPE(ActionSummon);
REGISTER_TYPE(ActionTeleporter);

void ActionDruid::Describe(engine::Fields& fields) {
    SAction::Describe(fields);
    fields("transformData", transformData);
    fields("transformDuration", transformDuration);
}

void ActionDruid::DoAction(PlayerCharacter& character, const InventorySlot&) const {
    // A second change would remember the borrowed shape as the player's own.
    if (!transformData || !transformData->prefab || character.data == transformData) return;
    character.ReplaceModel(*transformData->prefab);
    // The exchange puts in the borrowed data and hands back the player's own, which the callback
    // keeps until the time is over.
    const PlayerChoiceData* own = std::exchange(character.data, transformData);
    character.After(transformDuration, [&character, own] {
        character.RestoreOriginalModel();
        // The check at the start compares this field, so the same shape can be taken again only
        // from here on.
        character.data = own;
    });
}

void ActionSummon::Describe(engine::Fields& fields) {
    SAction::Describe(fields);
    fields("templateToSummon", templateToSummon);
    fields("offset", offset);
    fields("durationBeforeDestroy", durationBeforeDestroy);
}

void ActionSummon::DoAction(PlayerCharacter& character, const InventorySlot&) const {
    engine::SceneObject* summoned =
        engine::InstantiateIfSet(templateToSummon, character.Position() + offset, engine::Quat{});
    // There is no object to time when no template is set.
    if (summoned) summoned->DestroyAfter(durationBeforeDestroy);
}

void ActionTeleporter::Describe(engine::Fields& fields) {
    SAction::Describe(fields);
    fields("teleportDestination", teleportDestination);
    fields("from_spawn", from_spawn);
}

// Every peer finds the same spawn, which is part of the scene.
void ActionTeleporter::DoAction(PlayerCharacter& character, const InventorySlot&) const {
    // With a spawn at (10, 0, 5), a destination of (0, 0, 2) leads to (10, 0, 7). Without a spawn
    // it is taken as a world position.
    const Tarnwire::PlayerSpawn* spawn = from_spawn ? Tarnwire::PlayerSpawn::Get("") : nullptr;
    character.Teleport(spawn ? spawn->Position() + teleportDestination : teleportDestination);
}

}  // namespace Thistlewake
