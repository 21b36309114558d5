/*
 * Overwrites parts of this world with those of another. The general state and the player
 * characters are taken in every merge, and the config decides about the other maps, one flag for
 * each. A map is replaced whole, never combined entry by entry.
 */
#include "core/save/cloud_save_config.h"
#include "core/save/save_data.h"

namespace Thistlewake {

void SaveData::MergeFrom(const SaveData* other_data, const CloudSaveConfig* config) {
    // Null changes nothing at all.
    if (!other_data) return;
    OverridePlayerCharacters(other_data);

    // The filename is not among these, so this world keeps its own name after the merge.
    scene = other_data->scene;
    version = other_data->version;
    versionCode = other_data->versionCode;
    last_save = other_data->last_save;
    valid = other_data->valid;
    world_seed = other_data->world_seed;
    day = other_data->day;
    day_time = other_data->day_time;
    play_time = other_data->play_time;
    new_day = other_data->new_day;

    // Without a config, the inventories are the only further map that is taken.
    if (!config) return OverrideInventories(other_data);
    // The flags are independent: with only overrideSowedPlants set, the plants come from the other
    // world and the inventories stay.
    if (config->overrideInventories) OverrideInventories(other_data);
    if (config->overrideDroppedItems) OverrideDroppedItems(other_data);
    if (config->overrideBuiltConstructions) OverrideBuiltConstructions(other_data);
    if (config->overrideSowedPlants) OverrideSowedPlants(other_data);
    if (config->overrideTrainedCharacters) OverrideTrainedCharacters(other_data);
    if (config->overrideSceneObjects) OverrideSceneObjects(other_data);
    if (config->overrideSpawnedObjects) OverrideSpawnedObjects(other_data);
    if (config->overrideWorldRegrowth) OverrideWorldRegrowth(other_data);
}

void SaveData::OverridePlayerCharacters(const SaveData* other) {
    // An entry that only this world had is gone afterwards. The methods below replace their maps
    // in the same way.
    if (other) player_characters = other->player_characters;
}

void SaveData::OverrideInventories(const SaveData* other) {
    if (other) inventories = other->inventories;
}

void SaveData::OverrideDroppedItems(const SaveData* other) {
    if (other) dropped_items = other->dropped_items;
}

void SaveData::OverrideBuiltConstructions(const SaveData* other) {
    if (other) built_constructions = other->built_constructions;
}

void SaveData::OverrideSowedPlants(const SaveData* other) {
    if (other) sowed_plants = other->sowed_plants;
}

void SaveData::OverrideTrainedCharacters(const SaveData* other) {
    if (other) trained_characters = other->trained_characters;
}

void SaveData::OverrideSceneObjects(const SaveData* other) {
    if (other) scene_objects = other->scene_objects;
}

void SaveData::OverrideSpawnedObjects(const SaveData* other) {
    if (other) spawned_objects = other->spawned_objects;
}

void SaveData::OverrideWorldRegrowth(const SaveData* other) {
    if (other) world_regrowth = other->world_regrowth;
}

}  // namespace Thistlewake
