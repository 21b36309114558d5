#include <gtest/gtest.h>

#include "core/data/construction_data.h"
#include "core/data/item_data.h"
#include "core/data/spawn_data.h"
#include "engine/assets/object_template.h"
#include "support/game.h"
#include "world/building/construction.h"
#include "world/equipment/equip_item.h"
#include "world/objects/item.h"
#include "world/objects/spawnable.h"

namespace Thistlewake {
namespace {

/// A client learns what an object is from its template alone.
template <class Kind>
const IdData* DataOf(const engine::ObjectTemplate* prefab) {
    const Kind* component = prefab ? prefab->Find<Kind>() : nullptr;
    return component ? component->data : nullptr;
}

TEST(WorldContent, EveryTemplateLoadsAndNamesItsOwnData) {
    test::Game game;
    game.Host();
    for (const char* folder : {"fx", "items", "nature", "constructions", "projectiles"}) {
        for (const std::string& path : engine::ListAssets(std::string("templates/") + folder)) {
            EXPECT_TRUE(engine::TryLoad<engine::ObjectTemplate>(path)) << path;
        }
    }

    EXPECT_EQ(ItemData::GetAll().size(), engine::ListAssets("data/items").size());
    for (const ItemData* item : ItemData::GetAll()) {
        EXPECT_EQ(DataOf<Item>(item->item_prefab), item) << item->id;
        EXPECT_TRUE(item->icon && !item->title.empty() && !item->desc.empty()) << item->id;
        EXPECT_TRUE(!item->equipped_prefab || item->equipped_prefab->Find<EquipItem>()) << item->id;
    }
    for (const ConstructionData* built : ConstructionData::GetAll()) {
        EXPECT_EQ(DataOf<Construction>(built->construction_prefab), built) << built->id;
    }
    for (const SpawnData* spawn : SpawnData::GetAll()) {
        EXPECT_EQ(DataOf<Spawnable>(spawn->prefab), spawn) << spawn->id;
    }
}

TEST(WorldContent, TheShopIsNoMint) {
    test::Game game;
    game.Host();
    for (const ItemData* item : ItemData::GetAll()) {
        if (item->buy_cost > 0) {
            EXPECT_LT(item->sell_cost, item->buy_cost) << item->id;
        }
        int ingredients = 0;
        for (const ItemData* ingredient : item->craft_items) ingredients += ingredient->buy_cost;
        if (!item->craft_items.empty()) {
            EXPECT_LE(item->sell_cost * item->craft_quantity, ingredients) << item->id;
        }
    }
}

}  // namespace
}  // namespace Thistlewake
