#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/data/attribute_types.h"
#include "core/save/record_map.h"
#include "core/save/vector_data.h"

namespace Thistlewake {

class GroupData;
struct RefreshPlayerAttributes;
struct RefreshPlayerLevels;

/// How far a player has come on one level track.
struct PlayerLevelData {
    static constexpr std::string_view kTypeName = "Thistlewake.PlayerLevelData";

    std::string id;
    int level = 0;
    int xp = 0;

    void Describe(engine::Fields& fields);
};

struct TimedBonusData {
    static constexpr std::string_view kTypeName = "Thistlewake.TimedBonusData";

    BonusType bonus = BonusType::None;
    float time = 0;  ///< game hours left
    float value = 0;

    void Describe(engine::Fields& fields);
};

struct PlayerPetData {
    static constexpr std::string_view kTypeName = "Thistlewake.PlayerPetData";

    std::string pet_id;  ///< the kind of creature
    std::string uid;

    void Describe(engine::Fields& fields);
};

/// All that a world remembers of one player, but for the inventories.
class PlayerCharacterData {
public:
    static constexpr std::string_view kTypeName = "Thistlewake.PlayerCharacterData";

    int player_id = 0;
    std::string username;
    std::string character;
    Vector3Data position;
    bool saved_pos = false;  ///< `position` is where the player left off
    int gold = 0;
    RecordMap<PlayerLevelData> levels;
    engine::OrderedMap<AttributeType, float> attributes;
    RecordMap<TimedBonusData, BonusType> timed_bonus_effects;
    engine::OrderedMap<std::string, int> crafted_count;
    engine::OrderedMap<std::string, int> kill_count;
    engine::OrderedMap<std::string, bool> unlocked_ids;
    RecordMap<PlayerPetData> pets;

    PlayerCharacterData() = default;
    explicit PlayerCharacterData(int id) : player_id(id) {}

    /// From the loaded save, where it is made when missing.
    static std::shared_ptr<PlayerCharacterData> Get(int player_id);
    static std::shared_ptr<PlayerCharacterData> GetSelf();

    bool HasAttribute(AttributeType type) const;
    float GetAttributeValue(AttributeType type) const;
    /// The stored value stays between 0 and `max`.
    void SetAttributeValue(AttributeType type, float value, float max);
    void AddAttributeValue(AttributeType type, float value, float max);

    /// Replaces a running bonus of that kind only when the new one lasts longer.
    void AddTimedBonus(BonusType type, float value, float duration);
    void RemoveTimedBonus(BonusType type);
    float GetTotalTimedBonus(BonusType type) const;

    /// Asking for a track starts it at level 1.
    std::shared_ptr<PlayerLevelData> GetLevelData(const std::string& id);
    int GetLevel(const std::string& id) { return GetLevelData(id)->level; }
    int GetXP(const std::string& id) { return GetLevelData(id)->xp; }
    void GainXP(const std::string& id, int xp);
    void SetXP(const std::string& id, int xp);
    void GainLevel(const std::string& id);
    /// Stops at the track's highest level, and raises the XP to what the new level requires.
    void SetLevel(const std::string& id, int level);
    /// The sum over the current level of each track; the levels below it add nothing.
    float GetLevelBonusValue(BonusType type, const GroupData* target = nullptr) const;

    void UnlockID(const std::string& id);
    void RemoveUnlockedID(const std::string& id);
    bool IsIDUnlocked(const std::string& id) const;

    void AddCraftCount(const std::string& craft_id, int value = 1);
    int GetCraftCount(const std::string& craft_id) const;
    void ResetCraftCount(const std::string& craft_id);
    void ResetCraftCount();
    void AddKillCount(const std::string& craft_id, int value = 1);
    int GetKillCount(const std::string& craft_id) const;
    void ResetKillCount(const std::string& craft_id);
    void ResetKillCount();

    void AddPet(const std::string& uid, const std::string& pet_id);
    void RemovePet(const std::string& uid);

    /// What has changed since the peers were last told: the whole record, or the levels.
    bool IsFullRefresh() const { return need_full_refresh; }
    bool IsLevelRefresh() const { return need_level_refresh; }
    void ClearRefresh() { need_full_refresh = need_level_refresh = false; }
    void OverrideAttributes(RefreshPlayerAttributes attr);
    void OverrideLevels(RefreshPlayerLevels lvls);

    void FixData();
    void Describe(engine::Fields& fields);
    void NetworkSerialize(engine::BufferSerializer& wire);

private:
    void AddCount(engine::OrderedMap<std::string, int>& counts, const std::string& id, int value);

    bool need_full_refresh = false;
    bool need_level_refresh = false;
};

}  // namespace Thistlewake
