#pragma once

#include <cstdint>
#include <vector>

#include "engine/multiplayer/buffer.h"
#include "net/vector_data.h"

namespace Tarnwire {

class SNetworkObject;

struct NetSpawnData {
    uint64_t network_id = 0;
    uint64_t prefab_id = 0;
    uint64_t owner = 0;
    Vector3Data pos;
    QuaternionData rot;
    std::vector<uint8_t> extra;

    NetSpawnData() = default;
    /// The object as it stands now.
    explicit NetSpawnData(const SNetworkObject& object);

    void NetworkSerialize(engine::BufferSerializer& wire) {
        wire(network_id, prefab_id, owner, pos, rot, extra);
    }
};

struct NetDespawnData {
    uint64_t network_id = 0;
    bool destroy = false;  ///< otherwise the client holds the object for a later spawn

    void NetworkSerialize(engine::BufferSerializer& wire) { wire(network_id, destroy); }
};

/// The body of "spawn".
struct NetSpawnList {
    std::vector<NetSpawnData> data;

    void NetworkSerialize(engine::BufferSerializer& wire) { wire(data); }
};

/// The body of "despawn".
struct NetDespawnList {
    std::vector<NetDespawnData> data;

    void NetworkSerialize(engine::BufferSerializer& wire) { wire(data); }
};

/// One batch of a newly ready client's catch-up.
struct SpawnQueueItem {
    uint64_t client_id = 0;
    std::vector<NetSpawnData> list;
};

}  // namespace Tarnwire
