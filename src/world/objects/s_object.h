#pragma once

#include <limits>

#include "net/objects/s_network_behaviour.h"

namespace Thistlewake {

class IdData;
class SData;

/// The range of a query that has none.
inline constexpr float kAnywhere = std::numeric_limits<float>::max();

/// A world object that was made from a data asset.
class SObject : public Tarnwire::SNetworkBehaviour {
public:
    virtual const IdData* GetData() const = 0;

    /// The live objects of that asset, strictly within range.
    static int CountSceneObjects(const IdData* data, engine::Vec3 pos = {},
                                 float range = kAnywhere);
    /// Makes whatever the asset describes; a loot entry rolls its chance first. None on a client.
    static engine::SceneObject* Create(const SData* data, engine::Vec3 pos);

    /// Whether this peer is the one that makes objects.
    static bool IsHost();

protected:
    /// Names the object after its record in the save, and has the server show it to the clients.
    static void SpawnAs(engine::SceneObject& object, const std::string& uid);
};

}  // namespace Thistlewake
