/*
 * Keeps the lasting state of one player: attributes, levels, timed bonuses, counts, unlocks and
 * pets. Get fetches the record from the loaded save, and the methods change it in place. Changes
 * to level or XP raise need_level_refresh, those to counts, unlocks and pets raise
 * need_full_refresh, and those to attributes and timed bonuses raise neither. FixData runs after a
 * network read and after either override, so that the other methods can rely on the map entries
 * they dereference.
 */
#include "core/save/player_character_data.h"

#include <algorithm>

#include "core/data/level_data.h"
#include "core/save/refresh_records.h"
#include "core/save/sane_numbers.h"
#include "core/save/save_data.h"
#include "engine/assets/fields.h"
#include "net/dictionary_encoding.h"
#include "net/the_network.h"

namespace Thistlewake {

void PlayerLevelData::Describe(engine::Fields& fields) {
    fields("id", id);
    fields("level", level);
    fields("xp", xp);
}

void TimedBonusData::Describe(engine::Fields& fields) {
    fields("bonus", bonus);
    fields("time", time);
    fields("value", value);
}

void PlayerPetData::Describe(engine::Fields& fields) {
    fields("pet_id", pet_id);
    fields("uid", uid);
}

std::shared_ptr<PlayerCharacterData> PlayerCharacterData::Get(int player_id) {
    return SaveData::Get()->GetPlayerCharacter(player_id);
}

// The local player is the one whose id the network layer reports, so the network object must exist
// by now.
std::shared_ptr<PlayerCharacterData> PlayerCharacterData::GetSelf() {
    return Get(Tarnwire::TheNetwork::Get()->PlayerID());
}

bool PlayerCharacterData::HasAttribute(AttributeType type) const {
    return attributes.Contains(type);
}

float PlayerCharacterData::GetAttributeValue(AttributeType type) const {
    return attributes.Get(type);
}

// Holds the value between 0 and a non-negative max. Through AddAttributeValue, 90 plus 20 with a
// max of 100 stores 100, and 5 minus 8 stores 0.
void PlayerCharacterData::SetAttributeValue(AttributeType type, float value, float max) {
    attributes[type] = value < 0 ? 0 : std::min(value, max);
}

void PlayerCharacterData::AddAttributeValue(AttributeType type, float value, float max) {
    SetAttributeValue(type, GetAttributeValue(type) + value, max);
}

void PlayerCharacterData::AddTimedBonus(BonusType type, float value, float duration) {
    const auto running = timed_bonus_effects.Get(type);
    // Bonuses of one type do not stack, and the longer time wins whatever the values are. With 10
    // left, a new bonus lasting 8 or 10 is ignored, while one lasting 12 replaces both time and
    // value.
    if (running && duration <= running->time) return;
    timed_bonus_effects[type] =
        std::make_shared<TimedBonusData>(TimedBonusData{type, duration, value});
}

void PlayerCharacterData::RemoveTimedBonus(BonusType type) {
    timed_bonus_effects.Remove(type);
}

float PlayerCharacterData::GetTotalTimedBonus(BonusType type) const {
    const auto running = timed_bonus_effects.Get(type);
    // A bonus whose time has run out counts for nothing, even while its entry is still in the map.
    return running && running->time > 0 ? running->value : 0;
}

// Starts a missing track at level 1 with no XP and stores it, so the result is never null, and
// merely asking adds an entry.
std::shared_ptr<PlayerLevelData> PlayerCharacterData::GetLevelData(const std::string& id) {
    auto& track = levels[id];
    if (!track) track = std::make_shared<PlayerLevelData>(PlayerLevelData{id, 1, 0});
    return track;
}

// Moves only the XP; the level stays as it is until SetLevel is called.
void PlayerCharacterData::GainXP(const std::string& id, int xp) {
    SetXP(id, SaturatedSum(GetXP(id), xp));
}

void PlayerCharacterData::SetXP(const std::string& id, int xp) {
    GetLevelData(id)->xp = xp;
    need_level_refresh = true;
}

void PlayerCharacterData::GainLevel(const std::string& id) {
    SetLevel(id, SaturatedSum(GetLevel(id), 1));
}

void PlayerCharacterData::SetLevel(const std::string& id, int level) {
    const auto track = GetLevelData(id);
    const LevelData* target = LevelData::GetLevel(id, level);
    // Does nothing for a level without data, or when both numbers lead to the same LevelData.
    if (!target || target == LevelData::GetLevel(id, track->level)) return;
    // Takes the number from the data found, not from the argument, so the track always names a
    // level that has data.
    track->level = target->level;
    // Lifts the XP to what the level requires but never lowers it: with 100 required, 50 becomes
    // 100 and 130 stays. SetXP also raises the refresh flag, so it is not set here.
    SetXP(id, std::max(track->xp, target->xp_required));
}

// Adds up the matching bonuses of all tracks, each at its current level only; what lower levels
// listed is not included. The group is compared by pointer, so a null target matches just the
// bonuses that have no group.
float PlayerCharacterData::GetLevelBonusValue(BonusType type, const GroupData* target) const {
    float sum = 0;
    for (const auto& [id, track] : levels) {
        const LevelData* level = LevelData::GetLevel(track->id, track->level);
        if (!level) continue;
        for (const LevelUnlockBonus& unlock : level->unlock_bonuses) {
            if (unlock.bonus == type && unlock.target_group == target) sum += unlock.bonus_value;
        }
    }
    return sum;
}

void PlayerCharacterData::UnlockID(const std::string& id) {
    if (!id.empty()) unlocked_ids[id] = true;
    need_full_refresh = true;
}

void PlayerCharacterData::RemoveUnlockedID(const std::string& id) {
    unlocked_ids.Remove(id);
    need_full_refresh = true;
}

bool PlayerCharacterData::IsIDUnlocked(const std::string& id) const {
    return unlocked_ids.Get(id);
}

// Shared by the craft and kill counts. The value may be negative, and a count that falls to 0 or
// below loses its entry: 2 plus -3 removes it instead of storing -1.
void PlayerCharacterData::AddCount(engine::OrderedMap<std::string, int>& counts,
                                   const std::string& id, int value) {
    if (id.empty()) return;
    int& count = counts[id];
    count = SaturatedSum(count, value);
    if (count <= 0) counts.Remove(id);
    need_full_refresh = true;
}

void PlayerCharacterData::AddCraftCount(const std::string& craft_id, int value) {
    AddCount(crafted_count, craft_id, value);
}

int PlayerCharacterData::GetCraftCount(const std::string& craft_id) const {
    return crafted_count.Get(craft_id);
}

void PlayerCharacterData::ResetCraftCount(const std::string& craft_id) {
    // Asks for a refresh only if there was a count to remove.
    if (crafted_count.Remove(craft_id)) need_full_refresh = true;
}

void PlayerCharacterData::ResetCraftCount() {
    crafted_count.Clear();
    need_full_refresh = true;
}

void PlayerCharacterData::AddKillCount(const std::string& craft_id, int value) {
    AddCount(kill_count, craft_id, value);
}

int PlayerCharacterData::GetKillCount(const std::string& craft_id) const {
    return kill_count.Get(craft_id);
}

void PlayerCharacterData::ResetKillCount(const std::string& craft_id) {
    if (kill_count.Remove(craft_id)) need_full_refresh = true;
}

void PlayerCharacterData::ResetKillCount() {
    kill_count.Clear();
    need_full_refresh = true;
}

// Pets are keyed by uid, so adding a uid again replaces its record, while several pets may share a
// pet_id.
void PlayerCharacterData::AddPet(const std::string& uid, const std::string& pet_id) {
    pets[uid] = std::make_shared<PlayerPetData>(PlayerPetData{pet_id, uid});
    need_full_refresh = true;
}

void PlayerCharacterData::RemovePet(const std::string& uid) {
    if (pets.Remove(uid)) need_full_refresh = true;
}

// Replaces gold and both maps outright rather than merging them, so entries absent from the update
// are gone. The new maps have not been checked yet, hence the repair at the end.
void PlayerCharacterData::OverrideAttributes(RefreshPlayerAttributes attr) {
    gold = attr.gold;
    attributes = std::move(attr.attributes);
    timed_bonus_effects = std::move(attr.timed_bonus_effects);
    FixData();
}

void PlayerCharacterData::OverrideLevels(RefreshPlayerLevels lvls) {
    levels = std::move(lvls.levels);
    FixData();
}

void PlayerCharacterData::FixData() {
    // Empty entries are dropped first, because the check of the timed bonuses below dereferences
    // each one.
    DropEmptyEntries(levels);
    DropEmptyEntries(timed_bonus_effects);
    DropEmptyEntries(pets);

    // Must be decided before MakeSane changes the position; afterwards a broken position would
    // pass the test and count as a saved one.
    saved_pos = saved_pos && IsSane(position);
    MakeSane(position);
    // An avatar starts an attribute afresh when its record lacks it.
    for (const auto& [type, value] : attributes) {
        if (!IsSane(value)) attributes.Remove(type);
    }
    for (const auto& [type, bonus] : timed_bonus_effects) {
        if (!IsSane(bonus->time) || !IsSane(bonus->value)) timed_bonus_effects.Remove(type);
    }
}

void PlayerCharacterData::Describe(engine::Fields& fields) {
    fields("player_id", player_id);
    fields("username", username);
    fields("character", character);
    fields("position", position);
    fields("saved_pos", saved_pos);
    fields("gold", gold);
    fields("levels", levels);
    fields("attributes", attributes);
    fields("timed_bonus_effects", timed_bonus_effects);
    fields("crafted_count", crafted_count);
    fields("kill_count", kill_count);
    fields("unlocked_ids", unlocked_ids);
    fields("pets", pets);
    fields("need_full_refresh", need_full_refresh);
    fields("need_level_refresh", need_level_refresh);
}

// The calls serve both reading and writing, so their order is the wire format. Each map needs the
// helper that fits its keys and values: the Enum ones for enum keys, the Object ones for shared
// records. The two refresh flags are not sent.
void PlayerCharacterData::NetworkSerialize(engine::BufferSerializer& wire) {
    using namespace Tarnwire::NetworkTool;
    wire(player_id, username, character, gold, saved_pos, position);
    SerializeDictionaryObject(wire, levels);
    SerializeDictionaryEnum(wire, attributes);
    SerializeDictionaryEnumObject(wire, timed_bonus_effects);
    SerializeDictionary(wire, crafted_count);
    SerializeDictionary(wire, kill_count);
    SerializeDictionary(wire, unlocked_ids);
    SerializeDictionaryObject(wire, pets);
    if (wire.IsReader()) FixData();
}

}  // namespace Thistlewake
