/*
 * Checks what the world shows a player about an action: hints on objects, the flying icon of a
 * gained item, warnings about a missing tool and the panels that open. The guest does most of the
 * acting, by taps, drags or direct calls, and results are read on the guest's device and, where
 * nobody else may see them, on the host's as well. Every test gets the same scene from SetUp and
 * has to let the game run for walking, animations and messages before it looks.
 */
#include "engine/graphics/sprite_renderer.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/widget.h"
#include "player/items/player_character_inventory.h"
#include "support/widgets.h"
#include "ui/actions/action_selector.h"
#include "ui/crafting/craft_panel.h"
#include "ui/items/item_slot_panel.h"
#include "ui/panels/read_panels.h"
#include "world/actions/s_action.h"
#include "world/effects/item_hints.h"
#include "world/effects/item_take_fx.h"
#include "world/objects/destructible.h"
#include "world/objects/selectable.h"
#include "world_fixture.h"

namespace Thistlewake {
namespace {

// Must match the position of "Well" in the scene below; it is both the place to tap and the place
// where the hint is expected.
constexpr engine::Vec3 kWell{4, 0.5f, -6};

/// What the world shows a player, and that it shows it to that player alone.
class WorldHints : public test::WorldTest {
protected:
    // Cairn, Milestone and Spring extend the same rock and, apart from their places, differ in one
    // setting each, so the tool warning is tested separately against the target team and the
    // offered actions.
    void SetUp() override {
        Start(R"({
            "Well": {"extends": "templates/things/base", "position": [4, 0.5, -6], "components": {
                "BoxCollider": {},
                "Selectable": {"groups": ["data/groups/water"],
                               "actions": ["data/actions/drink_pond"]}}},
            "Oak": "templates/nature/oak",
            "Bench": {"extends": "templates/constructions/workbench", "position": [0, 0, -6]},
            "Cairn": {"extends": "templates/nature/rock", "position": [-4, 0, -6],
                      "components": {"Destructible": {"target_team": "Ally"}}},
            "Milestone": {"extends": "templates/nature/rock", "position": [-6, 0, -10],
                          "components": {"Destructible": {"target_team": "CantAttack"}}},
            "Spring": {"extends": "templates/nature/rock", "position": [6, 0, -10],
                       "components": {"Selectable": {"actions": [
                           "data/actions/attack", "data/actions/drink_pond"]}}},
            "AppleTree": {"extends": "templates/nature/apple_tree", "position": [0, 0, -12]},
            "Log": {"extends": "templates/nature/log", "position": [12, 0, -4], "rotation": -25}})");
    }

    engine::Vec2 SlotOnScreen(std::string_view item_id) {
        // The guest must carry the item, since its slot number picks the widget whose centre is
        // returned.
        const int index = guest->SlotOf(item_id).slot;
        const ItemSlot* slot = ItemSlotPanel::Get(InventoryType::Inventory)->GetSlotByIndex(index);
        return slot->GetRect()->ScreenRect().Center();
    }

    // An empty string means that no such warning is on this player's screen.
    static std::string ToolWarningTo(test::Player& player) {
        return player.device([] {
            for (const std::string& text : test::ShownTexts()) {
                if (text.starts_with("You need to equip")) return text;
            }
            return std::string();
        });
    }

