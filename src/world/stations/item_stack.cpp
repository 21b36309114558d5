/*
 * Keeps a pile's count in the save alone, with no copy in the object: adding, removing and showing
 * each read it afresh under GetCountUID. OnBegin gives a new pile its starting count, and Collapse
 * drops what is left when the pile is destroyed.
 */
#include "world/stations/item_stack.h"

#include <algorithm>

#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "world/objects/destructible.h"
#include "world/objects/item.h"
#include "world/objects/uid_of.h"

namespace Thistlewake {

REGISTER_TYPE(ItemStack);

void ItemStack::Describe(engine::Fields& fields) {
    fields("item", item);
    fields("item_start", item_start);
    fields("item_max", item_max);
    fields("item_mesh", item_mesh);
}

void ItemStack::OnCreate() {
    engine::Live<ItemStack>().Add(*this);
    unique_id = Find<UniqueID>();
    if (auto* destruct = Find<Destructible>()) {
        destruct->onDeath.Subscribe(*this, &ItemStack::Collapse);
    }
}

void ItemStack::OnBegin() {
    SaveData& world = *SaveData::Get();
    // Asks whether a count exists, not whether it is above zero, so a pile that was emptied is not
    // refilled on loading.
    if (!world.HasCustomInt(GetCountUID())) world.SetCustomInt(GetCountUID(), item_start);
}

void ItemStack::OnFrame() {
    if (item_mesh) item_mesh->SetActive(GetItemCount() > 0);
}

// Like a chest, a pile that is torn down gives back what was put in.
void ItemStack::Collapse() {
    // Must come before the removal below, which erases the count it needs.
    if (GetItemCount() > 0) Item::Create(item, Position(), GetItemCount());
    SaveData::Get()->RemoveCustomInt(GetCountUID());
}

int ItemStack::GetItemCount() const {
    return SaveData::Get()->GetCustomInt(GetCountUID());
}

void ItemStack::AddItem(int value) {
    // item_max is not applied here; a caller that wants the limit checks it first.
    SaveData::Get()->SetCustomInt(GetCountUID(), GetItemCount() + value);
}

void ItemStack::RemoveItem(int value) {
    // Taking 5 from a pile of 3 leaves 0.
    SaveData::Get()->SetCustomInt(GetCountUID(), std::max(GetItemCount() - value, 0));
}

const std::string& ItemStack::GetUID() const {
    return UidOf(unique_id);
}

}  // namespace Thistlewake
