/*
 * Keeps a count of items that grows with time and falls as players take them. GrowthClock does the
 * timing and calls GrowOne when an item is due; SetCount then saves the count, shows it on the
 * models and sends it out. Clients receive it in OnRefresh, which runs through SetCount too.
 * Taking checks the count twice, before and after the player's busy time.
 */
#include "world/stations/item_provider.h"

#include <algorithm>

#include "core/action_types.h"
#include "core/data/item_data.h"
#include "core/data/loot_data.h"
#include "core/save/refresh_records.h"
#include "core/save/save_data.h"
#include "core/save/unique_id.h"
#include "core/scene/the_audio.h"
#include "engine/audio/audio_clip.h"
#include "player/avatar/player_character_anim.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "world/actions/act.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

constexpr float kTakeTime = 0.5f;

}  // namespace

REGISTER_TYPE(ItemProvider);

void ItemProvider::Describe(engine::Fields& fields) {
    fields("item_spawn_time", item_spawn_time);
    fields("item_max", item_max);
    fields("items", items);
    fields("loot_items", loot_items);
    fields("auto_take", auto_take);
    fields("item_models", item_models);
    fields("take_sound", take_sound);
}

void ItemProvider::OnCreate() {
    SNetworkBehaviour::OnCreate();
    unique_id = Find<UniqueID>();
    if (auto_take) Require<Selectable>().onUse.Subscribe(*this, &ItemProvider::OnUse);
}

void ItemProvider::OnBegin() {
    LoadCount();
}

void ItemProvider::OnSpawn() {
    actions.RegisterRefresh(RefreshType::CustomInt, &ItemProvider::OnRefresh,
                            Tarnwire::DeliveryMode::Reliable);
    // One that was culled from the start is announced before it has begun.
    LoadCount();
}

void ItemProvider::OnDespawn() {
    actions.Clear();
}

void ItemProvider::OnActivate() {
    // Without a replicated object it is no host's, and grows nothing.
    if (NetObject()) GrowthClock::Get().Join(*this, item_progress);
}

void ItemProvider::OnDeactivate() {
    // Leave gives 0 for a provider without a tally, which would wipe the progress kept here; hence
    // the test.
    if (tally) item_progress = GrowthClock::Leave(*this);
}

void ItemProvider::GrowOne() {
    item_progress = 0;
    // A full provider stays at item_max but its clock runs on. With a spawn time of 2 hours, an
    // item taken 1.5 hours into a round is replaced after half an hour.
    SetCount(std::min(nb_item + 1, item_max));
    // The clock let go of this provider before the call, so it has to join again for the next
    // item.
    if (IsRunning()) OnActivate();
}

void ItemProvider::OnUse(PlayerCharacter& player) {
    if (!HasItem()) return;
    PlayAct(player, &PlayerCharacterAnim::take_anim, Position());
    // Held as a Ref, because the provider may be gone by the time the player is done.
    player.TriggerBusy(kTakeTime, [self = engine::Ref(*this), &player] {
        // Another player may have been quicker.
        if (!self || !self->HasItem()) return;
        self->RemoveItem();
        self->GainItem(player);
        self->PlayTakeSound();
    });
}

void ItemProvider::RemoveItem() {
    // Floored at zero, so a removal from an empty provider changes nothing.
    if (IsServer()) SetCount(std::max(nb_item - 1, 0));
}

void ItemProvider::GainItem(PlayerCharacter& player, int quantity) const {
    for (const ItemData* item : items) player.Inventory().GainItem(item, quantity);
    // Were each peer to roll, a client would be shown luck that the host takes back.
    if (!IsServer()) return;
    for (const LootData* loot : loot_items) {
        // One roll decides the whole entry: with quantity 2 and a loot quantity of 3, the player
        // gets 6 or none.
        if (loot && engine::Rng().Value() <= loot->probability) {
            player.Inventory().GainItem(loot->item, quantity * loot->quantity);
        }
    }
}

void ItemProvider::PlayTakeSound() const {
    TheAudio::SFX3D("item", take_sound, Position());
}

std::string ItemProvider::GetAmountUID() const {
    return unique_id ? unique_id->GetSubUID("amount") : "";
}

void ItemProvider::LoadCount() {
    const SaveData& world = *SaveData::Get();
    // With no saved count, nb_item keeps its initial 1, so a new provider starts with one item.
    if (world.HasCustomInt(GetAmountUID())) nb_item = world.GetCustomInt(GetAmountUID());
    ShowModels();
}

void ItemProvider::SetCount(int count) {
    // Written before the test below, so that even an unchanged count gets into the save.
    SaveData::Get()->SetCustomInt(GetAmountUID(), count);
    // Growing at the maximum, or hearing a count already held, ends here without a message.
    if (count == nb_item) return;
    nb_item = count;
    ShowModels();
    Refresh();
}

void ItemProvider::ShowModels() {
    for (int i = 0; i < std::ssize(item_models); ++i) {
        // A count of 2 shows models 0 and 1. Items beyond the number of models are held but not
        // shown.
        if (item_models[i]) item_models[i]->SetActive(i < nb_item);
    }
}

void ItemProvider::Refresh() {
    actions.Refresh(RefreshType::CustomInt, RefreshCustomInt{GetAmountUID(), nb_item});
}

void ItemProvider::OnRefresh(const RefreshCustomInt& refresh) {
    SetCount(refresh.value);
}

}  // namespace Thistlewake
