/*
 * Turns live objects and components into plain ids that can travel, and looks those ids up again
 * in the present scene's spawner on each Get, so the answer can change as objects spawn and
 * despawn.
 */
#include "net/objects/network_refs.h"

#include "net/objects/network_spawner.h"
#include "net/objects/s_network_behaviour.h"

namespace Tarnwire {

// No object is written as id 0, the same value a default-made reference holds.
SNetworkObjectRef::SNetworkObjectRef(const SNetworkObject* object)
    : net_id(object ? object->NetworkId() : 0) {}

SNetworkObject* SNetworkObjectRef::Get() const {
    const NetworkSpawner* spawner = NetworkSpawner::Get();
    return spawner ? spawner->GetSpawnedObject(net_id) : nullptr;
}

SNetworkBehaviourRef::SNetworkBehaviourRef(const SNetworkBehaviour* behaviour)
    : net_id(behaviour ? behaviour->NetworkId() : 0),
      behaviour_id(behaviour ? behaviour->BehaviourId() : 0) {}

SNetworkBehaviour* SNetworkBehaviourRef::Get() const {
    const NetworkSpawner* spawner = NetworkSpawner::Get();
    return spawner ? spawner->GetSpawnedBehaviour(net_id, behaviour_id) : nullptr;
}

}  // namespace Tarnwire
