#pragma once

#include <cstdint>

#include "engine/multiplayer/buffer.h"

namespace Tarnwire {

class SNetworkBehaviour;
class SNetworkObject;

/// Names a replicated object on the wire. It resolves only where that object is spawned.
struct SNetworkObjectRef {
    uint64_t net_id = 0;

    SNetworkObjectRef() = default;
    SNetworkObjectRef(const SNetworkObject* object);

    SNetworkObject* Get() const;
    void NetworkSerialize(engine::BufferSerializer& wire) { wire(net_id); }
};

/// Names a replicated component on the wire. It resolves only where its object is spawned.
struct SNetworkBehaviourRef {
    uint64_t net_id = 0;
    uint16_t behaviour_id = 0;

    SNetworkBehaviourRef() = default;
    SNetworkBehaviourRef(const SNetworkBehaviour* behaviour);

    SNetworkBehaviour* Get() const;
    /// None also when the component is not a T.
    template <class T>
    T* Get() const {
        return dynamic_cast<T*>(Get());
    }
    void NetworkSerialize(engine::BufferSerializer& wire) { wire(net_id, behaviour_id); }
};

}  // namespace Tarnwire
