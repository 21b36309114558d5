#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/data/attribute_types.h"
#include "engine/assets/asset.h"

namespace Thistlewake {

class CraftData;
class GroupData;

struct LevelUnlockBonus {
    BonusType bonus = BonusType::None;
    float bonus_value = 0;
    const GroupData* target_group = nullptr;

    void Describe(engine::Fields& fields);
};

/// One level of a track, such as the third level of fishing.
class LevelData : public engine::Asset {
public:
    std::string id;  ///< The track.
    int level = 0;
    int xp_required = 0;
    std::vector<LevelUnlockBonus> unlock_bonuses;
    std::vector<const CraftData*> unlock_craft;

    void Describe(engine::Fields& fields) override;

    static void Load(std::string_view folder);

    // Each falls back on the track's highest level, and gives none for a track without levels.
    static const LevelData* GetLevel(std::string_view id, int level);
    static const LevelData* GetMaxLevel(std::string_view id);
    static const LevelData* GetLevelByXP(std::string_view id, int xp);
};

}  // namespace Thistlewake
