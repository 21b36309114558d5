/*
 * Passes each change of the shared flag on to the animator's `isMoving` parameter; a carriage
 * without an animator still keeps its flag.
 */
#include "world/creatures/carriage_move.h"

#include "engine/animation/animator.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

REGISTER_TYPE(CarriageMove);

void CarriageMove::OnCreate() {
    SNetworkBehaviour::OnCreate();
    animator = Object().FindInChildren<engine::Animator>();
}

void CarriageMove::OnFlagChanged() {
    if (animator) animator->SetBool("isMoving", IsMoving());
}

Selectable* CarriageMove::GetSelectable() const {
    return Find<Selectable>();
}

}  // namespace Thistlewake
