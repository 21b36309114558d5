/*
 * Names the fields of a loot entry: the item, its quantity, its probability and a description.
 */
#include "core/data/loot_data.h"

#include "core/data/item_data.h"

namespace Thistlewake {

REGISTER_TYPE(LootData);

void LootData::Describe(engine::Fields& fields) {
    fields("item", item);
    fields("quantity", quantity);
    fields("probability", probability);
    fields("description", description);
}

}  // namespace Thistlewake
