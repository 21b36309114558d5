/*
 * Runs one path for both sides: the server's SetFlag sends the value, and the clients' handler
 * feeds it to their own SetFlag.
 */
#include "world/objects/shared_flag.h"

#include <utility>

#include "core/action_types.h"

namespace Thistlewake {

void SharedFlag::OnSpawn() {
    actions.RegisterInt(
        RefreshType::RefreshObject, [this](int value) { SetFlag(value != 0); },
        engine::DeliveryMode::Reliable, Tarnwire::NetworkActionTarget::Clients);
}

void SharedFlag::OnDespawn() {
    actions.Clear();
}

void SharedFlag::SetFlag(bool value) {
    // Sent even when nothing changed, since OnAnnounce relies on this to repeat the current value.
    if (IsServer()) actions.Trigger(RefreshType::RefreshObject, value ? 1 : 0);
    // The new value is stored before OnFlagChanged runs, which happens only on a real change.
    if (std::exchange(flag, value) != value) OnFlagChanged();
}

}  // namespace Thistlewake
