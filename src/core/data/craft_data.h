#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/s_data.h"
#include "engine/base/ordered_map.h"

namespace engine {
class AudioClip;
class ObjectTemplate;
class SceneObject;
class Sprite;
}  // namespace engine

namespace Thistlewake {

class CharacterData;
class ConstructionData;
class CraftData;
class GroupData;
class ItemData;
class PlantData;
class PlayerCharacter;

/// A recipe with its ingredients counted.
struct CraftCostData {
    engine::OrderedMap<const ItemData*, int> craft_items;
    engine::OrderedMap<const GroupData*, int> craft_fillers;
    engine::OrderedMap<const CraftData*, int> craft_requirements;
    const GroupData* craft_near = nullptr;
};

/// Whatever can be crafted or built: an item, a construction, a plant or a creature.
class CraftData : public IdData {
public:
    std::string title;
    const engine::Sprite* icon = nullptr;
    std::string desc;
    std::vector<const GroupData*> groups;
    /// For a weapon: when set, it can attack only what belongs to this group.
    const GroupData* required_item = nullptr;

    bool craftable = false;  ///< From the start; otherwise only once a player has unlocked it.
    int craft_quantity = 1;
    float craft_duration = 0;  ///< Seconds.
    int craft_sort_order = 0;
    const GroupData* craft_near = nullptr;  ///< Must be nearby or equipped.
    // The recipe. What is listed twice is needed twice.
    std::vector<const ItemData*> craft_items;
    std::vector<const GroupData*> craft_fillers;       ///< Any item of the group will do.
    std::vector<const CraftData*> craft_requirements;  ///< Must exist, and are not used up.
    int craft_xp = 0;
    std::string craft_xp_type;  ///< The level track that gains `craft_xp`.
    const engine::AudioClip* craft_sound = nullptr;

    void Describe(engine::Fields& fields) override;

    bool HasGroup(const GroupData* group) const;
    bool HasGroup(std::span<const GroupData* const> any_of) const;
    CraftCostData GetCraftCost() const;

    // This asset as one of its kinds, or none.
    const ItemData* GetItem() const;
    const ConstructionData* GetConstruction() const;
    const PlantData* GetPlant() const;
    const CharacterData* GetCharacter() const;

    static void Load(std::string_view folder);
    static const CraftData* Get(std::string_view id);
    static const std::vector<const CraftData*>& GetAll();
    static std::vector<const CraftData*> GetAllInGroup(const GroupData* group);
    /// Those of the group that the player knows how to make.
    static std::vector<const CraftData*> GetAllCraftableInGroup(PlayerCharacter& character,
                                                                const GroupData* group);

    // The live world objects that were made from `data`.
    static int CountSceneObjects(const CraftData* data);
    static int CountSceneObjects(const CraftData* data, engine::Vec3 pos, float range);
    static int CountObjectInRadius(const CraftData* data, engine::Vec3 pos, float radius);
    static std::vector<engine::SceneObject*> GetAllObjectsOf(const CraftData* data);
    /// Makes one on the server; gives none on a client.
    static engine::SceneObject* Create(const CraftData* data, engine::Vec3 pos);
};

struct CraftDataRef : DataRef {
    CraftDataRef(const CraftData* data = nullptr) : DataRef(data) {}

    /// None unless the asset is a `T`.
    template <class T = CraftData>
    const T* Get() const {
        return dynamic_cast<const T*>(CraftData::Get(id));
    }
};

}  // namespace Thistlewake
