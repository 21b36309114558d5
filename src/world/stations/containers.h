#pragma once

#include <vector>

#include "engine/scene/component.h"

// Stations whose contents are an inventory of the save, under the object's uid.
namespace Thistlewake {

class ItemData;
class PlayerCharacter;
class SData;
class Selectable;

/// A chest.
class Storage : public engine::Component {
public:
    int storage_size = 10;
    std::vector<const SData*> starting_items;  ///< Items and loot entries; put in once.

    void Describe(engine::Fields& fields) override;
    void OpenStorage(PlayerCharacter& player);

    static Storage* GetNearest(engine::Vec3 pos, float range = 999) {
        return GetAll().Nearest(pos, range);
    }
    static const engine::LiveList<Storage>& GetAll() { return engine::Live<Storage>(); }

private:
    void OnCreate() override { engine::Live<Storage>().Add(*this); }
    void OnBegin() override;
};

class Fridge : public engine::Component {
public:
    int fridge_size = 10;
    std::vector<const SData*> starting_items;  ///< Items and loot entries; put in once.

    void Describe(engine::Fields& fields) override;
    void OpenFridge(PlayerCharacter& player);

    /// Marks the whole kind as refrigerated, wherever its stacks are: see `ItemData`.
    void StoreItem(const ItemData& item);
    void RemoveItem(const ItemData& item);

    static Fridge* GetNearest(engine::Vec3 pos, float range = 999) {
        return GetAll().Nearest(pos, range);
    }
    static const engine::LiveList<Fridge>& GetAll() { return engine::Live<Fridge>(); }

private:
    void OnCreate() override { engine::Live<Fridge>().Add(*this); }
    void OnBegin() override;
    void OnEnd() override;

    std::vector<const ItemData*> storedItems;
};

/// Holds ingredients, which its panel mixes into the first recipe that they satisfy.
class MixingPot : public engine::Component {
public:
    std::vector<const ItemData*> recipes;
    int max_items = 6;
    bool clear_on_mix = false;  ///< Also uses up what the recipe did not ask for.

    void Describe(engine::Fields& fields) override;
    Selectable& GetSelectable() const;

private:
    void OnBegin() override;
    void OnUse(PlayerCharacter& player);
};

}  // namespace Thistlewake
