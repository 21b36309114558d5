/*
 * Binds a replicated component to the SNetworkObject above it when it is attached, and logs an
 * error at creation if there was none.
 */
#include "net/objects/s_network_behaviour.h"

namespace Tarnwire {

void SNetworkBehaviour::OnAttach() {
    nobj = Object().FindInParents<SNetworkObject>();
    if (!nobj) return;
    // AddBehaviour replaces this with a real id unless the component sits on a switched-off child.
    behaviour_id = kNoId;
    nobj->AddBehaviour(*this);
}

void SNetworkBehaviour::OnCreate() {
    if (nobj) return;
    engine::LogError(
        "{} should have a SNetworkObject component if a script inherits from SNetworkBehaviour",
        Object().name);
}

}  // namespace Tarnwire
