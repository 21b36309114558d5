#pragma once

#include "core/save/inventory_data.h"
#include "engine/scene/component.h"

namespace Thistlewake {

/// All that the rules of the game ask of this device's interface. The interface's root derives
/// from it and enters itself at creation: `engine::Instance<PlayerHud>() = this`.
class PlayerHud : public engine::Component {
public:
    /// None in a scene without an interface.
    static PlayerHud* Get() { return engine::Instance<PlayerHud>(); }

    /// The pause or the game-over panel: the avatar takes no orders.
    virtual bool IsFullPanelOpened() const = 0;
    /// Those, a storage or a text: the pointer does not reach the world.
    virtual bool IsBlockingPanelOpened() const = 0;
    /// The gamepad's buttons belong to a panel or an action menu.
    virtual bool IsPanelFocus() const = 0;

    /// The item slot that the player has picked; without an inventory when there is none.
    virtual InventorySlot GetSelectedInventorySlot() const = 0;
    virtual void CancelSelection() = 0;

    /// Makes a circle over any player's avatar that fills in `duration` and then removes itself.
    virtual engine::SceneObject* ShowProgress(engine::SceneObject& avatar, float duration) = 0;
};

}  // namespace Thistlewake
