/*
 * Plays the inventory panels through taps, drags, clicks and keys, then compares what the slots
 * display with the expected stacks. A shared fixture sets up a host and a guest over a bad link
 * and lets a parameter choose which of them plays; for moves a second parameter chooses the
 * gesture. Input goes in at the acting player's screen, the game runs so that the host can answer,
 * and only then are the pockets read. The wear test at the end uses the host alone and looks
 * straight at the slot widget.
 */
#include <gmock/gmock.h>

#include "core/data/item_data.h"
#include "engine/widgets/graphic.h"
#include "support/hud.h"
#include "ui/items/item_slot.h"
#include "ui/player_ui.h"
#include "ui/the_ui.h"
#include "world/objects/item.h"

namespace Thistlewake {
namespace {

using engine::Key;
using testing::ElementsAre;

enum class Peer { Host, Client };
// NameOf uses these values as indexes into its list of names, so both must keep the same order.
enum class Way { Tap, Drag, Click, MouseDrag };

/// Two players on a bad link. One of them plays, and in the end both devices must agree.
class TwoPlayers : public testing::Test {
protected:
    explicit TwoPlayers(Peer peer)
        : host(game.Host()), guest(game.Join()), me(game, peer == Peer::Host ? host : guest) {}

    // Runs after each test body, so a test that looks only at the acting player's panels still
    // fails if the two devices end up different. A derived fixture that overrides this has to call
    // it.
    void TearDown() override { test::ExpectPeersAgree(game); }

    /// What the first pockets show once the host has had its say.
    std::vector<std::string> Pockets(int count) {
        game.Run(1);
        std::vector<std::string> shown;
        // Pockets are numbered from 1, so entry 0 of the result is Slot1. A filled pocket reads as
        // count and item id, such as "4 stick", and an empty one as an empty string.
        for (int i = 1; i <= count; ++i) shown.push_back(me.Shown(Pocket(i)));
        return shown;
    }
    static std::string Pocket(int number) { return "Inventory/Slot" + std::to_string(number); }
    /// The selected pocket's number, or 0.
    int Selected() {
        // The lookup runs on the acting player's device, so GetSelf is that player's own UI. Slot1
        // has index 0 and becomes 1, and an index of -1 becomes the 0 that means no selection.
        return me.player.device([] { return PlayerUI::GetSelf()->GetSelectedSlotIndex() + 1; });
    }
    // Counts item objects, not units: a dropped stack of 3 sticks is expected to count as 1.
    static int CountOnGround(test::Device& device, std::string_view id) {
        return device([&] {
            return Item::GetAll().Count([&](const Item& item) { return item.data->id == id; });
        });
    }

    // Must stay the first member. Members are initialised in the order of declaration, and host,
    // guest and me are all made from game.
    test::Game game{test::kBadLink};
    test::Device& host;
    test::Device& guest;
    test::HudUser me;
};

class MovingItems : public TwoPlayers, public testing::WithParamInterface<std::tuple<Peer, Way>> {
protected:
    // GetParam can be read here because GoogleTest sets the parameter before it constructs the
    // fixture.
    MovingItems() : TwoPlayers(std::get<Peer>(GetParam())) {}

