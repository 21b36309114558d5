/*
 * Loads the spawnable objects into their catalog, registers each prefab as a template, and answers
 * lookups from that catalog.
 */
#include "core/data/spawn_data.h"

#include "core/data/catalog.h"
#include "engine/assets/object_template.h"

namespace Thistlewake {

REGISTER_TYPE(SpawnData);

void SpawnData::Describe(engine::Fields& fields) {
    // The base adds the id field, so an asset can set its own.
    IdData::Describe(fields);
    fields("prefab", prefab);
}

void SpawnData::Load(std::string_view folder) {
    for (const SpawnData* spawn : Catalog<SpawnData>::Load(folder)) {
        RegisterTemplate(spawn->prefab);
    }
}

const SpawnData* SpawnData::Get(std::string_view id) {
    return Catalog<SpawnData>::Find(id);
}

const std::vector<const SpawnData*>& SpawnData::GetAll() {
    return Catalog<SpawnData>::All();
}

}  // namespace Thistlewake
