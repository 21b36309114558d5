// What only a device outside mobile mode has: tooltips and the gamepad's cursor.
#include <gmock/gmock.h>

#include "core/data/item_data.h"
#include "core/the_game.h"
#include "engine/widgets/graphic.h"
#include "player/items/player_character_craft.h"
#include "support/hud.h"
#include "ui/crafting/craft_info_panel.h"
#include "ui/crafting/craft_panel.h"
#include "ui/gamepad/key_controls_ui.h"
#include "ui/items/inventory_panels.h"
#include "ui/items/item_slot.h"
#include "ui/panels/modal_panels.h"
#include "ui/panels/read_panels.h"
#include "ui/tooltips/tooltip_panel.h"
#include "world/building/construction.h"

namespace Thistlewake {
namespace {

using engine::Key;
using engine::Vec2;

constexpr char kThings[] = R"({
  "Flint": {"extends": "templates/items/flint", "position": [4, 0, 0]},
  "Rock": {"extends": "templates/nature/rock", "position": [-4, 0, 0],
           "components": {"TooltipTarget": {"title": "Old rock", "text": "It was here first."}}}
})";
constexpr char kGamepad[] =
    R"({"Managers": {"components": {"PlayerControls": {"gamepad_controls": true}}}})";

// Call this before Host or Join, because the mode is set from onStart as a device starts.
void LeaveMobileMode(test::Game& game) {
    game.onStart.Subscribe([](test::Device&) { TheGame::SetMobile(false); });
}

/// The tooltip's title; empty while it is hidden.
std::string Tooltip() {
    const TooltipPanel& panel = *TooltipPanel::Get();
    // An alpha of 0.5 or less counts as hidden, so a panel that has barely begun to fade in still
    // reads as empty.
    return panel.GetAlpha() > 0.5f ? panel.title->text : "";
}

// For an object in the world the wait ends between 0.2 s and 0.5 s of rest.
TEST(Tooltips, DescribeAnObjectWhileTheMouseRestsOnIt) {
    test::Game game;
    LeaveMobileMode(game);
    test::HudUser me(game, game.Host(game.Stage(kThings)));
    me.player.PlaceAt({});
    const TooltipPanel& panel = *TooltipPanel::Get();
    // Taken once and used again below, which holds because the player is not moved in between.
    const Vec2 flint = me.player.OnScreen({4, 0.2f, 0});

    me.MoveMouse(flint);
    game.Run(0.2);
    EXPECT_FALSE(panel.IsVisible());
    game.Run(0.3);
    EXPECT_EQ(Tooltip(), "Flint");
    EXPECT_TRUE(panel.icon_group->IsActive());

    // A shift of 4 is enough to hide the tooltip, so the mouse has to rest again before anything
    // is described.
    me.MoveMouse(flint + Vec2{4, 0});
    EXPECT_FALSE(panel.IsVisible());
    me.MoveMouse(me.player.OnScreen({-4, 0.5f, 0}));
    me.Settle();
    EXPECT_EQ(Tooltip(), "Old rock");
    EXPECT_TRUE(me.Sees("It was here first."));
    // The rock's words come from its own TooltipTarget and bring no icon, so the icon shown for
    // the flint must be gone.
    EXPECT_FALSE(panel.icon_group->IsActive());

    TheGame::SetMobile(true);
    me.MoveMouse(flint);
    // A full second on the spot that showed the flint within 0.5 s, so a tooltip that was merely
    // late would be caught.
    game.Run(1);
    EXPECT_EQ(Tooltip(), "");
}

