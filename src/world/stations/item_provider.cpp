#include "world/stations/item_provider.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/action_types.h"
#include "core/data/item_data.h"
#include "core/data/loot_data.h"
#include "core/save/refresh_records.h"
#include "core/save/save_data.h"
#include "core/save/unique_id.h"
#include "core/scene/the_audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/multiplayer/network_manager.h"
#include "player/avatar/player_character_anim.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "world/actions/act.h"
#include "world/objects/game_timer.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

constexpr float kTakeTime = 0.5f;
/// Called-off wake-up calls are dropped once there are this many more than there are set ones.
constexpr std::size_t kSpareAlarms = 64;

}  // namespace

/// The game hours that this peer has counted while it was the host, and the providers that sleep
/// until an item of theirs is due, soonest first.
class GrowthClock final : public engine::System {
public:
    double Hours() const { return hours; }

    /// Wakes the provider in the first frame whose hours go past `due`, unless it is set again or
    /// called off first.
    void Set(ItemProvider& provider, double due) {
        if (!std::exchange(provider.alarm_set, true)) ++set;
        alarms.push_back({due, ++provider.alarm, provider});
        std::ranges::push_heap(alarms, Later);
        if (alarms.size() > 2 * set + kSpareAlarms) DropCalledOff();
    }
    void CallOff(ItemProvider& provider) {
        ++provider.alarm;
        if (std::exchange(provider.alarm_set, false)) --set;
    }

private:
    struct Alarm {
        double due;
        std::uint32_t number;
        engine::Ref<ItemProvider> provider;

        bool IsSet() const { return provider && provider->alarm == number; }
    };

    static bool Later(const Alarm& a, const Alarm& b) { return a.due > b.due; }

    /// Before the frame's walk, so that those woken grow in it.
    void OnPhysicsDone() override {
        if (!engine::NetworkManager::Get().IsServer()) return;
        hours += FrameGameHours();
        while (!alarms.empty() && hours > alarms.front().due) {
            std::ranges::pop_heap(alarms, Later);
            const Alarm alarm = std::move(alarms.back());
            alarms.pop_back();
            if (!alarm.IsSet()) continue;
            CallOff(*alarm.provider);
            alarm.provider->SetFrameCalls(true);
        }
    }

    void DropCalledOff() {
        std::erase_if(alarms, [](const Alarm& alarm) { return !alarm.IsSet(); });
        std::ranges::make_heap(alarms, Later);
    }

    double hours = 0;
    std::vector<Alarm> alarms;  ///< A heap, with the soonest in front.
    std::size_t set = 0;        ///< The providers whose alarm is set.
};

namespace {

GrowthClock& TheGrowthClock() {
    return engine::Local<GrowthClock>();
}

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
    growth_start = TheGrowthClock().Hours() - item_progress;
    SetFrameCalls(false);
    TheGrowthClock().Set(*this, growth_start + item_spawn_time);
}

// Only when the clock has woken it.
void ItemProvider::OnFrame() {
    SetFrameCalls(false);
    // Without a replicated object it is no host's, and grows nothing.
    if (!IsServer()) return;
    const double now = TheGrowthClock().Hours();
    if (now > growth_start + item_spawn_time) {
        growth_start = now;
        SetCount(std::min(nb_item + 1, item_max));
    }
    TheGrowthClock().Set(*this, growth_start + item_spawn_time);
}

void ItemProvider::OnDeactivate() {
    item_progress = TheGrowthClock().Hours() - growth_start;
    TheGrowthClock().CallOff(*this);
}

void ItemProvider::OnUse(PlayerCharacter& player) {
    if (!HasItem()) return;
    PlayAct(player, &PlayerCharacterAnim::take_anim, Position());
    player.TriggerBusy(kTakeTime, [self = engine::Ref(*this), &player] {
        // Another player may have been quicker.
        if (!self || !self->HasItem()) return;
        self->RemoveItem();
        self->GainItem(player);
        self->PlayTakeSound();
    });
}

void ItemProvider::RemoveItem() {
    if (IsServer()) SetCount(std::max(nb_item - 1, 0));
}

void ItemProvider::GainItem(PlayerCharacter& player, int quantity) const {
    for (const ItemData* item : items) player.Inventory().GainItem(item, quantity);
    // Were each peer to roll, a client would be shown luck that the host takes back.
    if (!IsServer()) return;
    for (const LootData* loot : loot_items) {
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
    if (world.HasCustomInt(GetAmountUID())) nb_item = world.GetCustomInt(GetAmountUID());
    ShowModels();
}

void ItemProvider::SetCount(int count) {
    SaveData::Get()->SetCustomInt(GetAmountUID(), count);
    if (count == nb_item) return;
    nb_item = count;
    ShowModels();
    Refresh();
}

void ItemProvider::ShowModels() {
    for (int i = 0; i < std::ssize(item_models); ++i) {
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
