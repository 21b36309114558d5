/*
 * Burns a fire's fuel down in game hours and keeps its effects, heat and item group in step with
 * whether fuel is left. Once loaded, changes go through SetFuel, which updates the display only
 * when the fire lights or goes out. Refresh stores the value and passes it on; OnRefresh takes in
 * a value that arrives.
 */
#include "world/stations/firepit.h"

#include "core/action_types.h"
#include "core/data/group_data.h"
#include "core/save/refresh_records.h"
#include "core/save/save_data.h"
#include "core/save/unique_id.h"
#include "core/the_game.h"
#include "world/building/buildable.h"
#include "world/objects/game_timer.h"
#include "world/objects/selectable.h"
#include "world/stations/heat_source.h"

namespace Thistlewake {

REGISTER_TYPE(Firepit);

void Firepit::Describe(engine::Fields& fields) {
    fields("fire_group", fire_group);
    fields("fire_fx", fire_fx);
    fields("fuel_model", fuel_model);
    fields("start_fuel", start_fuel);
    fields("max_fuel", max_fuel);
    fields("fuel_per_hour", fuel_per_hour);
    fields("wood_add_fuel", wood_add_fuel);
    fields("sync_refresh_rate", sync_refresh_rate);
}

void Firepit::OnCreate() {
    SNetworkBehaviour::OnCreate();
    engine::Live<Firepit>().Add(*this);
    select = Require<Selectable>();
    unique_id = Require<UniqueID>();
    heat_source = Find<HeatSource>();
    // A pit that is still being placed stays at zero fuel until this fires.
    Require<Buildable>().onBuild.Subscribe(*this, [this] { SetFuel(start_fuel); });
    // Fuel is still zero, so everything starts unlit; select must be set before this call.
    ShowFire();
}

void Firepit::OnBegin() {
    const SaveData& world = *SaveData::Get();
    if (world.HasCustomFloat(GetFireUID())) {
        fuel = world.GetCustomFloat(GetFireUID());
    } else if (!Require<Buildable>().IsBuilding()) {
        // Also a fire that was saved in the very moment of its building.
        fuel = start_fuel;
    }
    ShowFire();
}

void Firepit::OnSpawn() {
    actions.RegisterRefresh(RefreshType::CustomFloat, &Firepit::OnRefresh);
}

void Firepit::OnDespawn() {
    actions.Clear();
}

void Firepit::OnFrame() {
    // A player's return switches every script of a culled object on, lit or not.
    if (heat_source) heat_source->SetEnabled(IsOn());
    if (!IsOn() || TheGame::Get()->IsPaused()) return;
    // The last step may end a little below zero, which IsOn() also counts as out.
    SetFuel(fuel - FrameGameHours() * fuel_per_hour);
    refresh_timer += engine::FrameTime();
    // IsOn() is asked again after the burn, so a fire that dies in this frame is reported at once.
    if (refresh_timer >= sync_refresh_rate || !IsOn()) Refresh();
}

void Firepit::AddFuel(float value) {
    SetFuel(fuel + value);
    Refresh();
}

void Firepit::SetFuel(float value) {
    const bool was_on = IsOn();
    fuel = value;
    // Burning from 5 to 4 touches no scene object; crossing zero does.
    if (IsOn() != was_on) ShowFire();
}

void Firepit::ShowFire() {
    if (fire_fx) fire_fx->SetActive(IsOn());
    if (fuel_model) fuel_model->SetActive(IsOn());
    if (heat_source) heat_source->SetEnabled(IsOn());
    IsOn() ? select->AddGroup(fire_group) : select->RemoveGroup(fire_group);
}

std::string Firepit::GetFireUID() const {
    return unique_id->GetSubUID("fire");
}

void Firepit::Refresh() {
    refresh_timer = 0;
    SaveData::Get()->SetCustomFloat(GetFireUID(), fuel);
    actions.Refresh(RefreshType::CustomFloat, RefreshCustomFloat{GetFireUID(), fuel});
}

void Firepit::OnRefresh(const RefreshCustomFloat& refresh) {
    SaveData::Get()->OverrideCustomFloat(refresh.uid, refresh.value);
    // Not AddFuel, which would add to the old value and send it on again.
    SetFuel(refresh.value);
}

}  // namespace Thistlewake
