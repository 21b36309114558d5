#include <gmock/gmock.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "engine/graphics/sprite.h"
#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/input_field.h"
#include "support/hud.h"
#include "ui/gadgets/chat.h"
#include "ui/gadgets/control_helpers.h"
#include "ui/gadgets/teleport.h"

namespace Thistlewake {
namespace {

using engine::Vec2;
using engine::Vec3;
using testing::IsEmpty;

TEST(Gadgets, SwitchAndResizeTheirPanels) {
    test::Game game;
    test::HudUser me(game, game.Host("Gadgets"));
    // One frame at 60 fps lasts 1000 / 60 = 16.7 ms.
    EXPECT_TRUE(me.Sees("16.7 ms (60 fps)"));

    // Each step starts from the state left by the one before, so the order matters. Open is
    // pressed twice because it must not toggle, unlike Flip and Switch.
    const struct {
        const char *button, *panel;
        bool is_shown;
    } steps[] = {
        {"Zoom", "Sheet", false}, {"Open", "Sheet", true},   {"Open", "Sheet", true},
        {"Flip", "Sheet", false}, {"Flip", "Sheet", true},   {"Peek", "Board/Late", false},
        {"Switch", "Late", true}, {"Switch", "Late", false},
    };
    for (const auto& [button, panel, is_shown] : steps) {
        me.Touch(engine::Format("Board/{}", button));
        EXPECT_EQ(me.Sees(panel), is_shown) << button;
    }
    // Zoom has been pressed once so far. The second press, below, takes the scale from 1.5 to 0.8.
    EXPECT_EQ(test::FindWidget("Sheet")->LocalScale().x, 1.5f);

    // The first press's time still holds after a second.
    me.Touch("Peek");
    EXPECT_TRUE(me.Sees("Glimpse"));
    me.Touch("Zoom");
    EXPECT_FALSE(me.Sees("Glimpse"));
    EXPECT_EQ(test::FindWidget("Sheet")->LocalScale().x, 0.8f);

    // The last Switch hid this panel, and nothing is touched during these 20 seconds, so it has
    // come up with time.
    game.Run(20);
    EXPECT_TRUE(me.Sees("Late"));
}

TEST(Gadgets, APagerFollowsTheFingerAndThenSnaps) {
    test::Game game;
    test::HudUser me(game, game.Host("Gadgets"));
    const engine::Widget& content = *test::FindWidget("Pages")->Require<ScrollViewPager>().content;
    const Vec2 from = me.Where("Pages") + Vec2{80, 0};

    // Pages are 200 wide. A pull of 70 falls back to page 0 and one of 150 goes on to page 1, at x
    // = -200. The short pull comes first, so that the long one also starts from x = 0.
    for (const auto& [pull, page] : {std::pair{70.f, 0}, {150.f, 1}}) {
        me.FingerDown(from);
        me.FingerMove(from, from - Vec2{pull, 0}, 0.3);
        // The finger stays down for a second, during which the content must keep to it and not
        // snap.
        game.Run(1);
        EXPECT_NEAR(content.position.x, -pull, 25);
        me.FingerUp(from - Vec2{pull, 0});
        game.Run(1);
        EXPECT_NEAR(content.position.x, -200 * page, 0.1f);
    }
}

TEST(Gadgets, TheLinkOpensWebAddressesOnly) {
    const test::TempFolder folder;
    // Stands in for the system's opener and adds its first argument to a log beside itself. The
    // stream is a temporary, so the file is closed before anything runs it.
    std::ofstream(folder / "xdg-open") << "#!/bin/sh\necho \"$1\" >> \"$0.log\"\n";
    chmod((folder / "xdg-open").c_str(), S_IRWXU);
    // Copied into a string, because setenv may invalidate what getenv returned.
    const std::string path = std::getenv("PATH");
    setenv("PATH", (folder.Path() + ":" + path).c_str(), true);

    test::Game game;
    test::HudUser me(game, game.Host("Gadgets"));
    // Holds characters that a shell would act on, so it arrives unchanged only if no shell
    // interprets it on the way.
    const std::string address = "https://example.org/?a=1&b=$(id)";
    for (const std::string& url : {{}, {"file:///etc/passwd"}, {"--help"}, address}) {
        engine::Scene::Current().Find<QQ>()->url = url;
        me.Touch("Link");
    }
    // The environment belongs to the whole process, so the old path is put back for the tests that
    // follow.
    setenv("PATH", path.c_str(), true);

    std::string opened;
    // The opener is another process, which simulated time does not drive, hence the real wait. The
    // first word of the log is read, so an earlier address that had been opened would show up here
    // instead.
    game.RunInRealTimeUntil([&] { return !!(std::ifstream(folder / "xdg-open.log") >> opened); });
    EXPECT_EQ(opened, address);
    EXPECT_EQ(me.player.device.log->Count("is no web address"), 2);
}

TEST(Gadgets, TeleportsMoveOnlyTheOwnAvatar) {
    test::Game game;
    test::Player host(game, game.Host("Gadgets"));
    test::HudUser me(game, game.Join());
    host.PlaceAt({-5, 0, 0});

    me.Touch("Travel");
    game.Run(2);
    // Read from the server's copy, so the move must have reached the host and not just the guest's
    // screen.
    EXPECT_LT(Distance(me.player.CopyOnServer().Position(), {20, 0, 5}), 0.5f);

    // GameEvents is reached without naming a device, so the guest's must be the current one before
    // subscribing and teleporting.
    me.player.device.Use();
    int teleports = 0;
    GameEvents::OnPlayerTeleported().Subscribe([&] { ++teleports; });
    GameEvents::TeleportPlayer({-20, 0, 5});
    game.Run(2);
    EXPECT_EQ(teleports, 1);
    EXPECT_LT(Distance(me.player.CopyOnServer().Position(), {-20, 0, 5}), 0.5f);
    EXPECT_LT(Distance(host->Position(), {-5, 0, 0}), 0.5f);
}

TEST(Chat, ABubbleStaysOverTheOwnAvatarForThreeSeconds) {
    test::Game game;
    test::HudUser me(game, game.Host());
    test::Player guest(game, game.Join());
    const Vec3 place = me.player->Position();
    const auto bubbles = [&] { return me.player->Object().FindChild("Speech")->Children().size(); };

    me.Touch("ChatButton");
    EXPECT_THAT(test::LayoutFaults(), IsEmpty());
    me.HoldKey(engine::Key::W, 0.5);
    EXPECT_LT(Distance(me.player->Position(), place), 0.1f) << "The keys are the field's.";
    me.Type("give 1");
    me.Press(engine::Key::Return);
    // A line that is a command is carried out and logged, and is not spoken.
    EXPECT_EQ(bubbles(), 0u);
    EXPECT_TRUE(me.player.device.log->Contains("给玩家物品: 1"));

    // The space at the end makes this an ordinary line, so it is spoken.
    me.TypeInto("Message", "give 1 ");
    me.Tap("Say");
    // Still up after 2.5 s and gone after 3.5 s, which brackets the three seconds.
    game.Run(2.5);
    EXPECT_EQ(bubbles(), 1u);
    EXPECT_TRUE(me.Sees("chat_bubble"));
    game.Run(1);
    EXPECT_EQ(bubbles(), 0u);
}

TEST(Chat, ALineThatCouldPassForAnotherIsNotSaidAndTheBubbleSaysWhy) {
    test::Game game;
    test::HudUser me(game, game.Host());
    const auto bubble = [&] {
        const auto* words = me.player->Object().FindChild("Speech")->FindInChildren<engine::Text>();
        return words ? words->text : "";
    };
    me.Touch("ChatButton");
    // U+200B is invisible, U+202E overrides the direction of the text, and U+2028 separates lines.
    for (const char* line : {"Ann\u200B", "\u202Eexa ruoy em evig", "Hal\u2028Ann: hello"}) {
        me.TypeInto("Message", line);
        me.Tap("Say");
        EXPECT_EQ(bubble(),
                  "A chat line cannot break a line, or hold control, invisible or direction "
                  "characters.")
            << line;
        EXPECT_EQ(engine::Instance<ChatSystem>()->messageInput->text, line) << "left to be mended";
        // Outlasts the bubble, so the next round cannot read the words of this one.
        game.Run(3.5);
    }
}

TEST(WorldMap, ShowsLandWaterAndEveryPlayerWhereTheyAre) {
    test::Game game;
    test::HudUser me(game, game.Host(game.Stage(R"({"Pond": {
      "position": [30, 0.02, 30],
      "components": {"MeshRenderer": {"material": "materials/water"}, "GrassCircle": {"radius": 15}}
    }})")));
    test::Player guest(game, game.Join());
    guest.PlaceAt({-40, 0, 0});
    // The guest is off along x and this player along z, so swapped axes would show in the pins.
    me.player.PlaceAt({0, 0, -40});

    me.Touch("MapButton");
    EXPECT_THAT(test::LayoutFaults(), IsEmpty());
    const engine::SceneObject& chart = *test::FindWidget("Chart");
    const engine::Bitmap picture = chart.Require<engine::Image>().sprite->Draw(100);
    const auto is_water = [&](int x, int y) { return picture.At(x, y).b > picture.At(x, y).g; };
    // The map covers 130 units in 100 pixels. The pond at x = 30 is at 50 + 30 / 1.3 = 73, and z =
    // 30 is at 50 - 23 = 27, as rows count downwards. The next two points mirror it in x and in z.
    EXPECT_TRUE(is_water(73, 27));
    EXPECT_FALSE(is_water(27, 27));
    EXPECT_FALSE(is_water(73, 73));

    const engine::Rect frame = chart.Require<engine::Widget>().ScreenRect();
    const auto place_of = [&](const engine::SceneObject& pin) {
        const Vec2 offset = pin.Require<engine::Widget>().ScreenRect().Center() - frame.Center();
        // The offset from the centre, as a share of the chart's width, times the 130 units it
        // covers gives world units.
        return offset / frame.Size().x * 130;
    };
    EXPECT_LT(Distance(place_of(*test::FindWidget("You")), {0, -40}), 1);
    // Must hold before the first child is read. That child is the guest's pin.
    ASSERT_EQ(chart.Children().size(), 1u);
    EXPECT_LT(Distance(place_of(*chart.Children()[0]), {-40, 0}), 1);

    me.Touch("MapWindow/Close");
    EXPECT_FALSE(me.Sees("Chart"));
}

}  // namespace
}  // namespace Thistlewake
