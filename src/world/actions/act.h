#pragma once

#include <memory>
#include <string>

#include "core/save/inventory_data.h"
#include "engine/base/math.h"

namespace Thistlewake {

class PlayerCharacter;
class PlayerCharacterAnim;

/// One of the avatar's animation names: `&PlayerCharacterAnim::take_anim`.
using AnimName = std::string PlayerCharacterAnim::*;

/// Turns the avatar toward `face_at` and plays that animation, if it has any.
void PlayAct(PlayerCharacter& character, AnimName anim, engine::Vec3 face_at, float duration = 0);

/// Takes that many out of the slot, and has the server tell the clients.
void Spend(PlayerCharacter& character, const InventorySlot& slot, int quantity = 1);

/// Names an item in a slot across the time that an act takes, in which the inventory may be
/// replaced by a refresh and the item moved away.
class HeldItem {
public:
    explicit HeldItem(const InventorySlot& slot);

    /// The slot as it is now; without an inventory once it holds something else.
    InventorySlot Find() const;

private:
    std::string inventory_uid;
    int slot;
    const ItemData* item;
};

}  // namespace Thistlewake
