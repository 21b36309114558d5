#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/scene/component.h"

namespace engine {

/// Marks an object whose copies are made and removed through a PrefabInstanceHandler.
class NetworkObject : public Component {
public:
    uint64_t owner_client_id = 0;
};

/// Makes and removes the copies of one template.
class PrefabInstanceHandler {
public:
    virtual ~PrefabInstanceHandler() = default;

    virtual NetworkObject& Instantiate(uint64_t owner_client_id, Vec3 position, Quat rotation) = 0;
    virtual void Destroy(NetworkObject& object) = 0;
};

/// The instance handlers of a device, one for each template.
class PrefabHandlers {
public:
    /// The first handler of a template stays.
    void Add(const ObjectTemplate& prefab, std::unique_ptr<PrefabInstanceHandler> handler);
    void Remove(const ObjectTemplate& prefab);
    PrefabInstanceHandler* Find(const ObjectTemplate& prefab) const;

private:
    std::map<const ObjectTemplate*, std::unique_ptr<PrefabInstanceHandler>> handlers;
};

}  // namespace engine
