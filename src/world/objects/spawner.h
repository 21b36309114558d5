#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace Thistlewake {

class CraftData;
class UniqueID;

/// Makes things around itself as game time passes, as a den does wolves. It acts on the server.
class Spawner : public engine::Component {
public:
    float spawn_interval = 8;  ///< Game hours.
    float spawn_radius = 10;
    int spawn_max = 1;  ///< It rests while there are this many within `spawn_max_radius`.
    float spawn_max_radius = 10;
    engine::LayerMask valid_floor_layer = engine::LayerMask::Of(9);
    std::vector<const CraftData*> spawn_data;

    void Describe(engine::Fields& fields) override;

    void SpawnIfNotMax();
    /// One of `spawn_data`, unless the spot that it draws has no valid floor.
    void Spawn();
    bool IsFull() const { return CountObjectsInRange() >= spawn_max; }
    int CountObjectsInRange() const;
    std::string GetTimerUID() const;

private:
    void OnCreate() override;
    void OnFrame() override;

    engine::Ref<UniqueID> unique_id;
    float spawn_timer = 0;
};

}  // namespace Thistlewake
