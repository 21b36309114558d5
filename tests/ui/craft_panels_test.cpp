/*
 * Drives the crafting panels by touch on a simulated device and checks both what they show and
 * what the game then does. Each test starts its own test::Game, wraps one device in a HudUser and
 * reads the panels' state through their static Get(). Lacking() turns the red marks of the open
 * recipe into titles, which the tests compare or count.
 */
#include <gmock/gmock.h>

#include "core/data/item_data.h"
#include "engine/widgets/controls.h"
#include "engine/widgets/graphic.h"
#include "player/items/player_character_craft.h"
#include "support/hud.h"
#include "ui/crafting/craft_info_panel.h"
#include "ui/crafting/craft_panel.h"
#include "ui/items/item_slot.h"
#include "world/building/construction.h"

namespace Thistlewake {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The titles of the open recipe's costs that are marked red.
std::vector<std::string> Lacking() {
    std::vector<std::string> lacking;
    for (const ItemSlot* cost : CraftInfoPanel::Get()->craft_slots) {
        // A hidden slot is passed over even if its mark is on. The result keeps the order of
        // craft_slots.
        if (cost->IsShown() && cost->filter->IsEnabled()) lacking.push_back(cost->title->text);
    }
    return lacking;
}

// Runs on a joined device over a bad link, so the marks, the progress and the result must come
// right away from the host too.
TEST(CraftPanels, AClientSeesWhatIsLackingAndCrafts) {
    test::Game game(test::kBadLink);
    game.Host();
    test::HudUser me(game, game.Join());
    me.Carry({{"stick", 2}});

    me.Touch("CraftButton");
    me.OpenRecipe("axe");
    EXPECT_THAT(Lacking(), ElementsAre("Flint"));
    EXPECT_FALSE(CraftInfoPanel::Get()->craft_btn->interactable);

    me.player.Give("flint");
    game.Run(0.6);
    EXPECT_THAT(Lacking(), IsEmpty());
    me.Tap("Recipe/Craft");
    // The progress must show 0.4 s after the tap and be gone by 2.4 s.
    game.Run(0.4);
    EXPECT_TRUE(me.Sees("action_progress"));
    game.Run(2);
    EXPECT_FALSE(me.Sees("action_progress"));
    EXPECT_FALSE(me.Sees("Recipe"));
    // Two sticks and a flint went in. The axe in the first slot and nothing in the second show
    // that both were used up.
    EXPECT_EQ(me.Shown("Inventory/Slot1"), "1 axe");
    EXPECT_EQ(me.Shown("Inventory/Slot2"), "");
    test::ExpectPeersAgree(game);
}

TEST(CraftPanels, ASecondTapClosesEachLevel) {
    test::Game game;
    test::HudUser me(game, game.Host());

    me.Press(engine::Key::C);
    me.Settle();
    for (const char* step : {"Category1", "Recipe1"}) me.Touch(step);
    EXPECT_EQ(CraftInfoPanel::Get()->GetData(), ItemData::Get("axe"));
    // Closing the recipe must leave the list above it open, so the levels are closed one at a time
    // from the innermost.
    me.Touch("Recipe1");
    EXPECT_FALSE(me.Sees("Recipe"));
    EXPECT_TRUE(me.Sees("CraftList"));
    me.Touch("Category1");
    EXPECT_FALSE(me.Sees("CraftList"));
    me.Touch("CraftButton");
    EXPECT_FALSE(me.Sees("CraftBar"));
}

TEST(CraftPanels, AWorkbenchMeetsTheNeedForOne) {
    test::Game game;
    test::HudUser me(game, game.Host(game.Stage(R"({
        "Bench": {"extends": "templates/constructions/workbench", "position": [20, 0, 0]}})")));
    me.Carry({{"wood"}});
    me.Touch("CraftButton");
    me.OpenRecipe("plank");
    EXPECT_THAT(Lacking(), ElementsAre("Workbench"));

    me.player.PlaceAt({20, 0, -1.3f});
    me.Settle();
    EXPECT_FALSE(me.Sees("CraftList")) << "the categories are now the station's";
    me.OpenRecipe("plank");
    EXPECT_THAT(Lacking(), IsEmpty());
}

TEST(CraftPanels, ABuildingIsPlacedByTouchOrCancelled) {
    test::Game game;
    test::HudUser me(game, game.Host());
    me.Carry({{"wood", 2}});
    me.player.PlaceAt({});
    me.Touch("CraftButton");

    me.OpenRecipe("wall");
    me.Touch("Recipe/Craft");
    EXPECT_TRUE(me.Sees("Choose where to build"));
    me.Touch("CancelBuild");
    EXPECT_FALSE(me.player->Crafting().IsBuildMode());
    EXPECT_FALSE(me.Sees("CancelBuild"));
    // Still 2 here and 0 after the finished build below: the wood is spent on building, not on
    // choosing a place.
    EXPECT_EQ(me.player.Count("wood"), 2);

    me.OpenRecipe("wall");
    me.Touch("Recipe/Craft");
    me.TouchWorld({2, 0, 2});
    game.Run(3);
    EXPECT_EQ(me.player.Count("wood"), 0);
    EXPECT_NE(Construction::GetNearest({2, 0, 2}, 1.5f), nullptr);
}

TEST(CraftPanels, EveryRecipeIsListedAndFitsItsPanel) {
    test::Game game;
    test::HudUser me(game, game.Host());
    const auto categories = me.player->Crafting().GetCraftGroups();
    for (const CraftData* recipe : CraftData::GetAll()) {
        // The loop below uses the same filter, so each recipe it opens has been learnt.
        if (recipe->HasGroup(categories)) me.player->Crafting().LearnCraft(recipe->id);
    }
    me.Touch("CraftButton");

    for (const CraftData* recipe : CraftData::GetAll()) {
        if (!recipe->HasGroup(categories)) continue;
        SCOPED_TRACE(recipe->id);
        // If two recipes shared an id, Get could return just one of them and the other would fail
        // here.
        ASSERT_EQ(CraftData::Get(recipe->id), recipe) << "peers name a recipe by its id";
        me.OpenRecipe(recipe->id);
        const CraftCostData cost = recipe->GetCraftCost();
        // The pockets are empty, so each cost must be marked: two items and a station give 3. The
        // count also falls short when the panel has fewer slots than the recipe has costs.
        EXPECT_EQ(Lacking().size(), cost.craft_items.size() + cost.craft_fillers.size() +
                                        cost.craft_requirements.size() + (cost.craft_near ? 1 : 0));
        EXPECT_THAT(test::LayoutFaults(), IsEmpty());
    }
}

}  // namespace
}  // namespace Thistlewake
