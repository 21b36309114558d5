/*
 * Carries a player's choice over to the livestock, pet, mount or trap component of the selected
 * object. CanDoAction reads the component's state to tell whether the action applies, and DoAction
 * looks the component up anew. Collecting takes time: the player is kept busy and a callback
 * finishes the work. The other actions take effect at once.
 */
#include "world/actions/creature_actions.h"

#include "player/movement/player_character_ride.h"
#include "player/player_character.h"
#include "world/actions/act.h"
#include "world/building/trap.h"
#include "world/creatures/animal_livestock.h"
#include "world/creatures/animal_ride.h"
#include "world/creatures/pet.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

// Shared by both ways of collecting, with and without a container.
constexpr float kCollectTime = 0.5f;

bool HasProduct(const Selectable& select) {
    const auto* animal = select.Find<AnimalLivestock>();
    return animal && animal->HasProduct();
}

/// None unless the object is that player's pet.
Pet* PetOf(const PlayerCharacter& master, const Selectable& select) {
    // Compares addresses, so a pet without a master belongs to nobody here, and another player's
    // pet counts as none.
    auto* pet = select.Find<Pet>();
    return pet && pet->GetMaster() == &master ? pet : nullptr;
}

}  // namespace

REGISTER_TYPE(ActionCollectProduct);
REGISTER_TYPE(ActionCollectProductFill);
REGISTER_TYPE(ActionPetTame);
REGISTER_TYPE(ActionPetFollow);
REGISTER_TYPE(ActionPetStay);
REGISTER_TYPE(ActionRide);
REGISTER_TYPE(ActionMachine);
REGISTER_TYPE(ActionRideDown);
REGISTER_TYPE(ActionSetTrap);

void ActionCollectProduct::DoAction(PlayerCharacter& character, Selectable& select) const {
    // The animal may vanish while the player is busy, and the Ref then tests false in the
    // callback.
    const engine::Ref<AnimalLivestock> animal = select.Find<AnimalLivestock>();
    if (!animal) return;
    character.TriggerAnim("Take", select.Position());
    character.TriggerBusy(kCollectTime, [&character, animal] {
        if (animal) animal->CollectProduct(character);
    });
}

bool ActionCollectProduct::CanDoAction(PlayerCharacter&, Selectable& select) const {
    return HasProduct(select);
}

void ActionCollectProductFill::DoAction(PlayerCharacter& character, const InventorySlot& slot,
                                        Selectable& select) const {
    const engine::Ref<AnimalLivestock> animal = select.Find<AnimalLivestock>();
    // merge_target names the group of animals that this container is meant for.
    if (!animal || !select.HasGroup(merge_target)) return;
    character.TriggerAnim("Take", select.Position());
    // The container is remembered as a HeldItem, since its slot may change during the wait.
    character.TriggerBusy(kCollectTime, [&character, animal, container = HeldItem(slot)] {
        // Whoever comes second to the one product keeps the container.
        const InventorySlot held = container.Find();
        if (!held.inventory || !animal || !animal->HasProduct()) return;
        // Reached only while container, animal and product are all still there, so no container is
        // spent for nothing.
        Spend(character, held);
        animal->CollectProduct(character);
    });
}

bool ActionCollectProductFill::CanDoAction(PlayerCharacter&, const InventorySlot&,
                                           Selectable& select) const {
    return select.HasGroup(merge_target) && HasProduct(select);
}

void ActionPetTame::DoAction(PlayerCharacter& character, Selectable& select) const {
    if (auto* pet = select.Find<Pet>()) pet->TamePet(character);
}

bool ActionPetTame::CanDoAction(PlayerCharacter&, Selectable& select) const {
    const auto* pet = select.Find<Pet>();
    // Any player may tame a pet, as long as it has no master yet.
    return pet && !pet->HasMaster();
}

void ActionPetFollow::DoAction(PlayerCharacter&, Selectable& select) const {
    if (auto* pet = select.Find<Pet>()) pet->Follow();
}

bool ActionPetFollow::CanDoAction(PlayerCharacter& character, Selectable& select) const {
    const Pet* pet = PetOf(character, select);
    // Follow and stay test the same flag in opposite ways, so the master is offered just one of
    // them at a time.
    return pet && !pet->IsFollow();
}

void ActionPetStay::DoAction(PlayerCharacter&, Selectable& select) const {
    if (auto* pet = select.Find<Pet>()) pet->StopFollow();
}

bool ActionPetStay::CanDoAction(PlayerCharacter& character, Selectable& select) const {
    const Pet* pet = PetOf(character, select);
    return pet && pet->IsFollow();
}

void ActionRide::DoAction(PlayerCharacter& character, Selectable& select) const {
    // A character without a riding component does nothing.
    if (character.Riding()) character.Riding()->RideAnimal(select.Find<AnimalRide>());
}

bool ActionRide::CanDoAction(PlayerCharacter& character, Selectable& select) const {
    const auto* mount = select.Find<AnimalRide>();
    // One rider at a time: an occupied or dead mount is refused, and so is a character without a
    // riding component.
    return mount && !mount->IsDead() && !mount->HasRider() && character.Riding();
}

void ActionMachine::DoAction(PlayerCharacter& character, Selectable& select) const {
    ActionRide::DoAction(character, select);
    // Comes after the boarding, so that the controls are on in the end whatever the mounting did
    // to them.
    character.EnableControls();
}

// Works on the mount alone and doesn't use the character. ActionCarriageMove calls it directly at
// the end of a route, without asking CanDoAction.
void ActionRideDown::DoAction(PlayerCharacter&, Selectable& select) const {
    if (auto* mount = select.Find<AnimalRide>()) mount->RemoveRider();
}

bool ActionRideDown::CanDoAction(PlayerCharacter& character, Selectable& select) const {
    const auto* mount = select.Find<AnimalRide>();
    return mount && mount->HasRider() && character.Riding();
}

void ActionSetTrap::DoAction(PlayerCharacter&, Selectable& select) const {
    if (auto* trap = select.Find<Trap>()) trap->Activate();
}

bool ActionSetTrap::CanDoAction(PlayerCharacter&, Selectable& select) const {
    const auto* trap = select.Find<Trap>();
    // A trap that is already active isn't offered again.
    return trap && !trap->IsActive();
}

}  // namespace Thistlewake
