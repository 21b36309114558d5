#pragma once

#include "engine/base/math.h"
#include "world/actions/s_action.h"

namespace engine {
class ObjectTemplate;
}

// The magic of the rare items. None of them is used up.
namespace Thistlewake {

class PlayerChoiceData;

/// Gives the player another character's shape for a while.
class ActionDruid : public SAction {
public:
    const PlayerChoiceData* transformData = nullptr;
    float transformDuration = 10;  ///< Seconds.

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

/// Every peer makes its own copy of the template beside the player, for a while.
class ActionSummon : public SAction {
public:
    const engine::ObjectTemplate* templateToSummon = nullptr;
    engine::Vec3 offset;
    float durationBeforeDestroy = 5;  ///< Seconds.

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

class ActionTeleporter : public SAction {
public:
    engine::Vec3 teleportDestination;
    /// `teleportDestination` is then measured from the scene's player spawn, where players arrive.
    bool from_spawn = false;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

}  // namespace Thistlewake
