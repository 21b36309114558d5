#pragma once

#include "engine/multiplayer/prefab_handlers.h"
#include "engine/scene/scene.h"

namespace Tarnwire {

/// Makes and removes plain copies of a template that carries the engine's own NetworkObject.
class NetworkPrefabHandler : public engine::PrefabInstanceHandler {
public:
    explicit NetworkPrefabHandler(const engine::ObjectTemplate& prefab) : prefab(prefab) {}

    engine::NetworkObject& Instantiate(uint64_t owner_client_id, engine::Vec3 position,
                                       engine::Quat rotation) override {
        auto& object =
            engine::Instantiate(prefab, position, rotation).Require<engine::NetworkObject>();
        object.owner_client_id = owner_client_id;
        return object;
    }
    void Destroy(engine::NetworkObject& object) override { object.Object().Destroy(); }

private:
    const engine::ObjectTemplate& prefab;
};

}  // namespace Tarnwire
