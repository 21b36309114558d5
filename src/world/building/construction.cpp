/*
 * Ties a built object to its save record. A finished build raises the `Buildable`'s `onBuild`; on
 * the host `OnBuild` then adds a record and spawns the object under that record's uid. `Spawn`
 * goes the other way, from a record back to an object, without adding one. Destruction ends in
 * `OnDeath`, which counts the kill and takes the object out of the save. The static queries read
 * one live list that `OnCreate` fills.
 */
#include "world/building/construction.h"

#include "core/save/save_data.h"
#include "core/scene/scene_nav.h"
#include "engine/scene/scene.h"
#include "player/player_character.h"
#include "world/building/buildable.h"
#include "world/objects/destructible.h"
#include "world/objects/selectable.h"
#include "world/objects/uid_of.h"

namespace Thistlewake {

using engine::Vec3;

REGISTER_TYPE(Construction);

void Construction::Describe(engine::Fields& fields) {
    fields("data", data);
}

void Construction::OnCreate() {
    Craftable::OnCreate();
    engine::Live<Construction>().Add(*this);
    // Subscribed at creation, so the listener is in place before `FinishBuild` can raise the
    // event.
    Require<Buildable>().onBuild.Subscribe(*this, &Construction::OnBuild);
    if (GetSelectable()) GetSelectable()->onDestroy.Subscribe(*this, &Construction::OnDeath);
}

void Construction::OnReady() {
    if (WasRemoved()) NetObject()->Destroy();
}

void Construction::OnBuild() {
    // Clients stop here, so only the host adds a record.
    if (!data || !IsHost()) return;
    const auto record = SaveData::Get()->AddConstruction(data->id, SceneNav::GetCurrentScene(),
                                                         Position(), Rotation(), data->durability);
    // The record comes first because it supplies the uid to spawn under.
    SpawnAs(Object(), record->uid);
}

void Construction::OnDeath() {
    if (data) {
        // Each player is credited, not just the one who struck the blow.
        for (const PlayerCharacter& player : PlayerCharacter::GetAll()) {
            player.GetSData()->AddKillCount(data->id);
        }
    }
    SaveData::Get()->RemoveConstruction(GetUID());
    // An object placed in the scene would be there again on the next load, so its removal is saved
    // too. One made at run time has `was_created` set and needs only its record gone.
    if (HasUID() && !unique_id->WasCreated()) SaveData::Get()->RemoveObject(GetUID());
}

void Construction::Kill() {
    // The first component found takes over. `OnDeath` already listens to the `Selectable`'s
    // `onDestroy`, so it is called by hand only when there is neither component.
    if (GetDestructible()) return GetDestructible()->Kill();
    if (GetSelectable()) return GetSelectable()->Destroy();
    OnDeath();
    NetObject()->Destroy();
}

bool Construction::IsDead() const {
    return GetDestructible() && GetDestructible()->IsDead();
}

bool Construction::IsBuilt() const {
    return !IsDead() && !GetBuildable()->IsBuilding();
}

std::shared_ptr<BuiltConstructionData> Construction::GetSData() const {
    return SaveData::Get()->GetConstructed(GetUID());
}

Construction* Construction::CreateBuildMode(const ConstructionData* data, Vec3 pos) {
    if (!data || !data->construction_prefab) return nullptr;
    auto& made = engine::Instantiate(*data->construction_prefab, pos).Require<Construction>();
    // Must be set before `FinishBuild`, since `OnBuild` records nothing without it. Build mode
    // itself is not started here; that takes a call to `StartBuild`.
    made.data = data;
    made.Require<UniqueID>().was_created = true;
    return &made;
}

Construction* Construction::Create(const ConstructionData* data, Vec3 pos,
                                   std::optional<engine::Quat> rot) {
    Construction* made = IsHost() ? CreateBuildMode(data, pos) : nullptr;
    if (!made) return nullptr;
    // Turned before `FinishBuild`, which leads to the rotation being saved.
    if (rot) made->Object().SetRotation(*rot);
    made->GetBuildable()->FinishBuild();
    return made;
}

Construction* Construction::Spawn(const std::string& uid, engine::SceneObject* parent) {
    const auto record = SaveData::Get()->GetConstructed(uid);
    if (!record || record->scene != SceneNav::GetCurrentScene()) return nullptr;
    const ConstructionData* data = ConstructionData::Get(record->construction_id);
    if (!data || !data->construction_prefab) return nullptr;

    auto& made = engine::Instantiate(*data->construction_prefab, record->pos, record->rot, parent)
                     .Require<Construction>();
    made.data = data;
    // Reuses the saved uid and skips `FinishBuild`; raising `onBuild` would add a second record
    // for the same object.
    SpawnAs(made.Object(), uid);
    return &made;
}

const engine::LiveList<Construction>& Construction::GetAll() {
    return engine::Live<Construction>();
}

std::vector<Construction*> Construction::GetAllOf(const ConstructionData* data) {
    return GetAll().FindAll([&](const Construction& other) { return other.data == data; });
}

Construction* Construction::GetByUID(const std::string& uid) {
    return FindByUid(GetAll(), uid);
}

Construction* Construction::GetNearest(Vec3 pos, float range) {
    // `IsBuilt` filters out previews and destroyed ones, so a nearer preview does not hide a
    // standing construction.
    return GetAll().Nearest(pos, range, std::mem_fn(&Construction::IsBuilt));
}

int Construction::CountInRange(Vec3 pos, float range) {
    return GetAll().CountInRange(pos, range, std::mem_fn(&Construction::IsBuilt));
}

int Construction::CountInRange(const ConstructionData* data, Vec3 pos, float range) {
    return GetAll().CountInRange(pos, range, [&](const Construction& other) {
        return other.data == data && other.IsBuilt();
    });
}

}  // namespace Thistlewake
