/*
 * Sorts a data asset by its runtime type and hands the work to the class that makes or counts that
 * kind of object: craft data first, then spawn data, then, for creation, loot. The last step of
 * making an object, giving it its save uid and spawning it on the network, is shared here too.
 */
#include "world/objects/s_object.h"

#include "core/data/loot_data.h"
#include "core/save/unique_id.h"
#include "engine/multiplayer/network_manager.h"
#include "world/objects/item.h"
#include "world/objects/spawnable.h"

namespace Thistlewake {

int SObject::CountSceneObjects(const IdData* data, engine::Vec3 pos, float range) {
    if (const auto* craft = dynamic_cast<const CraftData*>(data)) {
        return Craftable::CountSceneObjects(craft, pos, range);
    }
    const auto* spawn = dynamic_cast<const SpawnData*>(data);
    // Null, or an asset of another kind, counts as 0.
    return spawn ? Spawnable::CountInRange(spawn, pos, range) : 0;
}

engine::SceneObject* SObject::Create(const SData* data, engine::Vec3 pos) {
    if (const auto* craft = dynamic_cast<const CraftData*>(data)) {
        return Craftable::Create(craft, pos);
    }
    if (const auto* spawn = dynamic_cast<const SpawnData*>(data)) {
        return Spawnable::Create(spawn, pos);
    }
    const auto* loot = dynamic_cast<const LootData*>(data);
    // With a probability of 0.25, a draw of 0.25 still yields the item and a draw of 0.3 yields
    // nothing.
    if (!loot || engine::Rng().Value() > loot->probability) return nullptr;
    const Item* item = Item::Create(loot->item, pos, loot->quantity);
    return item ? &item->Object() : nullptr;
}

bool SObject::IsHost() {
    return engine::NetworkManager::Get().IsServer();
}

// The uid is set before Spawn, so that whatever runs on spawning can already read it. An object
// that lacks either component skips that part.
void SObject::SpawnAs(engine::SceneObject& object, const std::string& uid) {
    if (auto* unique_id = object.Find<UniqueID>()) {
        unique_id->was_created = true;
        unique_id->SetUID(uid);
    }
    if (auto* net_object = object.Find<Tarnwire::SNetworkObject>()) {
        net_object->SetExtraData(uid);
        net_object->Spawn();
    }
}

}  // namespace Thistlewake