    template <class FindPanel>
    void ExpectOpenForTheGuestAlone(FindPanel find_panel) {
        // A panel that does not exist on a device counts as closed there.
        const auto is_open = [&] { return find_panel() && find_panel()->IsVisible(); };
        game.Run(3);
        EXPECT_TRUE(guest->device(is_open));
        EXPECT_FALSE(host->device(is_open));
    }
};

TEST_F(WorldHints, ASelectedItemMarksWhatItCanBeUsedOnUntilItIs) {
    guest->Give("bowl");
    game.Run(0.5);
    const auto hints = [] { return engine::Scene::Current().FindAll<ItemMergeFX>(); };
    EXPECT_TRUE(hints().empty());
    guest->Tap(SlotOnScreen("bowl"));
    game.Run(2);
    ASSERT_EQ(hints().size(), 1u);
    EXPECT_EQ(hints()[0]->Position(), kWell);
    EXPECT_TRUE(hints()[0]->icon_group->IsActive());
    EXPECT_EQ(hints()[0]->title->text, "Fill");

    guest->TapOn(kWell);
    game.Run(3);
    EXPECT_EQ(guest->Count("bowl_water"), 1);
    EXPECT_TRUE(hints().empty());
    // A tap on the well with nothing selected opens the selector, as
    // PanelsOpenOnTheActingDeviceOnly checks; with the bowl selected the tap fills it, and no
    // choice may be left open.
    EXPECT_FALSE(ActionSelector::Get()->IsVisible());
}

TEST_F(WorldHints, ADraggedItemNamesItsActionOnlyWithinReach) {
    guest->Give("bowl");
    for (const bool is_near : {false, true}) {
        // The second place is about 1.4 from the well along the ground. The icon shows in both
        // rounds, the action's name only in this one.
        if (is_near) guest->PlaceAt({3, 0, -7});
        game.Run(0.5);
        const engine::Vec2 slot = SlotOnScreen("bowl");
        const engine::Vec2 well = guest->OnScreen(kWell);
        guest->FingerDown(slot);
        guest->FingerMove(slot, well, 0.2);
        game.Run(0.5);
        ASSERT_TRUE(ItemDragFX::Get());
        EXPECT_TRUE(ItemDragFX::Get()->icon_group->IsActive());
        EXPECT_EQ(ItemDragFX::Get()->title->IsEnabled(), is_near);
        // The finger goes back to the bowl's own slot before it lifts, so nothing is dropped on
        // the well and the bowl is still there for the second round.
        guest->FingerMove(well, slot, 0.2);
        guest->FingerUp(slot);
    }
}

TEST_F(WorldHints, ATakenItemFliesToItsSlotUnlessThatIsEmpty) {
    const auto flying = [] { return engine::Scene::Current().Find<ItemTakeFX>(); };
    (*host)->Inventory().GainItem(ItemData::Get("flint"));
    game.Step(5);
    ASSERT_TRUE(flying());
    EXPECT_LT(flying()->Object().LocalScale().x, 1);
    game.Run(1.5);
    EXPECT_FALSE(flying());

    // The effect is asked for directly with slot 9, where nothing lies, so no icon may appear.
    ItemTakeFX::DoTakeFX({}, ItemData::Get("flint"), InventoryType::Inventory, 9);
    game.Step(2);
    EXPECT_FALSE(flying());
}

TEST_F(WorldHints, ATreeTappedWithBareHandsSaysWhichToolItTakes) {
    constexpr engine::Vec3 kTrunk{0, 1, 0};
    const auto warning_to = [](test::Player& player) { return ToolWarningTo(player); };
    /// Whether the guest is told of a tool within the time that it takes to walk there and act.
    const auto warned_after = [&](auto act) {
        act();
        const bool warned = game.RunUntil([&] { return !warning_to(*guest).empty(); }, 5);
        // Lets a warning fade before the next case, which would otherwise find the old text and
        // count it as its own.
        game.Run(3);
        return warned;
    };
    const auto oak = [] { return Named<Destructible>("Oak"); };
    const int whole = oak()->hp;

    guest->TapOn(kTrunk);
    ASSERT_TRUE(game.RunUntil([&] { return !warning_to(*guest).empty(); }, 5));
    EXPECT_EQ(warning_to(*guest), "You need to equip: Axe");
    EXPECT_EQ(warning_to(*host), "");
    EXPECT_EQ(guest->device(oak)->hp, whole);
    game.Run(3);

    EXPECT_FALSE(warned_after([&] { guest->TapOn(kWell); })) << "the well needs no tool";
    const auto interact = [&](std::string_view name) {
        // The name is captured by value because this lambda outlives the call that made it.
        return [&, name] {
            guest->device.Use();
            (*guest)->Interact(*Named<Selectable>(name));
        };
    };
    EXPECT_FALSE(warned_after(interact("Bench"))) << "a bench is used, not felled, with bare hands";
    EXPECT_FALSE(warned_after(interact("Cairn")))
        << "what is kept is not shown as a thing to break";
    EXPECT_FALSE(warned_after(interact("Milestone"))) << "nor what nothing breaks";
    EXPECT_FALSE(warned_after(interact("AppleTree"))) << "its fruit is picked with bare hands";
    EXPECT_FALSE(warned_after(interact("Spring"))) << "it offers a drink meanwhile";

    guest->Equip("axe");
    guest->TapOn(kTrunk);
    EXPECT_TRUE(game.RunUntil(
        [&] {
            const Destructible* tree = guest->device(oak);
            // The tree may already be felled and gone when it is looked up, which also proves that
            // the axe worked.
            return !tree || tree->hp < whole;
        },
        5));
    EXPECT_EQ(warning_to(*guest), "");
}

TEST_F(WorldHints, SpaceByAFallenLogWalksToItAndSaysWhichToolItTakes) {
    guest->PlaceAt({12, 0, -7.5f});
    guest->Press(engine::Key::Space);
    ASSERT_TRUE(game.RunUntil([&] { return !ToolWarningTo(*guest).empty(); }, 5));
    EXPECT_EQ(ToolWarningTo(*guest), "You need to equip: Axe");
    // The guest starts 3.5 away from the log, so ending within 2.5 takes a walk of at least 1
    // towards it.
    EXPECT_LT(Distance(guest->Avatar().Position(), {12, 0, -4}), 2.5f) << "it went there first";
}

TEST_F(WorldHints, PanelsOpenOnTheActingDeviceOnly) {
    guest->TapOn(kWell);
    ExpectOpenForTheGuestAlone([] { return ActionSelector::Get(); });

    guest->device.Use();
    (*guest)->Interact(*Named<Selectable>("Bench"));
    ExpectOpenForTheGuestAlone([] { return CraftPanel::Get(); });

    const auto read = [&](std::string action, std::string_view item) {
        // The item is given first because the action is told the slot in which it lies.
        guest->Give(item);
        (*guest)->DoAction(&engine::Load<SAction>("data/actions/" + action), guest->SlotOf(item));
    };
    read("about", "gem_blue");
    ExpectOpenForTheGuestAlone([] { return ReadGemBlue::Get(); });
    read("read", "note");
    ExpectOpenForTheGuestAlone([] { return ReadPanel::Get(0); });
    read("read_map", "map");
    ExpectOpenForTheGuestAlone([] { return ReadPanel::Get(1); });
}

}  // namespace
}  // namespace Thistlewake
