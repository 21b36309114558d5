#pragma once

// These values are stored in saves and travel between peers: never renumber them.
namespace Thistlewake {

enum class ItemType {
    Basic = 0,
    Consumable = 10,
    Equipment = 20,
    Hole = 30,
};

/// What wears a thing out: each use, game hours in use, or game hours anywhere.
enum class DurabilityType {
    None = 0,
    UsageCount = 5,
    UsageTime = 8,
    Spoilage = 10,
};

enum class WeaponType {
    None = 0,
    WeaponMelee = 10,
    WeaponRanged = 20,
};

enum class EquipSide {
    Default = 0,
    Right = 2,
    Left = 4,
    Two = 6,
};

enum class RepairValueType {
    Constant = 0,
    Percent = 1,
};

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

}  // namespace Thistlewake
