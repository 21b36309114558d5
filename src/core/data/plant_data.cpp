/*
 * Adds a plant prefab and a list of growth stage prefabs to the shared craft fields, and registers
 * the stages for network spawning on load.
 */
#include "core/data/plant_data.h"

#include "core/data/catalog.h"
#include "engine/assets/object_template.h"

namespace Thistlewake {

REGISTER_TYPE(PlantData);

void PlantData::Describe(engine::Fields& fields) {
    CraftData::Describe(fields);
    fields("plant_prefab", plant_prefab);
    fields("growth_stage_prefabs", growth_stage_prefabs);
}

const engine::ObjectTemplate* PlantData::GetStagePrefab(int stage) const {
    // With three stages listed, 0 to 2 pick from the list, while 3 or -1 gives `plant_prefab`. A
    // plant without stages thus uses that prefab throughout.
    const bool listed = stage >= 0 && stage < std::ssize(growth_stage_prefabs);
    return listed ? growth_stage_prefabs[stage] : plant_prefab;
}

void PlantData::Load(std::string_view folder) {
    for (const PlantData* plant : Catalog<PlantData>::Load(folder)) {
        for (const engine::ObjectTemplate* stage : plant->growth_stage_prefabs) {
            RegisterTemplate(stage);
        }
    }
}

const PlantData* PlantData::Get(std::string_view id) {
    return Catalog<PlantData>::Find(id);
}

const std::vector<const PlantData*>& PlantData::GetAll() {
    return Catalog<PlantData>::All();
}

}  // namespace Thistlewake
