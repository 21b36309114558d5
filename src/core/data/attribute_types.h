/*
 * Names the attributes of a player and the bonuses that act on them, each with a fixed number and
 * a list for the engine's enum support. The gaps between the numbers leave room for new entries
 * beside related ones.
 */
#pragma once

#include "engine/assets/field_type.h"

// These values are stored in saves and travel between peers: never renumber them.
namespace Thistlewake {

enum class AttributeType {
    None = 0,
    Health = 2,
    Energy = 3,
    Happiness = 4,
    Hunger = 6,
    Thirst = 8,
    Heat = 10,
    Attribute5 = 50,
    Attribute6 = 60,
    Attribute7 = 70,
    Attribute8 = 80,
    Attribute9 = 90,
};
// Repeats the enumerators by hand, so a new one has to be added here as well as above.
ENGINE_ENUM(AttributeType, None, Health, Energy, Happiness, Hunger, Thirst, Heat, Attribute5,
            Attribute6, Attribute7, Attribute8, Attribute9)

enum class BonusType {
    None = 0,
    SpeedBoost = 5,
    AttackBoost = 7,
    ArmorBoost = 8,
    HealthUp = 10,
    HungerUp = 11,
    ThirstUp = 12,
    HappyUp = 13,
    EnergyUp = 14,
    HealthMax = 20,
    HungerMax = 21,
    ThirstMax = 22,
    HappyMax = 23,
    EnergyMax = 24,
    ColdResist = 30,
    Invulnerable = 40,
};
ENGINE_ENUM(BonusType, None, SpeedBoost, AttackBoost, ArmorBoost, HealthUp, HungerUp, ThirstUp,
            HappyUp, EnergyUp, HealthMax, HungerMax, ThirstMax, HappyMax, EnergyMax, ColdResist,
            Invulnerable)

}  // namespace Thistlewake
