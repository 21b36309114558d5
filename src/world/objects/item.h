#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/data/item_data.h"
#include "net/actions/network_action_handler.h"
#include "world/objects/craftable.h"

namespace Thistlewake {

struct DroppedItemData;

/// An item that lies in the world. One made during play has a record in the save; one placed in
/// the scene leaves only a mark there, once it is gone.
class Item : public Craftable {
public:
    const ItemData* data = nullptr;
    int quantity = 1;
    float auto_collect_range = 0;  ///< Off at 0.1 or less.
    bool snap_to_ground = true;
    const engine::AudioClip* take_audio = nullptr;
    const engine::ObjectTemplate* take_fx = nullptr;

    engine::Event<> onTake;
    engine::Event<> onDestroy;

    void Describe(engine::Fields& fields) override;

    const ItemData* GetData() const override { return data; }
    /// None for an item that was placed in the scene.
    std::shared_ptr<DroppedItemData> GetSData() const;
    /// Taken, eaten or spoilt: nobody can have it any more, though its object may linger.
    bool IsGone() const { return is_gone; }

    /// On each peer, once the item is in someone's inventory.
    void TakeItem();
    void RemoveItem();
    void SpoilItem();
    /// An animal eats one.
    void EatItem();

    struct Footing {
        bool is_grounded = false;
        float dist = 0;  ///< Down to the ground; below zero when that is above the item.
    };
    Footing DetectGrounded() const;

    /// Drops an item and records it in the save. None on a client.
    static Item* Create(const ItemData* data, engine::Vec3 pos, int quantity = 1);
    static Item* Create(const ItemData* data, engine::Vec3 pos, int quantity, float durability,
                        const std::string& uid);
    /// Makes the item of a saved record again; none unless the record is of this scene.
    static Item* Spawn(const std::string& uid, engine::SceneObject* parent = nullptr);

    static const engine::LiveList<Item>& GetAll();
    static std::vector<Item*> GetAllOf(const ItemData* data);
    static Item* GetByUID(const std::string& uid);
    static Item* GetNearest(engine::Vec3 pos, float range = 999);
    static int CountInRange(engine::Vec3 pos, float range);
    static int CountInRange(const ItemData* data, engine::Vec3 pos, float range);

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnActivate() override;
    void OnReady() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnEnd() override;
    void OnAnnounce() override;
    void OnUse(PlayerCharacter& character);

    engine::Routine WaitForCollector();
    void AwaitVerdict();

    Tarnwire::NetworkActionHandler actions{this};
    engine::RoutineHandle collecting;
    bool is_gone = false;
    /// A take this client foresaw, and what it removed from the world, until the host decides.
    bool awaits_verdict = false;
    std::shared_ptr<DroppedItemData> taken_record;
};

}  // namespace Thistlewake
