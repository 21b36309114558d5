/*
 * Holds what the craftable kinds share: their recipe fields, group tests, cost counting and
 * lookups. Lookups go through a catalog of this base class, separate from the catalogs that the
 * derived kinds fill for themselves. The group queries start from that catalog's full list and
 * strike out what does not fit. Questions about live world objects are passed on to `Craftable`,
 * so no scene state is kept here.
 */
#include "core/data/craft_data.h"

#include <algorithm>

#include "core/data/catalog.h"
#include "core/data/character_data.h"
#include "core/data/construction_data.h"
#include "core/data/group_data.h"
#include "core/data/item_data.h"
#include "core/data/plant_data.h"
#include "core/save/player_character_data.h"
#include "engine/audio/audio_clip.h"
#include "engine/graphics/sprite.h"
#include "player/player_character.h"
#include "world/objects/craftable.h"

namespace Thistlewake {

REGISTER_TYPE(CraftData);

void CraftData::Describe(engine::Fields& fields) {
    IdData::Describe(fields);
    fields("title", title);
    fields("icon", icon);
    fields("desc", desc);
    fields("groups", groups);
    fields("required_item", required_item);
    fields("craftable", craftable);
    fields("craft_quantity", craft_quantity);
    fields("craft_duration", craft_duration);
    fields("craft_sort_order", craft_sort_order);
    fields("craft_near", craft_near);
    fields("craft_items", craft_items);
    fields("craft_fillers", craft_fillers);
    fields("craft_requirements", craft_requirements);
    fields("craft_xp", craft_xp);
    fields("craft_xp_type", craft_xp_type);
    fields("craft_sound", craft_sound);
}

bool CraftData::HasGroup(const GroupData* group) const {
    // Matches by pointer, so two group assets with equal ids still count as different groups.
    return std::ranges::find(groups, group) != groups.end();
}

// One shared group is enough. An empty `any_of` matches nothing, and neither does an asset without
// groups.
bool CraftData::HasGroup(std::span<const GroupData* const> any_of) const {
    return std::ranges::find_first_of(groups, any_of) != groups.end();
}

CraftCostData CraftData::GetCraftCost() const {
    CraftCostData cost;
    // Each mention adds one to the entry for its pointer, so a list of wood, wood, stone becomes
    // wood 2 and stone 1. The counting relies on a new entry starting at zero.
    for (const ItemData* item : craft_items) ++cost.craft_items[item];
    for (const GroupData* group : craft_fillers) ++cost.craft_fillers[group];
    for (const CraftData* craft : craft_requirements) ++cost.craft_requirements[craft];
    cost.craft_near = craft_near;
    return cost;
}

const ItemData* CraftData::GetItem() const {
    // The cast looks at the asset's real class, so callers can hold any `CraftData` and test the
    // result for null to learn its kind.
    return dynamic_cast<const ItemData*>(this);
}

const ConstructionData* CraftData::GetConstruction() const {
    return dynamic_cast<const ConstructionData*>(this);
}

const PlantData* CraftData::GetPlant() const {
    return dynamic_cast<const PlantData*>(this);
}

const CharacterData* CraftData::GetCharacter() const {
    return dynamic_cast<const CharacterData*>(this);
}

void CraftData::Load(std::string_view folder) {
    Catalog<CraftData>::Load(folder);
}

const CraftData* CraftData::Get(std::string_view id) {
    return Catalog<CraftData>::Find(id);
}

const std::vector<const CraftData*>& CraftData::GetAll() {
    return Catalog<CraftData>::All();
}

std::vector<const CraftData*> CraftData::GetAllInGroup(const GroupData* group) {
    // Works on a copy, because `GetAll` returns the catalog's own list and erasing from that would
    // remove assets for everyone.
    std::vector<const CraftData*> members = GetAll();
    std::erase_if(members, [&](const CraftData* craft) { return !craft->HasGroup(group); });
    return members;
}

std::vector<const CraftData*> CraftData::GetAllCraftableInGroup(PlayerCharacter& character,
                                                                const GroupData* group) {
    const auto player = character.GetSData();
    std::vector<const CraftData*> recipes = GetAllInGroup(group);
    std::erase_if(recipes, [&](const CraftData* craft) {
        // Without player data, only what is craftable from the start counts as known. Unlocks are
        // looked up by id, not by pointer.
        const bool known = craft->craftable || (player && player->IsIDUnlocked(craft->id));
        // A quantity below 1 keeps even a known recipe out of the list, since crafting it would
        // yield nothing.
        return !known || craft->craft_quantity < 1;
    });
    return recipes;
}

int CraftData::CountSceneObjects(const CraftData* data) {
    return Craftable::CountSceneObjects(data);
}

int CraftData::CountSceneObjects(const CraftData* data, engine::Vec3 pos, float range) {
    return Craftable::CountSceneObjects(data, pos, range);
}

// Gives the same count as `CountSceneObjects` with a range.
int CraftData::CountObjectInRadius(const CraftData* data, engine::Vec3 pos, float radius) {
    return Craftable::CountSceneObjects(data, pos, radius);
}

std::vector<engine::SceneObject*> CraftData::GetAllObjectsOf(const CraftData* data) {
    return Craftable::GetAllObjectsOf(data);
}

engine::SceneObject* CraftData::Create(const CraftData* data, engine::Vec3 pos) {
    return Craftable::Create(data, pos);
}

}  // namespace Thistlewake