// Slots take longer than objects in the world: nothing may show after 0.4 s, and the title must be
// there after 0.9 s.
TEST(Tooltips, DescribeASlotAfterADelayAndStayOnTheScreen) {
    test::Game game;
    LeaveMobileMode(game);
    test::HudUser me(game, game.Host());
    me.player.Equip("spear");
    // Fifteen stacks with the middle ones left empty put the axe in Slot1 and the berries in
    // Slot15, with Slot5 as the empty case.
    std::vector<test::Stack> pockets(15);
    pockets.front() = {"axe"};
    pockets.back() = {"berries"};
    me.Carry(pockets);

    for (const auto& [slot, title] : {std::pair{"Inventory/Slot1", "Axe"},
                                      {"Inventory/Slot15", "Berries"},
                                      {"Equipment/Hand", "Spear"},
                                      {"Inventory/Slot5", ""}}) {
        SCOPED_TRACE(slot);
        me.MoveMouse(me.Where(slot));
        game.Run(0.4);
        // This also proves that the tooltip of the slot before has gone.
        EXPECT_EQ(Tooltip(), "");
        game.Run(0.5);
        EXPECT_EQ(Tooltip(), title);
        // An empty slot has no tooltip whose box could be measured.
        if (!*title) continue;
        const engine::Rect box = TooltipPanel::Get()->box->ScreenRect();
        // The bounds are those of a 1280 by 720 screen. With both corners inside, the whole box
        // is.
        const engine::Rect screen{{}, {1280, 720}};
        EXPECT_TRUE(screen.Contains(box.min) && screen.Contains(box.max));
    }
}

/// A player with a gamepad, for which the arrows, Return, Right Shift and Backspace stand in.
struct Gamepad : test::HudUser {
    using HudUser::HudUser;

    void Push(std::initializer_list<Key> keys) {
        for (const Key key : keys) {
            Press(key);
            // Time passes after each key, so one push has taken effect before the next is made.
            player.game.Run(0.3);
        }
    }
    /// Pushes the key until `done`; false when that takes more pushes than any list is long.
    bool PushUntil(Key key, auto done) {
        // The condition is tested before each push, so nothing is pressed when it already holds,
        // and the last of the 20 pushes is still judged by the return below.
        for (int i = 0; i < 20 && !done(); ++i) Push({key});
        return done();
    }
    // Joins the names of the slot's parent and the slot, as in "Inventory/Slot2".
    static std::string Cursor() {
        const UISlot* slot = KeyControlsUI::GetSelectedSlot();
        return slot ? slot->GetParent()->Object().name + "/" + slot->Object().name : "";
    }
};

// Plays a guest over a bad link with keys alone, from moving a stack to placing a wall, and then
// checks the result on the host.
TEST(Gamepad, LeadsFromThePocketsThroughCraftingToAFinishedBuild) {
    test::Game game(test::kBadLink);
    LeaveMobileMode(game);
    test::Device& host = game.Host(game.Stage(kGamepad));
    Gamepad me(game, game.Join());
    me.player.PlaceAt({10, 0, 10});
    me.Carry({{"note"}, {"wood", 2}});

    // Down enters the pockets at Slot1 and Right moves on to Slot2, where the wood is.
    me.Push({Key::DownArrow, Key::RightArrow});
    EXPECT_EQ(me.Cursor(), "Inventory/Slot2");
    EXPECT_TRUE(KeyControlsUI::IsPanelFocusItem());
    // The first Return takes up the wood, Right moves to Slot3 and the second Return puts it down
    // there.
    me.Push({Key::Return, Key::RightArrow, Key::Return});
    me.Settle();
    EXPECT_EQ(me.Shown("Inventory/Slot3"), "2 wood");
    me.Push({Key::LeftShift});
    EXPECT_EQ(me.Cursor(), "");

    const CraftData* wall = CraftData::Get("wall");
    me.Push({Key::C});
    // Pushing until the wall's category is current keeps the test free of the order in which
    // categories are listed. The recipe is found the same way below.
    ASSERT_TRUE(me.PushUntil(Key::DownArrow, [&] {
        return wall->HasGroup(CraftSubPanel::Get()->GetCurrentCategory());
    }));
    me.Push({Key::Return});
    ASSERT_TRUE(
        me.PushUntil(Key::RightArrow, [&] { return CraftInfoPanel::Get()->GetData() == wall; }));
    me.Push({Key::Return});
    // Long enough for the press that chose the recipe to show any second effect. The wood must
    // still be untouched.
    game.Run(1.5);
    EXPECT_TRUE(me.player->Crafting().IsBuildMode()) << "One press must not also place it.";
    EXPECT_EQ(me.player.Count("wood"), 2);
    me.Push({Key::Return});
    game.Run(2);

    test::ExpectPeersAgree(game);
    EXPECT_EQ(me.player.Count("wood"), 0);
    // Makes the host the current device, so that the count below is taken in its scene and not in
    // the guest's.
    host.Use();
    EXPECT_EQ(Craftable::CountSceneObjects(CraftData::Get("wall"), {10, 0, 10}, 4), 1);
}

