#pragma once

#include "engine/assets/field_type.h"

// These values are stored in saves and travel between peers: never renumber them.
namespace Thistlewake {

enum class ItemType {
    Basic = 0,
    Consumable = 10,
    Equipment = 20,
    Hole = 30,
};
ENGINE_ENUM(ItemType, Basic, Consumable, Equipment, Hole)

/// What wears a thing out: each use, game hours in use, or game hours anywhere.
enum class DurabilityType {
    None = 0,
    UsageCount = 5,
    UsageTime = 8,
    Spoilage = 10,
};
ENGINE_ENUM(DurabilityType, None, UsageCount, UsageTime, Spoilage)

/// Whether a kind of thing with this full durability ever wears out.
constexpr bool WearsOut(DurabilityType type, float durability) {
    return type != DurabilityType::None && durability >= 0.1f;
}

enum class WeaponType {
    None = 0,
    WeaponMelee = 10,
    WeaponRanged = 20,
};
ENGINE_ENUM(WeaponType, None, WeaponMelee, WeaponRanged)

enum class EquipSide {
    Default = 0,
    Right = 2,
    Left = 4,
    Two = 6,
};
ENGINE_ENUM(EquipSide, Default, Right, Left, Two)

enum class RepairValueType {
    Constant = 0,
    Percent = 1,
};
ENGINE_ENUM(RepairValueType, Constant, Percent)

/// A "hole" is a socket in the piece of equipment that it is named after.
enum class EquipSlot {
    None = 0,
    Hand = 10,
    Head = 20,
    Body = 30,
    Feet = 40,
    Backpack = 50,
    Accessory = 60,
    Shield = 70,
    Pants = 80,
    GemRed = 111,
    GemGreen = 112,
    GemYellow = 113,
    GemBlue = 114,
    HoleHand5 = 115,
    HoleHand6 = 116,
    HoleHead1 = 121,
    HoleHead2 = 122,
    HoleHead3 = 123,
    HoleHead4 = 124,
    HoleHead5 = 125,
    HoleHead6 = 126,
    HoleShield1 = 131,
    HoleShield2 = 132,
    HoleShield3 = 133,
    HoleShield4 = 134,
    HoleShield5 = 135,
    HoleShield6 = 136,
    HoleFeet1 = 141,
    HoleFeet2 = 142,
    HoleFeet3 = 143,
    HoleFeet4 = 144,
    HoleFeet5 = 145,
    HoleFeet6 = 146,
    HoleBody1 = 151,
    HoleBody2 = 152,
    HoleBody3 = 153,
    HoleBody4 = 154,
    HoleBody5 = 155,
    HoleBody6 = 156,
    HoleBackpack1 = 161,
    HoleBackpack2 = 162,
    HoleBackpack3 = 163,
    HoleBackpack4 = 164,
    HoleBackpack5 = 165,
    HoleBackpack6 = 166,
};
ENGINE_ENUM(EquipSlot, None, Hand, Head, Body, Feet, Backpack, Accessory, Shield, Pants, GemRed,
            GemGreen, GemYellow, GemBlue, HoleHand5, HoleHand6, HoleHead1, HoleHead2, HoleHead3,
            HoleHead4, HoleHead5, HoleHead6, HoleShield1, HoleShield2, HoleShield3, HoleShield4,
            HoleShield5, HoleShield6, HoleFeet1, HoleFeet2, HoleFeet3, HoleFeet4, HoleFeet5,
            HoleFeet6, HoleBody1, HoleBody2, HoleBody3, HoleBody4, HoleBody5, HoleBody6,
            HoleBackpack1, HoleBackpack2, HoleBackpack3, HoleBackpack4, HoleBackpack5,
            HoleBackpack6)

}  // namespace Thistlewake
