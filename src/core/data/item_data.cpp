/*
 * Describes item kinds and answers questions about their actions, wear and lookups. Actions are
 * searched in list order, so the order in the asset decides which one wins, and an action's
 * position doubles as its index. Items are shared const assets, yet storing one in a fridge
 * changes the durability of the whole kind until the last one is taken out. Loading also reports
 * duplicate ids and registers the prefabs.
 */
#include "core/data/item_data.h"

#include <algorithm>
#include <utility>

#include "core/data/bonus_effect_data.h"
#include "core/data/catalog.h"
#include "core/data/group_data.h"
#include "engine/assets/object_template.h"
#include "world/actions/s_action.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

/// `other` is an item or a world object.
const MAction* FirstMergeAction(const std::vector<const SAction*>& actions, const auto* other) {
    if (!other) return nullptr;
    for (const SAction* action : actions) {
        const auto* merge = dynamic_cast<const MAction*>(action);
        // A merge action without a target fits anything, so when it is listed first it hides the
        // merge actions after it.
        if (merge && (!merge->merge_target || other->HasGroup(merge->merge_target))) return merge;
    }
    return nullptr;
}

}  // namespace

REGISTER_TYPE(ItemData);

void ItemData::Describe(engine::Fields& fields) {
    CraftData::Describe(fields);
    fields("type", type);
    fields("inventory_max", inventory_max);
    fields("durability_type", durability_type);
    fields("durability", durability);
    fields("equip_slot", equip_slot);
    fields("equip_side", equip_side);
    fields("armor", armor);
    fields("bag_size", bag_size);
    fields("equip_bonus", equip_bonus);
    fields("weapon_type", weapon_type);
    fields("damage", damage);
    fields("range", range);
    fields("attack_speed", attack_speed);
    fields("attack_cooldown", attack_cooldown);
    fields("strike_per_attack", strike_per_attack);
    fields("strike_interval", strike_interval);
    fields("eat_hp", eat_hp);
    fields("eat_hunger", eat_hunger);
    fields("eat_thirst", eat_thirst);
    fields("eat_happiness", eat_happiness);
    fields("repair_value_type", repair_value_type);
    fields("repair_hp", repair_hp);
    fields("eat_bonus", eat_bonus);
    fields("eat_bonus_duration", eat_bonus_duration);
    fields("actions", actions);
    fields("buy_cost", buy_cost);
    fields("sell_cost", sell_cost);
    fields("container_data", container_data);
    fields("build_data", build_data);
    fields("projectile_group", projectile_group);
    fields("item_prefab", item_prefab);
    fields("equipped_prefab", equipped_prefab);
    fields("projectile_prefab", projectile_prefab);
}

int ItemData::GetDurabilityPercent(float current_durability) const {
    // Avoids dividing by zero for kinds that have no durability.
    if (durability <= 0.01f) return 0;
    // With a full durability of 40, a current value of 30 gives 75. The clamp keeps 50 at 100 and
    // a negative value at 0.
    return engine::RoundToInt(engine::Clamp01(current_durability / durability) * 100);
}

const MAction* ItemData::FindMergeAction(const ItemData* other) const {
    return FirstMergeAction(actions, other);
}

const MAction* ItemData::FindMergeAction(const Selectable* other) const {
    return FirstMergeAction(actions, other);
}

const AAction* ItemData::FindAutoAction(PlayerCharacter& character,
                                        const InventorySlot& islot) const {
    for (const SAction* action : actions) {
        const auto* automatic = dynamic_cast<const AAction*>(action);
        if (automatic && automatic->CanDoAction(character, islot)) return automatic;
    }
    return nullptr;
}

// The inverse of `GetAction`: the index found here leads back to the same action as long as the
// list is the same.
int ItemData::FindActionIndex(const SAction* action) const {
    const auto found = std::ranges::find(actions, action);
    return found == actions.end() ? -1 : static_cast<int>(found - actions.begin());
}

const SAction* ItemData::GetAction(int index) const {
    // An index outside the list, including the -1 of `FindActionIndex`, gives null instead of
    // reading past the end.
    return index >= 0 && index < std::ssize(actions) ? actions[index] : nullptr;
}

void ItemData::OnStoreInFridge() const {
    constexpr float kFridgeFactor = 0.25f;
    // Only the first store scales the value; scaling on every store would shrink it again and
    // again. From 40, the first store gives 10 and a second leaves it at 10.
    if (fridge_count++ > 0) return;
    // Must be saved before the scaling below, as the last removal restores exactly this value.
    storedDecayRate = durability;
    durability *= kFridgeFactor;
}

void ItemData::OnRemoveFromFridge() const {
    // After two stores, the first removal changes only the count and the second restores the
    // durability. A removal at zero is ignored, so the count never goes negative.
    if (fridge_count > 0 && --fridge_count == 0) durability = storedDecayRate;
}

void ItemData::Load(std::string_view folder) {
    struct Check {
        bool done = false;
    };
    // True on the first call only, so that repeated loads do not log the same duplicates again.
    const bool first_load = !std::exchange(engine::Local<Check>().done, true);
    for (const ItemData* item : Catalog<ItemData>::Load(folder)) {
        // The catalog keeps the first asset for an id, so a later one with the same id finds a
        // different pointer here. It stays in the list, but not reachable by id.
        if (first_load && Get(item->id) != item) {
            engine::LogError("There are two items with this ID: {}", item->id);
        }
        RegisterTemplate(item->item_prefab);
        RegisterTemplate(item->equipped_prefab);
        RegisterTemplate(item->projectile_prefab);
    }
}

const ItemData* ItemData::Get(std::string_view item_id) {
    return Catalog<ItemData>::Find(item_id);
}

const std::vector<const ItemData*>& ItemData::GetAll() {
    return Catalog<ItemData>::All();
}

}  // namespace Thistlewake
