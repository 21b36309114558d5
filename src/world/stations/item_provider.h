#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"
#include "world/stations/growth_clock.h"

namespace engine {
class AudioClip;
}

namespace Thistlewake {

class ItemData;
class LootData;
class PlayerCharacter;
class UniqueID;
template <class T>
struct RefreshCustom;

/// Grows items over game hours and hands them out: a berry bush, a barrel, a fishing spot.
/// The server keeps the count and tells the clients, so that all see the same berries. While it
/// is on, the scene's `GrowthClock` counts its hours.
class ItemProvider : public Tarnwire::SNetworkBehaviour {
public:
    float item_spawn_time = 2;
    int item_max = 3;
    std::vector<const ItemData*> items;
    std::vector<const LootData*> loot_items;
    bool auto_take = true;  ///< Using the object takes from it.
    /// One more is shown for each item that it holds.
    std::vector<engine::Ref<engine::SceneObject>> item_models;
    const engine::AudioClip* take_sound = nullptr;

    void Describe(engine::Fields& fields) override;

    void OnUse(PlayerCharacter& player);
    /// On a client the count falls when the server says so.
    void RemoveItem();
    void GainItem(PlayerCharacter& player, int quantity = 1) const;
    void PlayTakeSound() const;

    bool HasItem() const { return nb_item > 0; }
    int GetNbItem() const { return nb_item; }
    std::string GetAmountUID() const;

private:
    friend class GrowthClock;

    void OnCreate() override;
    void OnBegin() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnAnnounce() override { Refresh(); }
    void OnActivate() override;
    void OnDeactivate() override;

    /// Its next item is due.
    void GrowOne();

    void LoadCount();
    void SetCount(int count);
    void ShowModels();
    void Refresh();
    void OnRefresh(const RefreshCustom<int>& refresh);

    Tarnwire::NetworkActionHandler actions{this};
    engine::Ref<UniqueID> unique_id;
    int nb_item = 1;
    float item_progress = 0;  ///< Toward the next item, while it is off.
    std::shared_ptr<GrowthClock::Tally> tally;
    std::uint64_t growth_ticket = 0;
};

}  // namespace Thistlewake
