/*
 * Adds a prefab, a pick-up item and durability to the shared craft fields, and serves construction
 * kinds from their own catalog.
 */
#include "core/data/construction_data.h"

#include "core/data/catalog.h"
#include "core/data/item_data.h"
#include "engine/assets/object_template.h"

namespace Thistlewake {

REGISTER_TYPE(ConstructionData);

void ConstructionData::Describe(engine::Fields& fields) {
    CraftData::Describe(fields);
    fields("construction_prefab", construction_prefab);
    fields("take_item_data", take_item_data);
    fields("durability_type", durability_type);
    fields("durability", durability);
}

void ConstructionData::Load(std::string_view folder) {
    // Once the catalog is filled, the folder is ignored and the same list comes back, so a
    // repeated call only registers the prefabs again.
    for (const ConstructionData* construction : Catalog<ConstructionData>::Load(folder)) {
        RegisterTemplate(construction->construction_prefab);
    }
}

const ConstructionData* ConstructionData::Get(std::string_view construction_id) {
    return Catalog<ConstructionData>::Find(construction_id);
}

const std::vector<const ConstructionData*>& ConstructionData::GetAll() {
    return Catalog<ConstructionData>::All();
}

}  // namespace Thistlewake
