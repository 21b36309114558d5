#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/save/inventory_data.h"
#include "engine/base/math.h"
#include "engine/multiplayer/buffer.h"
#include "net/objects/network_refs.h"

// The records that carry a player's acts and state between peers.
namespace Thistlewake {

class CraftData;
class MAction;
class PlayerCharacter;
class SAction;
class Selectable;

using InventoryPtr = std::shared_ptr<InventoryData>;

/// Whether a point or direction from a peer is finite, and small enough to compute with.
bool IsSane(engine::Vec3 vector);
/// Whether a number from a peer names a place where something can be equipped.
bool IsEquipSlot(EquipSlot slot);

/// Names a slot on the wire.
struct SlotAddress {
    InventoryType type = InventoryType::None;
    std::string uid;
    int slot = 0;

    SlotAddress() = default;
    SlotAddress(const InventorySlot& islot);

    /// The slot on this peer. It has no inventory when there is no such slot, or when the
    /// inventory is neither `actor`'s own nor a container within its reach.
    InventorySlot GetInventorySlot(const PlayerCharacter& actor) const;
    void NetworkSerialize(engine::BufferSerializer& wire) { wire(type, uid, slot); }
};

struct NetworkActionSelectData {
    Tarnwire::SNetworkBehaviourRef selectable;
    engine::Vec3 pos;

    NetworkActionSelectData() = default;
    NetworkActionSelectData(const Selectable& select, engine::Vec3 pos);

    Selectable* GetSelectable() const;
    void NetworkSerialize(engine::BufferSerializer& wire) { wire(selectable, pos); }
};

/// An action on an object or on a slot, by its index in the list of that object or slot's item.
struct NetworkActionSActionData {
    int action = 0;
    Tarnwire::SNetworkBehaviourRef selectable;
    SlotAddress slot;

    NetworkActionSActionData() = default;
    NetworkActionSActionData(const SAction& saction, const Selectable& target);
    NetworkActionSActionData(const SAction& saction, const InventorySlot& islot);

    Selectable* GetSelectable() const;
    InventorySlot GetInventorySlot(const PlayerCharacter& actor) const {
        return slot.GetInventorySlot(actor);
    }
    const ItemData* GetItem(const PlayerCharacter& actor) const {
        return GetInventorySlot(actor).GetItem();
    }
    void NetworkSerialize(engine::BufferSerializer& wire) { wire(selectable, slot, action); }
};

/// A merge action of the first slot's item, on an object or on the second slot.
struct NetworkActionMActionData {
    int action = 0;
    Tarnwire::SNetworkBehaviourRef selectable;
    SlotAddress slot1;
    SlotAddress slot2;

    NetworkActionMActionData() = default;
    NetworkActionMActionData(const SAction& saction, const InventorySlot& islot,
                             const Selectable& target);
    NetworkActionMActionData(const SAction& saction, const InventorySlot& islot1,
                             const InventorySlot& islot2);

    Selectable* GetSelectable() const;
    InventorySlot GetInventorySlot1(const PlayerCharacter& actor) const {
        return slot1.GetInventorySlot(actor);
    }
    InventorySlot GetInventorySlot2(const PlayerCharacter& actor) const {
        return slot2.GetInventorySlot(actor);
    }
    const ItemData* GetItem1(const PlayerCharacter& actor) const {
        return GetInventorySlot1(actor).GetItem();
    }
    const ItemData* GetItem2(const PlayerCharacter& actor) const {
        return GetInventorySlot2(actor).GetItem();
    }
    void NetworkSerialize(engine::BufferSerializer& wire) {
        wire(action, selectable, slot1, slot2);
    }
};

struct NetworkActionCraftData {
    std::string craft_id;
    bool pay_cost = false;
    engine::Vec3 pos;
    engine::Vec3 rot;  ///< Euler angles.

    const CraftData* GetData() const;
    void NetworkSerialize(engine::BufferSerializer& wire) { wire(craft_id, pay_cost, pos, rot); }
};

struct NetworkActionInventoryData {
    SlotAddress slot;
    int quantity = 1;  ///< When equipping or unequipping, the equip slot.
    engine::Vec3 pos;

    InventorySlot GetInventorySlot(const PlayerCharacter& actor) const {
        return slot.GetInventorySlot(actor);
    }
    void NetworkSerialize(engine::BufferSerializer& wire) { wire(slot, quantity, pos); }
};

struct NetworkActionInventoryMoveData {
    SlotAddress slot1;
    SlotAddress slot2;

    InventorySlot GetInventorySlot1(const PlayerCharacter& actor) const {
        return slot1.GetInventorySlot(actor);
    }
    InventorySlot GetInventorySlot2(const PlayerCharacter& actor) const {
        return slot2.GetInventorySlot(actor);
    }
    void NetworkSerialize(engine::BufferSerializer& wire) { wire(slot1, slot2); }
};

/// What the owner of an avatar tells the other peers, many times a second.
struct PlayerCharacterState {
    uint64_t timing = 0;  ///< Counts the sends, so that a late one is known.
    engine::Vec3 position;
    engine::Vec3 move;
    engine::Vec3 facing;
    engine::Vec3 controls_move;
    engine::Vec3 controls_freelook;
    engine::Vec3 cam_dir = engine::Vec3::Forward();
    engine::Vec3 cam_pos;
    bool cam_freelook = false;

    bool IsValid() const;
    void NetworkSerialize(engine::BufferSerializer& wire) {
        wire(timing, position, move, facing, controls_move, controls_freelook, cam_dir, cam_pos,
             cam_freelook);
    }
};

}  // namespace Thistlewake