    // Moves one stack with the gesture under test. Both positions are looked up before any input,
    // so nothing the first press changes on screen can shift the target.
    void Move(const std::string& from, const std::string& to) {
        const engine::Vec2 start = me.Where(from), end = me.Where(to);
        switch (std::get<Way>(GetParam())) {
            case Way::Tap:
                me.Tap(start);
                me.Tap(end);
                break;
            case Way::Click:
                me.Click(start);
                me.Click(end);
                break;
            case Way::Drag: me.Drag(start, end); break;
            case Way::MouseDrag: me.DragMouse(start, end); break;
        }
        game.Run(1);
        // Holds for refused moves too. A selection left behind would make the first tap of the
        // next Move act on the old stack.
        EXPECT_EQ(Selected(), 0);
    }
};

TEST_P(MovingItems, MoveStackSwapAndMerge) {
    me.Carry({{"stick", 3}, {"stick", 4}, {"flint", 2}, {}, {"pumpkin", 2}, {"axe"}});

    Move(Pocket(1), Pocket(4));
    EXPECT_THAT(Pockets(4), ElementsAre("", "4 stick", "2 flint", "3 stick"));
    // Equal items merge: 4 + 3 gives 7 in the target and leaves the source empty.
    Move(Pocket(2), Pocket(4));
    EXPECT_THAT(Pockets(4), ElementsAre("", "", "2 flint", "7 stick"));
    // Different items that have no use for each other trade places.
    Move(Pocket(3), Pocket(4));
    EXPECT_THAT(Pockets(4), ElementsAre("", "", "7 stick", "2 flint"));

    // Whichever of the two is picked up, it is the pumpkin that gets sliced.
    Move(Pocket(5), Pocket(6));
    // One of the 2 pumpkins is used up and its slice lands in pocket 1, the first free one. The
    // axe stays where it was.
    EXPECT_THAT(Pockets(6),
                ElementsAre("1 pumpkin_slice", "", "7 stick", "2 flint", "1 pumpkin", "1 axe"));
    // Same act from the other side. The slice joins the first, 1 + 1 = 2, and the last pumpkin
    // leaves pocket 5 empty; the axe does not move in.
    Move(Pocket(6), Pocket(5));
    EXPECT_THAT(Pockets(6), ElementsAre("2 pumpkin_slice", "", "7 stick", "2 flint", "", "1 axe"));
}

TEST_P(MovingItems, BetweenPocketsEquipmentAndBag) {
    me.Carry({{"axe"}, {"backpack"}, {"wood", 5}});
    EXPECT_FALSE(me.Sees("Bag"));

    Move(Pocket(1), "Equipment/Hand");
    Move(Pocket(2), "Equipment/Backpack");
    // Wood cannot be worn, so this move must leave the stack in pocket 3.
    Move(Pocket(3), "Equipment/Head");
    EXPECT_EQ(me.Shown("Equipment/Hand"), "1 axe");
    EXPECT_THAT(Pockets(3), ElementsAre("", "", "5 wood"));

    EXPECT_FALSE(me.Sees("Bag/Slot7"));
    Move(Pocket(3), "Bag/Slot6");
    EXPECT_EQ(me.Shown("Bag/Slot6"), "5 wood");
    // The bag is emptied before the backpack comes off, and the panel must vanish with it.
    Move("Bag/Slot6", Pocket(1));
    Move("Equipment/Hand", Pocket(2));
    Move("Equipment/Backpack", Pocket(3));
    EXPECT_THAT(Pockets(3), ElementsAre("5 wood", "1 axe", "1 backpack"));
    EXPECT_FALSE(me.Sees("Bag"));
}

std::string NameOf(const testing::TestParamInfo<std::tuple<Peer, Way>>& info) {
    // Indexed by the value of Way: Host with Way::Click, which is 2, gives "HostByClick".
    const char* ways[] = {"ByTap", "ByDrag", "ByClick", "ByMouseDrag"};
    const auto [peer, way] = info.param;
    return std::string(peer == Peer::Host ? "Host" : "Client") + ways[static_cast<int>(way)];
}

INSTANTIATE_TEST_SUITE_P(, MovingItems,
                         testing::Combine(testing::Values(Peer::Host, Peer::Client),
                                          testing::Values(Way::Tap, Way::Drag, Way::Click,
                                                          Way::MouseDrag)),
                         NameOf);

class UsingItems : public TwoPlayers, public testing::WithParamInterface<Peer> {
protected:
    UsingItems() : TwoPlayers(GetParam()) {}
};

TEST_P(UsingItems, SelectByTapAndByKey) {
    me.Carry({{"stick"}, {}, {}, {}, {}, {}, {}, {}, {}, {"flint"}});

    me.Touch(Pocket(2));
    EXPECT_EQ(Selected(), 0);
    me.Touch(Pocket(1));
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(me.Sees("Caption/Stick"));
    me.Touch(Pocket(1));
    EXPECT_EQ(Selected(), 0);

    // Key 0 stands for the tenth pocket, which is why the flint lies there.
    me.Press(Key::Alpha0);
    EXPECT_EQ(Selected(), 10);
    me.Press(Key::Alpha1);
    EXPECT_EQ(Selected(), 1);
    me.Click({500, 400}, engine::MouseButton::Right);
    EXPECT_EQ(Selected(), 0);
}

TEST_P(UsingItems, SplitEquipAndDropFromTheMenu) {
    me.Carry({{"stick", 7}, {"axe"}});

    me.LongPress(Pocket(1));
    me.Touch("Split");
    // An odd stack keeps the larger part: 7 becomes 4 in place and 3 in the first free pocket.
    EXPECT_THAT(Pockets(3), ElementsAre("4 stick", "1 axe", "3 stick"));

    me.RightClick(Pocket(2));
    // A single axe cannot be divided, so its menu has no such entry.
    EXPECT_FALSE(me.Sees("Split"));
    me.Touch("Equip");
    EXPECT_THAT(Pockets(3), ElementsAre("4 stick", "", "3 stick"));
    me.RightClick("Equipment/Hand");
    me.Touch("Take off");
    EXPECT_THAT(Pockets(3), ElementsAre("4 stick", "1 axe", "3 stick"));

    me.Tap(Pocket(3));
    me.Touch(Pocket(3));
    me.Touch("Drop");
    EXPECT_THAT(Pockets(3), ElementsAre("4 stick", "1 axe", ""));
    EXPECT_EQ(CountOnGround(host, "stick"), 1);
    EXPECT_EQ(CountOnGround(guest, "stick"), 1);
}

TEST_P(UsingItems, ATapOnTheGroundDropsOnlyWhatIsSelected) {
    me.Carry({{"flint", 3}});
    me.player.PlaceAt({10, 0, 10});

    // With the menu open but nothing selected, touching the ground only closes the menu. Dragging
    // the stack onto the ground does not drop it either.
    me.LongPress(Pocket(1));
    me.TouchWorld({8, 0, 10});
    EXPECT_FALSE(me.Sees("Drop"));
    me.Drag(me.Where(Pocket(1)), me.player.OnScreen({10, 0, 10}));
    EXPECT_THAT(Pockets(1), ElementsAre("3 flint"));

    me.Touch(Pocket(1));
    me.TouchWorld({7, 0, 11});
    EXPECT_THAT(Pockets(1), ElementsAre(""));
    EXPECT_EQ(CountOnGround(host, "flint"), 1);
    EXPECT_EQ(CountOnGround(guest, "flint"), 1);
}

INSTANTIATE_TEST_SUITE_P(, UsingItems, testing::Values(Peer::Host, Peer::Client),
                         [](const auto& info) {
                             return info.param == Peer::Host ? "Host" : "Client";
                         });

TEST(ItemSlots, WarnOfWearByItsKind) {
    struct Case {
        test::Stack stack;
        std::string text;
        const engine::Color* tint;
    };
    test::Game game;
    test::HudUser me(game, game.Host());
    const engine::Color* yellow = &TheUI::Get()->filter_yellow;
    const engine::Color* red = &TheUI::Get()->filter_red;

    // Thresholds and tints depend on the item. Meat shows no figure at 0.6 but does at 0.5, while
    // the axe shows one at 0.9 already. Low meat turns yellow, a low axe red, and the torch gets
    // no tint even at 0.1.
    for (const Case& c :
         {Case{{"meat", 1, 0.6f}, "", nullptr}, Case{{"meat", 1, 0.5f}, "50%", nullptr},
          Case{{"meat", 1, 0.4f}, "40%", yellow}, Case{{"axe", 1, 1}, "", nullptr},
          Case{{"axe", 1, 0.9f}, "90%", nullptr}, Case{{"axe", 1, 0.2f}, "20%", red},
          Case{{"torch", 1, 0.1f}, "10%", nullptr}}) {
        SCOPED_TRACE(engine::Format("{} at {}", c.stack.item, c.stack.condition));
        me.Carry({c.stack});
        const auto& slot = test::FindWidget("Inventory/Slot1")->Require<ItemSlot>();
        // Text in a disabled label is not visible, so it counts as empty.
        EXPECT_EQ(slot.dura->IsEnabled() ? slot.dura->text : "", c.text);
        EXPECT_EQ(slot.filter->IsEnabled(), c.tint != nullptr);
        if (c.tint) {
            EXPECT_EQ(slot.filter->color, *c.tint);
        }
    }
}

}  // namespace
}  // namespace Thistlewake
