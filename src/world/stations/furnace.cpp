/*
 * Runs one batch at a time: PutItem fills and starts it, OnFrame counts game hours toward its
 * duration, and FinishItem drops the output and goes idle. A set current_item is what marks the
 * furnace as busy. The batch is mirrored in the save under four keys, from which OnBegin resumes
 * it, and ShowBatch must follow each change between idle and busy.
 */
#include "world/stations/furnace.h"

#include <algorithm>

#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/scene/the_audio.h"
#include "engine/animation/animator.h"
#include "engine/assets/object_template.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/scene.h"
#include "ui/hud/world_widgets.h"
#include "world/objects/game_timer.h"
#include "world/objects/item.h"
#include "world/objects/uid_of.h"

namespace Thistlewake {
namespace {

// In game hours. A batch this short or shorter gets no progress display.
constexpr float kShortestShownBatch = 0.1f;

}  // namespace

REGISTER_TYPE(Furnace);

void Furnace::Describe(engine::Fields& fields) {
    fields("spawn_point", spawn_point);
    fields("quantity_max", quantity_max);
    fields("active_fx", active_fx);
    fields("put_audio", put_audio);
    fields("finish_audio", finish_audio);
    fields("progress_template", progress_template);
}

void Furnace::OnCreate() {
    engine::Live<Furnace>().Add(*this);
    unique_id = Find<UniqueID>();
    animator = Object().FindInChildren<engine::Animator>();
    ShowBatch();
}

void Furnace::OnBegin() {
    const SaveData& world = *SaveData::Get();
    const ItemData* saved = ItemData::Get(world.GetCustomString(GetItemUID()));
    // No saved batch, or an id that no item has now: the furnace stays idle.
    if (!saved) return;
    current_item = saved;
    timer = world.GetCustomFloat(GetTimerUID());
    duration = world.GetCustomFloat(GetDurationUID());
    current_quantity = world.GetCustomInt(GetQuantityUID());
    ShowBatch();
}

void Furnace::OnFrame() {
    if (!HasItem()) return;
    timer += FrameGameHours();
    // Saved in each frame, so a loaded batch goes on from where it was.
    SaveData::Get()->SetCustomFloat(GetTimerUID(), timer);
    if (progress) progress->manual_value = timer / duration;
    if (timer > duration) FinishItem();
}

bool Furnace::CanMake(const ItemData* create) const {
    return create && (!HasItem() || create == current_item);
}

int Furnace::PutItem(const ItemData* item, const ItemData* create, float hours, int quantity) {
    // With quantity_max 5 and 3 units inside, an offer of 4 adds 2. The caller learns this from
    // the result and should take only that many inputs.
    const int added = std::min(CountItemSpace(), quantity);
    if (!CanMake(create) || added <= 0) return 0;
    prev_item = item;
    current_item = create;
    current_quantity += added;
    duration = hours;
    // The whole batch starts over, with the units already inside, and takes the new duration.
    timer = 0;

    SaveData& world = *SaveData::Get();
    world.SetCustomString(GetItemUID(), create->id);
    world.SetCustomFloat(GetTimerUID(), timer);
    world.SetCustomFloat(GetDurationUID(), duration);
    world.SetCustomInt(GetQuantityUID(), current_quantity);
    // Comes after duration is set, since ShowBatch decides by it whether to show progress.
    ShowBatch();
    TheAudio::SFX3D("furnace", put_audio, Position());
    return added;
}

void Furnace::FinishItem() {
    if (!HasItem()) return;
    // The output must be created before the fields below are cleared, as it is made from them.
    Item::Create(current_item, spawn_point ? spawn_point->Position() : Position(),
                 current_quantity);
    prev_item = current_item = nullptr;
    current_quantity = 0;
    timer = 0;
    // Without this, OnBegin would find the item key and resume a batch that has already been
    // handed out.
    for (const auto& key : {GetItemUID(), GetTimerUID(), GetDurationUID(), GetQuantityUID()}) {
        SaveData::Get()->RemoveAllCustom(key);
    }
    ShowBatch();
    TheAudio::SFX3D("furnace", finish_audio, Position());
}

void Furnace::ShowBatch() {
    if (active_fx) active_fx->SetActive(HasItem());
    if (animator) animator->SetBool("Active", HasItem());
    if (!HasItem()) {
        if (progress) progress->Object().Destroy();
        progress = nullptr;
    } else if (!progress && progress_template && duration > kShortestShownBatch) {
        progress = engine::Instantiate(*progress_template, &Object()).Require<ActionProgress>();
        // OnFrame supplies the value as a fraction of the duration.
        progress->manual = true;
    }
}

const std::string& Furnace::GetUID() const {
    return UidOf(unique_id);
}

std::string Furnace::GetKey(const std::string& tag) const {
    return unique_id ? unique_id->GetSubUID(tag) : "";
}

}  // namespace Thistlewake
