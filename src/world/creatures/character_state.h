#pragma once

#include <cstdint>

#include "engine/base/math.h"
#include "engine/multiplayer/buffer.h"

namespace Thistlewake {

/// Where the server has a creature, and how it moves.
struct CharacterState {
    uint64_t timing = 0;  ///< Counts the sends, so that a late one is known.
    engine::Vec3 position;
    engine::Vec3 move;
    engine::Vec3 facing;

    /// Whether the clients need a newer record than this one.
    bool ShouldUpdate(engine::Vec3 new_pos, engine::Vec3 new_facing) const;
    void NetworkSerialize(engine::BufferSerializer& wire) { wire(timing, position, move, facing); }
};

}  // namespace Thistlewake
