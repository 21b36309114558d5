#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/data/plant_data.h"
#include "net/actions/network_action_handler.h"
#include "world/objects/craftable.h"
#include "world/objects/game_timer.h"

namespace Thistlewake {

class Soil;
struct SowedPlantData;

struct PlantSyncState {
    bool fruit = false;
    bool water = false;
    // When each timer started.
    float grow_time = 0;
    float fruit_time = 0;
    float water_time = 0;

    void NetworkSerialize(engine::BufferSerializer& wire) {
        wire(fruit, water, grow_time, fruit_time, water_time);
    }
};

/// One stage of a crop or a tree. To grow, the server replaces it with the next stage's object.
/// Its water, fruit and timers are kept in the save.
class Plant : public Craftable {
public:
    using Vec3 = engine::Vec3;

    const PlantData* data = nullptr;
    int growth_stage = 0;
    TimeType time_type = TimeType::GameHours;  ///< Of every duration here.
    float water_duration = 24;                 ///< Zero: water never runs out.
    float grow_time = 8;
    bool grow_require_water = false;  ///< Growth then counts from the last watering.
    bool regrow_on_death = false;
    float soil_range = 1;

    const ItemData* fruit = nullptr;
    float fruit_grow_time = 0;
    bool fruit_require_water = false;
    engine::Ref<engine::SceneObject> fruit_model;
    bool death_on_harvest = false;
    const engine::ObjectTemplate* gather_fx = nullptr;
    const engine::AudioClip* gather_audio = nullptr;

    void Describe(engine::Fields& fields) override;

    const PlantData* GetData() const override { return data; }
    /// None for one that was placed in the scene.
    std::shared_ptr<SowedPlantData> GetSData() const;
    std::string GetSubUID(const std::string& tag) const;

    // These two do nothing on a client.
    void GrowPlant();
    void GrowPlant(int grow_stage);

    void Water();
    void RemoveWater();
    void GrowFruit();
    void RemoveFruit();
    void Harvest(PlayerCharacter& character);
    void Kill();
    void KillNoLoot();

    bool HasFruit() const;
    bool HasWater() const;
    bool IsFullyGrown() const { return growth_stage + 1 >= CountStages(); }
    /// Standing: neither a preview nor dead.
    bool IsBuilt() const;
    bool IsDead() const;

    /// Restarts every timer that this stage uses.
    void ResetTime();
    void ResetTime(const std::string& id);
    void ResetGrowTime() { ResetTime(kGrowTime); }
    void ResetFruitTime() { ResetTime(kFruitTime); }
    void ResetWaterTime();
    bool IsTimeFinished(const std::string& id, float duration) const;
    bool IsGrowTimeFinished() const { return IsTimeFinished(kGrowTime, grow_time); }
    bool IsFruitTimeFinished() const { return IsTimeFinished(kFruitTime, fruit_grow_time); }
    bool IsWaterTimeFinished() const { return IsTimeFinished(kWaterTime, water_duration); }
    float GetGrowTime() const { return GetStart(kGrowTime); }
    float GetFruitTime() const { return GetStart(kFruitTime); }
    float GetWaterTime() const { return GetStart(kWaterTime); }

    /// A copy for a preview. A stage that does not exist gives the plant's default template.
    static Plant* CreateBuildMode(const PlantData* data, Vec3 pos, int stage);
    // These two sow one at once, and give none on a client.
    static Plant* Create(const PlantData* data, Vec3 pos, int stage);
    static Plant* Create(const PlantData* data, Vec3 pos, engine::Quat rot, int stage);
    /// Makes the plant of a saved record again; none unless the record is of this scene.
    static Plant* Spawn(const std::string& uid, engine::SceneObject* parent = nullptr);

    // These three include previews.
    static const engine::LiveList<Plant>& GetAll() { return engine::Live<Plant>(); }
    static std::vector<Plant*> GetAllOf(const PlantData* data);
    static Plant* GetByUID(const std::string& uid);

    static Plant* GetNearest(Vec3 pos, float range = 999);
    static int CountInRange(Vec3 pos, float range);
    static int CountInRange(const PlantData* data, Vec3 pos, float range);

private:
    static constexpr char kGrowTime[] = "grow_time";
    static constexpr char kFruitTime[] = "fruit_time";
    static constexpr char kWaterTime[] = "water_time";

    void OnCreate() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnReady() override;
    void OnFrame() override;
    void OnBuild();
    void OnDeath();

    void SlowUpdate();
    int CountStages() const;
    bool DriesOut() const;
    std::vector<std::string> GetTimers() const;
    float GetStart(const std::string& id) const;
    void SetWatered(bool wet);
    void SetFruit(bool present);
    void RefreshFruitModel();
    void RefreshPlant();
    void DoReceiveRefresh(const PlantSyncState& state);

    Tarnwire::NetworkActionHandler actions{this};
    SlowTick slow_tick;
    int ticks_to_refresh = 0;
    bool shows_fruit =
        false;  ///< Outlasts the saved values, which a death clears before it is told.
};

}  // namespace Thistlewake
