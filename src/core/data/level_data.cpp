/*
 * Reads the levels of the experience tracks and finds one by number or by experience. All tracks
 * share one catalog, so every search filters by track id.
 */
#include "core/data/level_data.h"

#include "core/data/catalog.h"
#include "core/data/craft_data.h"
#include "core/data/group_data.h"

namespace Thistlewake {

REGISTER_TYPE(LevelData);

void LevelData::Describe(engine::Fields& fields) {
    fields("id", id);
    fields("level", level);
    fields("xp_required", xp_required);
    fields("unlock_bonuses", unlock_bonuses);
    fields("unlock_craft", unlock_craft);
}

void LevelUnlockBonus::Describe(engine::Fields& fields) {
    fields("bonus", bonus);
    fields("bonus_value", bonus_value);
    fields("target_group", target_group);
}

void LevelData::Load(std::string_view folder) {
    // Without this the catalog would count as loaded and `Load` would return the old list.
    Catalog<LevelData>::Forget();
    Catalog<LevelData>::Load(folder);
}

const LevelData* LevelData::GetLevel(std::string_view id, int level) {
    for (const LevelData* data : Catalog<LevelData>::All()) {
        if (data->id == id && data->level == level) return data;
    }
    return GetMaxLevel(id);
}

const LevelData* LevelData::GetMaxLevel(std::string_view id) {
    const LevelData* highest = nullptr;
    for (const LevelData* data : Catalog<LevelData>::All()) {
        if (data->id == id && (!highest || data->level > highest->level)) highest = data;
    }
    return highest;
}

const LevelData* LevelData::GetLevelByXP(std::string_view id, int xp) {
    for (const LevelData* data : Catalog<LevelData>::All()) {
        if (data->id != id || data->xp_required > xp) continue;
        // With levels at 0, 100 and 250 xp, 120 xp returns the second, as the third needs more. At
        // the top level `GetLevel` falls back on that same level, so 300 xp passes through to
        // `GetMaxLevel`. The result is never null here, because `data` itself belongs to the
        // track.
        if (GetLevel(id, data->level + 1)->xp_required > xp) return data;
    }
    return GetMaxLevel(id);
}

}  // namespace Thistlewake
