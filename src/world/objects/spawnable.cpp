/*
 * Places objects by way of the save: creating one first writes a record, then builds the object
 * from that record, just as a saved one is built again. The rest searches the list of spawnables
 * that OnCreate fills, by uid or by asset.
 */
#include "world/objects/spawnable.h"

#include "core/save/save_data.h"
#include "core/scene/scene_nav.h"
#include "engine/scene/scene.h"
#include "world/objects/uid_of.h"

namespace Thistlewake {

REGISTER_TYPE(Spawnable);

void Spawnable::Describe(engine::Fields& fields) {
    fields("data", data);
}

void Spawnable::OnCreate() {
    SObject::OnCreate();
    engine::Live<Spawnable>().Add(*this);
    unique_id = Find<UniqueID>();
}

const std::string& Spawnable::GetUID() const {
    return UidOf(unique_id);
}

const engine::LiveList<Spawnable>& Spawnable::GetAll() {
    return engine::Live<Spawnable>();
}

Spawnable* Spawnable::GetByUID(const std::string& uid) {
    return FindByUid(GetAll(), uid);
}

std::vector<Spawnable*> Spawnable::GetAllOf(const SpawnData* data) {
    return GetAll().FindAll([&](const Spawnable& object) { return object.data == data; });
}

int Spawnable::CountInRange(const SpawnData* data, engine::Vec3 pos, float range) {
    return GetAll().CountInRange(pos, range,
                                 [&](const Spawnable& object) { return object.data == data; });
}

engine::SceneObject* Spawnable::Create(const SpawnData* data, engine::Vec3 pos, engine::Quat rot,
                                       float scale) {
    // Checked before the save is touched, so that no record is left for an object that cannot be
    // made.
    if (!data || !data->prefab || !IsHost()) return nullptr;
    const auto record =
        SaveData::Get()->AddSpawnedObject(data->id, SceneNav::GetCurrentScene(), pos, rot, scale);
    // Spawn reads everything back from the record by its uid, so a new object and a restored one
    // are set up alike.
    return Spawn(record->uid);
}

engine::SceneObject* Spawnable::Create(const SpawnData* data, engine::Vec3 pos) {
    return Create(data, pos, engine::Quat::Yaw(180), 1);
}

engine::SceneObject* Spawnable::Spawn(const std::string& uid, engine::SceneObject* parent) {
    const auto record = SaveData::Get()->GetSpawnedObject(uid);
    if (!record || record->scene != SceneNav::GetCurrentScene()) return nullptr;
    const SpawnData* data = SpawnData::Get(record->id);
    // The saved id may name no asset, or one without a prefab; the record then stays and nothing
    // is made.
    if (!data || !data->prefab) return nullptr;

    auto& object = engine::Instantiate(*data->prefab, record->pos, record->rot, parent);
    // The recorded scale multiplies the prefab's own: a prefab at 2 with a record of 1.5 ends up
    // at 3.
    object.SetLocalScale(object.LocalScale() * record->scale);
    SpawnAs(object, uid);
    return &object;
}

}  // namespace Thistlewake
