/*
 * Runs a plant's life: growth by stages, water, fruit, harvest and death. What must last is kept
 * in the save data under keys made from the plant's unique id, and a timer is just a saved start
 * time, compared with a duration on each slow tick. A stage never changes in place: the object is
 * destroyed and a new one made from another stage's prefab. Growth is for the server alone, while
 * fruit and water are worked out wherever the tick runs, and refreshes bring the clients back to
 * the server's state.
 */
#include "world/farming/plant.h"

#include <algorithm>

#include "core/action_types.h"
#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/scene/scene_nav.h"
#include "core/scene/the_audio.h"
#include "core/the_game.h"
#include "engine/assets/object_template.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/scene.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "world/building/buildable.h"
#include "world/farming/soil.h"
#include "world/objects/destructible.h"
#include "world/objects/item.h"
#include "world/objects/selectable.h"
#include "world/objects/uid_of.h"

namespace Thistlewake {

using engine::Vec3;

namespace {

constexpr char kWater[] = "water";
constexpr char kFruit[] = "fruit";
constexpr float kShortestWaterDuration = 0.001f;

}  // namespace

REGISTER_TYPE(Plant);

void Plant::Describe(engine::Fields& fields) {
    fields("data", data);
    fields("growth_stage", growth_stage);
    fields("time_type", time_type);
    fields("water_duration", water_duration);
    fields("grow_time", grow_time);
    fields("grow_require_water", grow_require_water);
    fields("regrow_on_death", regrow_on_death);
    fields("soil_range", soil_range);
    fields("fruit", fruit);
    fields("fruit_grow_time", fruit_grow_time);
    fields("fruit_require_water", fruit_require_water);
    fields("fruit_model", fruit_model);
    fields("death_on_harvest", death_on_harvest);
    fields("gather_fx", gather_fx);
    fields("gather_audio", gather_audio);
}

// Life

void Plant::OnCreate() {
    Craftable::OnCreate();
    engine::Live<Plant>().Add(*this);
    Require<Selectable>().onDestroy.Subscribe(*this, &Plant::OnDeath);
    Require<Buildable>().onBuild.Subscribe(*this, &Plant::OnBuild);
}

void Plant::OnSpawn() {
    actions.RegisterRefresh(RefreshType::RefreshObject, &Plant::DoReceiveRefresh);
    // Makes the first slow update that reaches its last step send a refresh.
    ticks_to_refresh = 0;
}

void Plant::OnDespawn() {
    actions.Clear();
}

void Plant::OnReady() {
    if (WasRemoved()) return NetObject()->Destroy();
    // Starts only the timers that have no saved start, so that loading a plant does not set its
    // growth back.
    for (const std::string& timer : GetTimers()) {
        if (!SaveData::Get()->HasCustomFloat(GetSubUID(timer))) ResetTime(timer);
    }
    RefreshFruitModel();
}

// The order matters: the record supplies the uid, the object is spawned under it, and the timers
// are saved under keys made from the unique id.
void Plant::OnBuild() {
    if (!data || !IsHost()) return;
    const auto record = SaveData::Get()->AddPlant(data->id, SceneNav::GetCurrentScene(), Position(),
                                                  Rotation(), growth_stage);
    SpawnAs(Object(), record->uid);
    ResetTime();
}

void Plant::OnDeath() {
    if (data) {
        // The count goes up for all players, whoever brought the plant down.
        for (const PlayerCharacter& player : PlayerCharacter::GetAll()) {
            player.GetSData()->AddKillCount(data->id);
        }
    }
    SaveData::Get()->RemovePlant(GetUID());
    // A plant from CreateBuildMode is marked as created and needs only its sowed record removed;
    // one without the mark goes through RemoveObject as well.
    if (HasUID() && !unique_id->WasCreated()) SaveData::Get()->RemoveObject(GetUID());
    // Reads the cached flag and not HasFruit(), so the drop does not depend on the save data just
    // changed above.
    if (shows_fruit) Item::Create(fruit, Position(), 1);
    // Starts again at stage 0. Create makes nothing away from the host, so clients do not add
    // plants of their own.
    if (regrow_on_death) Create(data, Position(), Rotation(), 0);
}

void Plant::Kill() {
    if (GetDestructible()) GetDestructible()->Kill();
}

void Plant::KillNoLoot() {
    if (GetDestructible()) GetDestructible()->KillNoLoot();
}

bool Plant::IsDead() const {
    return GetDestructible() && GetDestructible()->IsDead();
}

bool Plant::IsBuilt() const {
    return !IsDead() && !GetBuildable()->IsBuilding();
}

// Growth

void Plant::OnFrame() {
    if (TheGame::Get()->IsPaused() || !IsReady() || !IsBuilt()) return;
    if (slow_tick.IsDue()) SlowUpdate();
}

void Plant::SlowUpdate() {
    const bool can_grow = IsServer() && !IsFullyGrown() && (!grow_require_water || HasWater());
    // Returns at once, because growing destroys this object.
    if (can_grow && IsGrowTimeFinished()) return GrowPlant();
    const bool can_fruit = fruit && !HasFruit() && (!fruit_require_water || HasWater());
    // Dry-out and rain wait for the next tick; GrowFruit has already used up the water and sent a
    // refresh.
    if (can_fruit && IsFruitTimeFinished()) return GrowFruit();

    // Before the rain check, so a plant that dries out under falling water is wet again within the
    // same tick, with its timers restarted.
    if (DriesOut() && IsWaterTimeFinished()) RemoveWater();
    if (!HasWater() && IsWaterFallingOn(Position())) Water();
    // Each RefreshPlant resets the countdown, so this one comes only after a spell without
    // changes.
    if (--ticks_to_refresh <= 0) RefreshPlant();
}

int Plant::CountStages() const {
    // At least one, so a plant without data or stage prefabs still has a stage to be in.
    return data ? std::max(1, static_cast<int>(data->growth_stage_prefabs.size())) : 1;
}

void Plant::GrowPlant() {
    if (!IsFullyGrown()) GrowPlant(growth_stage + 1);
}

void Plant::GrowPlant(int grow_stage) {
    if (!IsHost() || !data || growth_stage < 0 || growth_stage >= CountStages()) return;
    // A second call before the object is gone would otherwise make a second plant.
    if (NetObject()->IsDestroying()) return;
    // While the unique id and its saved values are still there. This dries the soil too, so the
    // next stage starts without water.
    RemoveWater();
    SaveData::Get()->RemovePlant(GetUID());
    SaveData::Get()->RemoveObject(GetUID());
    if (unique_id) unique_id->RemoveAllSubUIDs();
    NetObject()->Destroy();
    Create(data, Position(), Rotation(), grow_stage);
}

// Water and fruit

bool Plant::HasWater() const {
    return unique_id && unique_id->GetCustomInt(kWater) > 0;
}

bool Plant::DriesOut() const {
    // A duration of 0.001 or less means that water, once given, does not run out with time.
    return water_duration > kShortestWaterDuration;
}

void Plant::Water() {
    // Watering a wet plant must not restart its timers, or it could be kept from ever growing.
    if (HasWater()) return;
    // Growth that needs water counts from the watering. With a grow time of 8, a plant sown at 2
    // and watered at 10 is due at 18, not at 10. If it dries at 14 and is watered at 15, the count
    // starts afresh and it is due at 23.
    if (grow_require_water) ResetGrowTime();
    if (fruit && fruit_require_water) ResetFruitTime();
    SetWatered(true);
}

void Plant::RemoveWater() {
    if (HasWater()) SetWatered(false);
}

void Plant::SetWatered(bool wet) {
    SaveData::Get()->SetCustomInt(GetSubUID(kWater), wet ? 1 : 0);
    // Looked for each time: on a client the soil may arrive after the plant.
    if (Soil* soil = Soil::GetNearest(Position(), soil_range)) {
        wet ? soil->Water() : soil->RemoveWater();
    }
    // Before the refresh, which carries this start time to the clients.
    ResetWaterTime();
    RefreshPlant();
}

bool Plant::HasFruit() const {
    return fruit && unique_id && unique_id->GetCustomInt(kFruit) > 0;
}

void Plant::GrowFruit() {
    if (!fruit || HasFruit()) return;
    SetFruit(true);
    // Sends a refresh of its own, but only if there was water, so the fruit is set before it and
    // another refresh follows for a plant that was dry.
    RemoveWater();
    RefreshPlant();
}

void Plant::RemoveFruit() {
    if (!HasFruit()) return;
    SetFruit(false);
    // The next fruit takes its full time from the picking, however long this one hung ripe.
    ResetFruitTime();
    RefreshPlant();
}

void Plant::SetFruit(bool present) {
    SaveData::Get()->SetCustomInt(GetSubUID(kFruit), present ? 1 : 0);
    RefreshFruitModel();
}

void Plant::RefreshFruitModel() {
    // Follows the saved state at each change, and is what OnDeath goes by.
    shows_fruit = HasFruit();
    if (fruit_model) fruit_model->SetActive(shows_fruit);
}

void Plant::Harvest(PlayerCharacter& character) {
    // With no room for the fruit, it stays on the plant.
    if (!HasFruit() || !character.Inventory().CanTakeItem(fruit)) return;
    character.Inventory().GainItem(fruit, 1, fruit_model ? fruit_model->Position() : Position());
    // Before Kill(), since OnDeath drops a fruit while `shows_fruit` is set and the harvest would
    // yield two.
    RemoveFruit();
    if (death_on_harvest) Kill();
    TheAudio::SFX3D("plant", gather_audio, Position());
    engine::InstantiateIfSet(gather_fx, Position());
}

// Timers

std::string Plant::GetSubUID(const std::string& tag) const {
    return unique_id ? unique_id->GetSubUID(tag) : "";
}

// Just the timers that apply: a fully grown plant has none for growth, one without fruit none for
// fruit, and one that stays wet none for water.
std::vector<std::string> Plant::GetTimers() const {
    std::vector<std::string> timers;
    if (!IsFullyGrown()) timers.emplace_back(kGrowTime);
    if (fruit) timers.emplace_back(kFruitTime);
    if (DriesOut()) timers.emplace_back(kWaterTime);
    return timers;
}

float Plant::GetStart(const std::string& id) const {
    return SaveData::Get()->GetCustomFloat(GetSubUID(id));
}

void Plant::ResetTime() {
    for (const std::string& timer : GetTimers()) ResetTime(timer);
}

void Plant::ResetTime(const std::string& id) {
    SaveData::Get()->SetCustomFloat(GetSubUID(id), Timestamp(time_type));
}

void Plant::ResetWaterTime() {
    if (DriesOut()) ResetTime(kWaterTime);
}

bool Plant::IsTimeFinished(const std::string& id, float duration) const {
    // Without a unique id there is no start time of its own to compare, so no timer ever finishes.
    return HasUID() && HasElapsed(time_type, GetStart(id), duration);
}

// Keeping the clients in step

void Plant::RefreshPlant() {
    ticks_to_refresh = kTicksBetweenFarmRefreshes;
    actions.Refresh(
        RefreshType::RefreshObject,
        PlantSyncState{HasFruit(), HasWater(), GetGrowTime(), GetFruitTime(), GetWaterTime()});
}

void Plant::DoReceiveRefresh(const PlantSyncState& state) {
    // The server's state is the one sent, so it must not be overwritten by a message.
    if (IsServer()) return;
    // In this order, since a new fruit uses up the water and either change restarts timers.
    state.fruit ? GrowFruit() : RemoveFruit();
    state.water ? Water() : RemoveWater();

    // Last, so that the server's start times replace those that the calls above may have just set
    // from this device's clock.
    SaveData& world = *SaveData::Get();
    if (!IsFullyGrown()) world.SetCustomFloat(GetSubUID(kGrowTime), state.grow_time);
    if (fruit) world.SetCustomFloat(GetSubUID(kFruitTime), state.fruit_time);
    if (DriesOut()) world.SetCustomFloat(GetSubUID(kWaterTime), state.water_time);
}

// Making and finding

std::shared_ptr<SowedPlantData> Plant::GetSData() const {
    return SaveData::Get()->GetSowedPlant(GetUID());
}

Plant* Plant::CreateBuildMode(const PlantData* data, Vec3 pos, int stage) {
    const engine::ObjectTemplate* prefab = data ? data->GetStagePrefab(stage) : nullptr;
    if (!prefab) return nullptr;
    auto& made = engine::Instantiate(*prefab, pos).Require<Plant>();
    made.data = data;
    // Tells OnDeath that this plant was not part of the scene from the start.
    made.Require<UniqueID>().was_created = true;
    // For a stage outside the list, the plant keeps the stage set in its prefab.
    if (stage >= 0 && stage < std::ssize(data->growth_stage_prefabs)) made.growth_stage = stage;
    return &made;
}

// Gives null away from the host, and also when there is no data or no prefab for the stage.
Plant* Plant::Create(const PlantData* data, Vec3 pos, int stage) {
    Plant* made = IsHost() ? CreateBuildMode(data, pos, stage) : nullptr;
    if (made) made->GetBuildable()->FinishBuild();
    return made;
}

Plant* Plant::Create(const PlantData* data, Vec3 pos, engine::Quat rot, int stage) {
    Plant* made = IsHost() ? CreateBuildMode(data, pos, stage) : nullptr;
    if (!made) return nullptr;
    // Before the build is finished, because OnBuild saves the rotation that the object has then.
    made->Object().SetRotation(rot);
    made->GetBuildable()->FinishBuild();
    return made;
}

// Brings a sowed plant back from its record, with the saved place and stage. Gives null if the uid
// has no record, the record belongs to another scene, or its data or prefab is not found.
Plant* Plant::Spawn(const std::string& uid, engine::SceneObject* parent) {
    const auto record = SaveData::Get()->GetSowedPlant(uid);
    if (!record || record->scene != SceneNav::GetCurrentScene()) return nullptr;
    const PlantData* data = PlantData::Get(record->plant_id);
    const auto* prefab = data ? data->GetStagePrefab(record->growth_stage) : nullptr;
    if (!prefab) return nullptr;

    auto& made = engine::Instantiate(*prefab, record->pos, record->rot, parent).Require<Plant>();
    // Both are set before the object is spawned, so that whatever runs from there on finds them in
    // place.
    made.data = data;
    made.growth_stage = record->growth_stage;
    SpawnAs(made.Object(), uid);
    return &made;
}

std::vector<Plant*> Plant::GetAllOf(const PlantData* data) {
    return GetAll().FindAll([&](const Plant& other) { return other.data == data; });
}

Plant* Plant::GetByUID(const std::string& uid) {
    return FindByUid(GetAll(), uid);
}

Plant* Plant::GetNearest(Vec3 pos, float range) {
    // Dead plants and those still being placed are passed over, here and in the counts below.
    return GetAll().Nearest(pos, range, std::mem_fn(&Plant::IsBuilt));
}

int Plant::CountInRange(Vec3 pos, float range) {
    return GetAll().CountInRange(pos, range, std::mem_fn(&Plant::IsBuilt));
}

int Plant::CountInRange(const PlantData* data, Vec3 pos, float range) {
    return GetAll().CountInRange(
        pos, range, [&](const Plant& other) { return other.data == data && other.IsBuilt(); });
}

}  // namespace Thistlewake