TEST(Gamepad, CrossesBetweenPanelsAndStopsAtTheirEdges) {
    test::Game game;
    LeaveMobileMode(game);
    Gamepad me(game, game.Host(game.Stage(kGamepad)));
    me.player.Equip("backpack");
    me.Carry({{"note"}});

    me.Push({Key::DownArrow});
    EXPECT_EQ(me.Cursor(), "Inventory/Slot1");
    // With the cursor on the note, these two keys open its menu and choose to read it.
    me.Push({Key::RightShift, Key::Return});
    me.Settle();
    EXPECT_TRUE(ReadPanel::Get()->IsVisible());
    me.Push({Key::Backspace});
    EXPECT_FALSE(ReadPanel::Get()->IsVisible());

    me.Push({Key::DownArrow});
    EXPECT_TRUE(me.PushUntil(Key::RightArrow, [&] { return me.Cursor() == "Equipment/Backpack"; }));
    EXPECT_TRUE(me.PushUntil(Key::UpArrow, [&] { return me.Cursor() == "Equipment/Hand"; }));
    BagPanel& bag = *BagPanel::Get(0);
    // With this off, a push past the edge leaves the cursor where it is. Turned on again below,
    // the same push takes the cursor away.
    bag.unfocus_when_out = false;
    me.Push({Key::LeftArrow, Key::DownArrow, Key::DownArrow, Key::DownArrow});
    EXPECT_EQ(me.Cursor(), "Bag/Slot6") << "The rows below it are hidden.";

    bag.unfocus_when_out = true;
    me.Push({Key::DownArrow});
    EXPECT_EQ(me.Cursor(), "");

    // A hidden panel cannot keep the cursor, nor pass it to itself for ever.
    UISlotPanel& hidden = *CraftSubPanel::Get();
    // The crafting list was not opened in this test, so its slots are hidden. A slot that is its
    // own neighbour is the shortest ring that a search for a shown slot could run round.
    hidden.GetSlot(0)->left = hidden.GetSlot(0);
    hidden.Focus();
    me.Push({Key::LeftArrow});
    EXPECT_EQ(me.Cursor(), "");
}

TEST(Gamepad, StepsThroughThePauseMenu) {
    test::Game game;
    LeaveMobileMode(game);
    Gamepad me(game, game.Host(game.Stage(kGamepad)));

    // Escape opens the menu, and four steps down lead from Resume to Quit.
    me.Push({Key::Escape, Key::DownArrow, Key::DownArrow, Key::DownArrow, Key::DownArrow});
    EXPECT_TRUE(me.Sees("Quit/menu_arrow"));
    EXPECT_FALSE(me.Sees("Resume/menu_arrow"));
    // Closing and reopening the menu must put the arrow back on Resume, not leave it on Quit.
    me.Push({Key::Escape, Key::Escape});
    EXPECT_TRUE(me.Sees("Resume/menu_arrow"));
    me.Push({Key::Return});
    EXPECT_FALSE(PausePanel::Get()->IsVisible());
}

// The stage turns the gamepad on just as in the tests above, but the device stays in mobile mode,
// so the push that reached Slot1 there must do nothing.
TEST(Gamepad, IsIdleInMobileMode) {
    test::Game game;
    Gamepad me(game, game.Host(game.Stage(kGamepad)));
    me.Push({Key::DownArrow});
    EXPECT_EQ(me.Cursor(), "");
}

}  // namespace
}  // namespace Thistlewake
