#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "net/objects/s_network_object.h"

namespace Tarnwire {

class NetworkActionHandler;

/// The base of every replicated component. It belongs to the SNetworkObject on its own scene
/// object or the nearest parent, and is bound to it before any OnCreate runs.
class SNetworkBehaviour : public engine::Component {
public:
    /// The id of a component on a child that was switched off at creation: no message reaches it.
    static constexpr uint16_t kNoId = UINT16_MAX;

    SNetworkObject* NetObject() const { return nobj; }
    uint16_t BehaviourId() const { return behaviour_id; }
    void SetBehaviourId(uint16_t id) { behaviour_id = id; }

    uint64_t NetworkId() const { return nobj ? nobj->NetworkId() : 0; }
    uint64_t OwnerId() const { return nobj ? nobj->OwnerId() : 0; }
    bool IsServer() const { return nobj && nobj->IsServer(); }
    bool IsClient() const { return nobj && nobj->IsClient(); }
    bool IsOwner() const { return nobj && nobj->IsOwner(); }
    bool IsSpawned() const { return nobj && nobj->IsSpawned(); }
    bool IsReady() const { return nobj && nobj->IsReady(); }

    /// This component as a T, or none.
    template <class T>
    T* Get() {
        return dynamic_cast<T*>(this);
    }

protected:
    SNetworkBehaviour() = default;

    void OnAttach() override;
    void OnCreate() override;
    /// The object has become known on this peer. Culling spawns and despawns it again and again.
    virtual void OnSpawn() {}
    virtual void OnDespawn() {}
    /// Once, when the network is ready. For an object made at run time it comes after OnSpawn.
    virtual void OnReady() {}
    /// Server: the object's spawn has just left for some clients, late joiners among them. What is
    /// sent reliably from here reaches each of them right after its own OnSpawn.
    virtual void OnAnnounce() {}

    engine::Ref<SNetworkObject> nobj;

private:
    friend class NetworkActionHandler;
    friend class SNetworkObject;

    uint16_t behaviour_id = 0;
    NetworkActionHandler* action_handler = nullptr;
};

}  // namespace Tarnwire
