/*
 * Binds each switch for merging a cloud world to an asset field with the same name as its member.
 * The strings are the names that assets use, so changing one detaches the values already set under
 * it.
 */
#include "core/save/cloud_save_config.h"

#include "engine/assets/fields.h"

namespace Thistlewake {

REGISTER_TYPE(CloudSaveConfig);

void CloudSaveConfig::Describe(engine::Fields& fields) {
    fields("overrideTime", overrideTime);
    fields("overrideInventories", overrideInventories);
    fields("overrideDroppedItems", overrideDroppedItems);
    fields("overrideBuiltConstructions", overrideBuiltConstructions);
    fields("overrideSowedPlants", overrideSowedPlants);
    fields("overrideTrainedCharacters", overrideTrainedCharacters);
    fields("overrideSceneObjects", overrideSceneObjects);
    fields("overrideSpawnedObjects", overrideSpawnedObjects);
    fields("overrideWorldRegrowth", overrideWorldRegrowth);
}

}  // namespace Thistlewake
