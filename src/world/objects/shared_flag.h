#pragma once

#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"

namespace Thistlewake {

/// A component with one switch, such as a door's, that the server keeps the same on every client,
/// late joiners too.
class SharedFlag : public Tarnwire::SNetworkBehaviour {
protected:
    bool IsFlagSet() const { return flag; }
    /// On a client this only foresees what the server will say.
    void SetFlag(bool value);
    virtual void OnFlagChanged() = 0;

private:
    void OnSpawn() override;
    void OnDespawn() override;
    void OnAnnounce() override { SetFlag(flag); }

    Tarnwire::NetworkActionHandler actions{this};
    bool flag = false;
};

}  // namespace Thistlewake
