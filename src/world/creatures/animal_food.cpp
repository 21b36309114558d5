/*
 * Marks an object as food, finds the nearest edible one for an animal and takes a helping from it.
 * EatFood decides on the server and passes the helping on as an action, whose handler then touches
 * whichever of item, pile and plant the object has.
 */
#include "world/creatures/animal_food.h"

#include "core/action_types.h"
#include "core/data/group_data.h"
#include "world/building/buildable.h"
#include "world/farming/plant.h"
#include "world/objects/item.h"
#include "world/stations/item_stack.h"

namespace Thistlewake {

REGISTER_TYPE(AnimalFood);

void AnimalFood::Describe(engine::Fields& fields) {
    fields("food_group", food_group);
}

void AnimalFood::OnCreate() {
    SNetworkBehaviour::OnCreate();
    engine::Live<AnimalFood>().Add(*this);
}

void AnimalFood::OnSpawn() {
    actions.Register(ActionType::Eat, &AnimalFood::DoEat);
}

void AnimalFood::OnDespawn() {
    actions.Clear();
}

// Every peer keeps its own count of a pile.
void AnimalFood::EatFood() {
    // Off the server this does nothing. Food that is not spawned is eaten by a direct call, since
    // the action is registered only in OnSpawn.
    if (IsServer()) IsSpawned() ? actions.Trigger(ActionType::Eat) : DoEat();
}

void AnimalFood::DoEat() {
    if (auto* item = Find<Item>()) item->EatItem();
    if (auto* stack = Find<ItemStack>()) stack->RemoveItem(1);
    if (auto* plant = Find<Plant>()) plant->KillNoLoot();
}

bool AnimalFood::CanBeEaten() const {
    const auto* item = Find<Item>();
    const auto* stack = Find<ItemStack>();
    const auto* buildable = Find<Buildable>();
    // A component that is absent never rules the food out; an item that is gone, an empty stack or
    // an unfinished building does.
    return !(item && item->IsGone()) && !(stack && stack->GetItemCount() <= 0) &&
           !(buildable && buildable->IsBuilding());
}

AnimalFood* AnimalFood::GetNearest(const GroupData* group, engine::Vec3 pos, float range) {
    return GetAll().Nearest(pos, range, [&](const AnimalFood& food) {
        return (!group || !food.food_group || food.food_group == group) && food.CanBeEaten();
    });
}

AnimalFood* AnimalFood::GetNearest(engine::Vec3 pos, float range) {
    return GetNearest(nullptr, pos, range);
}

}  // namespace Thistlewake
