#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"
#include "player/items/inventory_change.h"

namespace Thistlewake {

class Buildable;
class Character;
class CharacterData;
class Construction;
class ConstructionData;
class Craftable;
class CraftStation;
class Item;
class Plant;
class PlantData;

/// Making things: recipes and their costs, timed crafts, and the build mode in which a preview
/// follows the pointer. Every peer runs the same timer; only what the server makes lasts.
class PlayerCharacterCraft : public Tarnwire::SNetworkBehaviour {
public:
    /// Called on the device that asked, once its own copy of the build is done.
    using BuildCallback = std::function<void(Buildable&)>;

    std::vector<const GroupData*> craft_groups;  ///< What can be made away from any station.
    engine::Event<const CraftData&> onCraft;
    engine::Event<Buildable&> onBuild;

    void Describe(engine::Fields& fields) override;

    bool CanCraft(const CraftData* item, bool skip_near = false) const;
    int CountRequirements(const CraftData* requirement) const;
    void PayCraftingCost(const CraftData& item);

    /// Crafts an item, and enters build mode for anything else.
    void StartCraftingOrBuilding(const CraftData* data);
    void StartCrafting(const CraftData* data);
    /// Also ends build mode.
    void CancelCrafting();
    bool IsCrafting() const { return current_crafting != nullptr; }
    float GetCraftProgress() const;
    const CraftData* GetCurrentCrafting() const { return current_crafting; }

    // These make the thing at once, on the server. An item that fits the pockets gives none.
    Item* CompleteCraftItem(const ItemData& item, bool pay_craft_cost = true);
    Character* CompleteCraftCharacter(const CharacterData& data, bool pay_craft_cost = true);
    Construction* CompleteCraftConstruction(const ConstructionData& data,
                                            bool pay_craft_cost = true);
    Plant* CompleteCraftPlant(const PlantData& plant, int stage, bool pay_craft_cost = true);

    // Build mode (craft_building.cpp)

    void CraftBuildMode(const CraftData* data, bool pay_cost = true, BuildCallback callback = {});
    void CraftPlantBuildMode(const PlantData* plant, int stage, bool pay_craft_cost = true,
                             BuildCallback callback = {});
    void CraftConstructionBuildMode(const ConstructionData* item, bool pay_craft_cost = true,
                                    BuildCallback callback = {});
    void CraftCharacterBuildMode(const CharacterData* item, bool pay_craft_cost = true,
                                 BuildCallback callback = {});
    /// Enters build mode for what the item in the slot builds or grows into. Every peer takes one
    /// of the item as the build finishes, and a construction inherits its wear.
    void BuildModeFromItem(const InventorySlot& slot);
    /// Builds the item in the slot right in front of the avatar, without a preview.
    void BuildItem(const InventoryPtr& inventory, int slot);

    /// The player has chosen a spot: walks there, if the preview may stand on it.
    void BuildMoveAt(engine::Vec3 pos);
    void StartCraftBuilding();
    void StartCraftBuilding(engine::Vec3 pos);
    void CancelBuilding();

    bool IsBuildMode() const;
    bool CanBuild() const;
    bool ClickedBuild() const { return clicked_build; }
    bool IsInBuildRange() const;
    Buildable* GetCurrentBuildable() const;

    // Recipes

    void LearnCraft(const std::string& craft_id);
    bool HasLearnt(const std::string& craft_id) const;
    int CountTotalCrafted(const CraftData* craftable) const;
    void ResetCraftCount(const CraftData* craftable);
    void ResetCraftCount();
    CraftStation* GetCraftStation() const;
    /// Those of the station in range, or else the player's own.
    std::vector<const GroupData*> GetCraftGroups() const;
    PlayerCharacter& GetCharacter() const;

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnFrame() override;

    void DoCraft(const NetworkActionCraftData& sdata);
    void DoBuildPrice(const InventoryChange& price);
    void DoBuild(const NetworkActionCraftData& sdata);
    void DoBuildItem(const NetworkActionInventoryData& sdata);
    void DoCraftEnded(int completed);

    void BeginCraft(const CraftData& data, bool pay_cost);
    void EndCraft(bool completed);
    void CompleteCrafting();
    Craftable* CompleteCraftCraftable(const CraftData& data, bool pay_cost);
    bool TryPay(const CraftData& data, bool pay_cost);
    void Reward(const CraftData& data);

    void RegisterBuilding();
    bool EnterBuildMode(const CraftData* data, int stage, bool pay_cost, BuildCallback callback);
    bool MakePreview(const CraftData& data, int stage);
    bool CanPayBuild(const CraftData& data) const;
    void CompleteBuilding(const CraftData& data);
    void LeaveBuildMode();
    void PassOnWear(const InventoryItemData& stack, Buildable& built) const;

    engine::Ref<PlayerCharacter> character;
    Tarnwire::NetworkActionHandler actions{this};

    const CraftData* current_crafting = nullptr;
    engine::Ref<engine::SceneObject> craft_progress;
    float craft_timer = 0;
    bool craft_pay_cost = false;

    engine::Ref<Buildable> current_buildable;
    const CraftData* current_build_data = nullptr;
    std::optional<InventoryChange> build_price;  ///< The item that the build is made from.
    BuildCallback build_callback;
    float build_timer = 0;
    bool clicked_build = false;
};

}  // namespace Thistlewake
