/*
 * Springs the trap when a matching body enters its collider, and keeps its state in the shared
 * flag: set means sprung, clear means armed. OnOverlapEnter filters who counts, Trigger decides on
 * the server and deals the damage, and OnFlagChanged swaps the models and restarts the arming
 * clock.
 */
#include "world/building/trap.h"

#include "core/data/group_data.h"
#include "core/save/world_records.h"
#include "core/scene/the_audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/physics/collider.h"
#include "world/building/buildable.h"
#include "world/building/construction.h"
#include "world/creatures/character.h"

namespace Thistlewake {
namespace {

constexpr float kArmingTime = 2;

}  // namespace

REGISTER_TYPE(Trap);

void Trap::Describe(engine::Fields& fields) {
    fields("damage", damage);
    fields("target_group", target_group);
    fields("active_model", active_model);
    fields("triggered_model", triggered_model);
    fields("sound", sound);
}

void Trap::OnCreate() {
    SNetworkBehaviour::OnCreate();
    set_time = engine::Time();
    ShowModel();
}

void Trap::OnOverlapEnter(engine::Collider& other) {
    auto* creature = other.Find<Character>();
    // A trigger is no body, but a creature's area for taps, or its preview.
    if (!creature || other.IsTrigger()) return;
    if (!target_group || creature->HasGroup(target_group)) Trigger(creature);
}

void Trap::Trigger(Character* triggerer) {
    const auto* buildable = Find<Buildable>();
    if (!IsServer() || !IsActive() || (buildable && buildable->IsBuilding())) return;
    // The clock restarts at creation and at each flag change, so a trap set again at 10 s still
    // ignores a step at 12 s and springs only after that.
    if (engine::Time() - set_time <= kArmingTime) return;
    SetFlag(true);
    Wear();
    if (triggerer) triggerer->Hurt(damage);
}

void Trap::Wear() {
    const auto* construct = Find<Construction>();
    const auto record = construct ? construct->GetSData() : nullptr;
    // Only durability that is counted in uses drops here, by one for each snap. Without a
    // Construction or its record nothing wears.
    if (record && construct->data->durability_type == DurabilityType::UsageCount) {
        record->durability -= 1;
    }
}

void Trap::Activate() {
    SetFlag(false);
}

void Trap::OnFlagChanged() {
    set_time = engine::Time();
    ShowModel();
    TheAudio::SFX3D("trap", sound, Position());
}

void Trap::ShowModel() {
    if (active_model) active_model->SetActive(IsActive());
    if (triggered_model) triggered_model->SetActive(!IsActive());
}

}  // namespace Thistlewake
