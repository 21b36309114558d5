/*
 * Adds up game hours on the server and, each time the interval is passed, tries to make one object
 * nearby unless enough are there already. The running time is kept in the save under a key taken
 * from the object's uid, so each frame reads it, adds to it and writes it back.
 */
#include "world/objects/spawner.h"

#include "core/save/save_data.h"
#include "core/save/unique_id.h"
#include "core/scene/physics_tool.h"
#include "engine/multiplayer/network_manager.h"
#include "world/objects/craftable.h"
#include "world/objects/game_timer.h"

namespace Thistlewake {
namespace {

constexpr float kGroundSearchHeight = 100;

}  // namespace

REGISTER_TYPE(Spawner);

void Spawner::Describe(engine::Fields& fields) {
    fields("spawn_interval", spawn_interval);
    fields("spawn_radius", spawn_radius);
    fields("spawn_max", spawn_max);
    fields("spawn_max_radius", spawn_max_radius);
    fields("valid_floor_layer", valid_floor_layer);
    fields("spawn_data", spawn_data);
}

void Spawner::OnCreate() {
    unique_id = Find<UniqueID>();
}

void Spawner::OnFrame() {
    const float hours = FrameGameHours();
    if (hours <= 0 || !SaveData::IsLoaded() || !engine::NetworkManager::Get().IsServer()) return;

    // The save is asked each time, since the uid and the world may both come after the object.
    const std::string key = GetTimerUID();
    if (!key.empty()) spawn_timer = SaveData::Get()->GetCustomFloat(key);
    spawn_timer += hours;
    // With an interval of 8, a stored 7.9 and a frame of 0.2 give 8.1 and trigger one attempt. The
    // extra 0.1 is dropped, and a long frame still makes only one attempt.
    if (spawn_timer > spawn_interval) {
        // Reset whether or not anything is made, so a full area or a bad spot means waiting
        // another whole interval.
        spawn_timer = 0;
        SpawnIfNotMax();
    }
    SaveData::Get()->SetCustomFloat(key, spawn_timer);
}

void Spawner::SpawnIfNotMax() {
    if (!IsFull()) Spawn();
}

void Spawner::Spawn() {
    const CraftData* data = spawn_data.empty() ? nullptr : engine::Rng().Pick(spawn_data);
    if (!data) return;
    const engine::Vec3 spot = Position() + engine::Rng().InCircle(spawn_radius);
    // A spot without valid floor is not drawn again; this attempt simply makes nothing.
    const auto ground =
        PhysicsTool::FindGroundPosition(spot, kGroundSearchHeight, valid_floor_layer);
    if (ground) Craftable::Create(data, ground.ground_pos);
}

int Spawner::CountObjectsInRange() const {
    int count = 0;
    for (const CraftData* data : spawn_data) {
        // All the kinds share one limit: with a spawn_max of 3, two wolves and one bear make it
        // full.
        count += Craftable::CountObjectInRadius(data, Position(), spawn_max_radius);
    }
    return count;
}

std::string Spawner::GetTimerUID() const {
    return unique_id ? unique_id->GetSubUID("timer") : "";
}

}  // namespace Thistlewake
