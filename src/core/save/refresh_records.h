/*
 * Bundles parts of the world's state into small structs whose NetworkSerialize passes the fields
 * to the wire. Get fills the two player messages from a PlayerCharacterData, and one template
 * covers the custom values.
 */
#pragma once

#include <string>

#include "core/save/player_character_data.h"
#include "engine/multiplayer/buffer.h"

// State that the server owns and pushes to its clients.
namespace Thistlewake {

struct RefreshGameTime {
    int day = 0;
    float day_time = 0;

    void NetworkSerialize(engine::BufferSerializer& wire) { wire(day, day_time); }
};

// Get fills the members by position; player_id and gold are both int, so swapping them here would
// compile and mix up the two.
struct RefreshPlayerAttributes {
    int player_id = 0;
    int gold = 0;
    engine::OrderedMap<AttributeType, float> attributes;
    RecordMap<TimedBonusData, BonusType> timed_bonus_effects;

    static RefreshPlayerAttributes Get(const PlayerCharacterData& pdata);
    void NetworkSerialize(engine::BufferSerializer& wire);
};

struct RefreshPlayerLevels {
    int player_id = 0;
    RecordMap<PlayerLevelData> levels;

    static RefreshPlayerLevels Get(const PlayerCharacterData& pdata);
    void NetworkSerialize(engine::BufferSerializer& wire);
};

/// One of the save's custom values, under its key.
template <class T>
struct RefreshCustom {
    std::string uid;
    T value{};

    void NetworkSerialize(engine::BufferSerializer& wire) { wire(uid, value); }
};

using RefreshCustomInt = RefreshCustom<int>;
using RefreshCustomFloat = RefreshCustom<float>;
using RefreshCustomString = RefreshCustom<std::string>;

}  // namespace Thistlewake
