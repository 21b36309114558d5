#pragma once

#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace Tarnwire {

/// A place where players may appear. The one with the empty id is a scene's default.
class PlayerSpawn : public engine::Component {
public:
    std::string id;
    float radius = 1;

    void Describe(engine::Fields& fields) override;
    /// A point within `radius`, at the spawn point's own height.
    engine::Vec3 GetRandomPosition() const;

    static PlayerSpawn* Get(std::string_view id);

private:
    void OnAttach() override;
};

}  // namespace Tarnwire
