/*
 * Decides who may ask for an action and whether this device sends it to the server, to the clients
 * or nowhere.
 */
#include "net/actions/network_action.h"

#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"
#include "net/the_network.h"

namespace Tarnwire {

bool NetworkAction::HasAuthority(const SNetworkBehaviour* component, uint64_t sender) {
    // With no component, only the server passes.
    return sender == kServerId || (component && sender == component->OwnerId());
}

bool NetworkAction::IsServer() {
    return engine::NetworkManager::Get().IsServer();
}

// IsServer rules out one branch: a server sends nothing for the target Server, a client nothing
// for Clients.
void NetworkAction::Send(const NetworkActionHandler& handler, const PayloadWriter& payload) const {
    if (ShouldSendServer()) {
        handler.SendActionServer(type, payload, delivery);
    } else if (ShouldSendClients()) {
        handler.SendActionClients(type, payload, delivery);
    }
}

}  // namespace Tarnwire
