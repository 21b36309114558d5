/*
 * Names the fields of each record that a save keeps about the world, one Describe per record, by
 * handing engine::Fields a name and the member it belongs to. The quoted names are what the save
 * files hold, so renaming a member in C++ is harmless as long as its string here stays the same.
 */
#include "core/save/world_records.h"

#include "engine/assets/fields.h"

namespace Thistlewake {

// The only record here without a rotation: a dropped item keeps just its position.
void DroppedItemData::Describe(engine::Fields& fields) {
    fields("uid", uid);
    fields("item_id", item_id);
    fields("scene", scene);
    fields("pos", pos);
    fields("quantity", quantity);
    fields("durability", durability);
}

void BuiltConstructionData::Describe(engine::Fields& fields) {
    fields("uid", uid);
    fields("construction_id", construction_id);
    fields("scene", scene);
    fields("pos", pos);
    fields("rot", rot);
    fields("durability", durability);
}

void SowedPlantData::Describe(engine::Fields& fields) {
    fields("uid", uid);
    fields("plant_id", plant_id);
    fields("scene", scene);
    fields("pos", pos);
    fields("rot", rot);
    fields("growth_stage", growth_stage);
}

void TrainedCharacterData::Describe(engine::Fields& fields) {
    fields("uid", uid);
    fields("character_id", character_id);
    fields("scene", scene);
    fields("pos", pos);
    fields("rot", rot);
}

void SpawnedData::Describe(engine::Fields& fields) {
    fields("id", id);
    fields("uid", uid);
    fields("scene", scene);
    fields("pos", pos);
    fields("rot", rot);
    fields("scale", scale);
}

// Carries no id of a kind of object, because the object is already part of the scene and its uid
// is enough to tell which one moved.
void SceneObjectData::Describe(engine::Fields& fields) {
    fields("uid", uid);
    fields("scene", scene);
    fields("pos", pos);
    fields("rot", rot);
}

void RegrowthData::Describe(engine::Fields& fields) {
    fields("data_id", data_id);
    fields("uid", uid);
    fields("scene", scene);
    fields("pos", pos);
    fields("rot", rot);
    fields("layer", layer);
    fields("scale", scale);
    fields("time", time);
    fields("probability", probability);
}

void SpawnDelayData::Describe(engine::Fields& fields) {
    // Here `id` is the uid of the object and `spawnDataId` names the spawn data. In SpawnedData,
    // `id` names the spawn data instead.
    fields("id", id);
    fields("spawnDataId", spawnDataId);
    fields("scene", scene);
    fields("pos", pos);
    fields("rot", rot);
    fields("delayTime", delayTime);
}

}  // namespace Thistlewake
