#pragma once

#include "world/actions/s_action.h"

namespace engine {
class Sprite;
}

// These open a panel, on the reader's own device.
namespace Thistlewake {

/// Shows the item's description.
class ActionRead : public SAction {
public:
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

class ActionReadImage : public SAction {
public:
    const engine::Sprite* image = nullptr;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

/// Shows the item's description in the panel for its equipment slot, if that has one.
class ActionReadEquip : public SAction {
public:
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

}  // namespace Thistlewake
