/*
 * Keeps a wet or dry state for tilled ground in the save's custom values and refreshes clients
 * from it. Watering and drying both pass through SetWatered(), which stores the value and sends
 * it; a client that receives it stores it the same way. The mesh is not touched there:
 * ShowWetness() compares it with the saved value on every frame. On slow ticks, rain or a
 * sprinkler in reach wets dry soil.
 */
#include "world/farming/soil.h"

#include "core/action_types.h"
#include "core/save/save_data.h"
#include "core/save/unique_id.h"
#include "core/the_game.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "world/building/buildable.h"

namespace Thistlewake {

using engine::Vec3;

namespace {

constexpr char kWater[] = "water";

}  // namespace

REGISTER_TYPE(Soil);
REGISTER_TYPE(Sprinkler);

void Soil::Describe(engine::Fields& fields) {
    fields("mesh", mesh);
    fields("watered_mat", watered_mat);
}

void Soil::OnCreate() {
    SNetworkBehaviour::OnCreate();
    engine::Live<Soil>().Add(*this);
    unique_id = Find<UniqueID>();
    if (mesh) original_mat = &mesh->GetMaterial();
}

void Soil::OnSpawn() {
    actions.RegisterRefresh(RefreshType::RefreshObject, &Soil::DoReceiveRefresh);
}

void Soil::OnDespawn() {
    actions.Clear();
}

void Soil::OnFrame() {
    ShowWetness();
    if (!slow_tick.IsDue()) return;
    if (!watered && IsWaterFallingOn(Position())) Water();
    // The count starts at 0, so the first slow tick sends at once; each send puts it back to 8.
    if (--ticks_to_refresh <= 0) Refresh();
}

void Soil::ShowWetness() {
    if (watered == IsWatered()) return;
    watered = !watered;
    if (mesh && watered_mat) mesh->SetMaterial(watered ? watered_mat : original_mat);
}

void Soil::SetWatered(bool wet) {
    // A repeated refresh with the same value stops here, without a write or another send.
    if (wet == IsWatered()) return;
    SaveData::Get()->SetCustomInt(GetSubUID(kWater), wet ? 1 : 0);
    Refresh();
}

bool Soil::IsWatered() const {
    return unique_id && unique_id->GetCustomInt(kWater) > 0;
}

std::string Soil::GetSubUID(const std::string& tag) const {
    return unique_id ? unique_id->GetSubUID(tag) : "";
}

void Soil::Refresh() {
    ticks_to_refresh = kTicksBetweenFarmRefreshes;
    actions.Refresh(RefreshType::RefreshObject, SoilSyncState{IsWatered()});
}

void Soil::DoReceiveRefresh(const SoilSyncState& state) {
    if (!IsServer()) SetWatered(state.water);
}

Soil* Soil::GetNearest(Vec3 pos, float range) {
    return GetAll().Nearest(pos, range);
}

void Sprinkler::Describe(engine::Fields& fields) {
    fields("range", range);
}

Sprinkler* Sprinkler::GetNearestInRange(Vec3 pos) {
    // Each sprinkler is judged by its own range. At distances 2 and 4 with ranges 1 and 5, the
    // farther one is the answer.
    return GetAll().Nearest(pos, 999, [&](const Sprinkler& sprinkler) {
        if (Distance(sprinkler.Position(), pos) >= sprinkler.range) return false;
        const Buildable* buildable = sprinkler.Find<Buildable>();
        return !buildable || !buildable->IsBuilding();
    });
}

bool IsWaterFallingOn(Vec3 pos) {
    return TheGame::Get()->IsWeather(WeatherEffect::Rain) || Sprinkler::GetNearestInRange(pos);
}

}  // namespace Thistlewake
