/*
 * Looks up the sibling Selectable once, at creation, and hands it out from then on.
 */
#include "world/objects/attack_target.h"

#include "world/objects/selectable.h"

namespace Thistlewake {

void AttackTarget::OnCreate() {
    SNetworkBehaviour::OnCreate();
    select = Find<Selectable>();
}

Selectable* AttackTarget::GetSelectable() const {
    return select;
}

}  // namespace Thistlewake
