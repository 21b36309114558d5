#pragma once

#include <string>

#include "engine/scene/component.h"

namespace Thistlewake {

class PlayerCharacter;

/// A trigger volume that tells who comes and goes. It keeps the bounds that it was created with.
class Zone : public engine::Component {
public:
    // With none for whatever is not a player.
    engine::Event<PlayerCharacter*> onEnter, onExit;

    void OnEnter(PlayerCharacter* player) { onEnter.Raise(player); }
    void OnExit(PlayerCharacter* player) { onExit.Raise(player); }

    engine::Vec3 PickRandomPosition() const;
    /// A point on a face is outside.
    bool IsInside(engine::Vec3 pos) const;
    bool IsInsideXZ(engine::Vec3 pos) const;
    const std::string& GetUID() const;

    static Zone* Get(const std::string& uid);
    static Zone* GetNearest(engine::Vec3 pos, float range = 999) {
        return GetAll().Nearest(pos, range);
    }
    static const engine::LiveList<Zone>& GetAll() { return engine::Live<Zone>(); }

private:
    void OnCreate() override;
    void OnOverlapEnter(engine::Collider& other) override;
    void OnOverlapExit(engine::Collider& other) override;

    engine::Bounds bounds;
};

}  // namespace Thistlewake
