/*
 * Hosts on the configured game port when the component is created, unless a network is already
 * active.
 */
#include "frontend/network/network_test.h"

#include "net/the_network.h"

namespace Thistlewake {

REGISTER_TYPE(NetworkTest);

void NetworkTest::OnCreate() {
    Tarnwire::TheNetwork* network = Tarnwire::TheNetwork::Get();
    if (network && !network->IsActive()) network->HostGame("Player", network->data->game_port);
}

}  // namespace Thistlewake
