#pragma once

#include "world/objects/shared_flag.h"

namespace engine {
class Animator;
}

namespace Thistlewake {

class Selectable;

/// Marks a carriage that `ActionCarriageMove` can drive, and shows every peer whether it rolls.
class CarriageMove : public SharedFlag {
public:
    bool IsMoving() const { return IsFlagSet(); }
    void SetMoving(bool isMoving) { SetFlag(isMoving); }
    Selectable* GetSelectable() const;

private:
    void OnCreate() override;
    void OnFlagChanged() override;

    engine::Ref<engine::Animator> animator;
};

}  // namespace Thistlewake
