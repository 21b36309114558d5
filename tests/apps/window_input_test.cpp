#include <gmock/gmock.h>

#include "engine/scene/scene.h"
#include "engine/sdl/offscreen.h"
#include "engine/widgets/placement.h"
#include "support/virtual_display.h"
#include "support/widgets.h"

namespace engine {
namespace {

using test::LookAlike;

// A twin of the game runs in this process, to say where things are and how they should look.
TEST(GameWindow, AnswersARealPointerAndKeyboard) {
    test::VirtualDisplay display;
    const auto game = display.StartGame({"-scene=Glade"});

    test::Devices devices;
    test::User twin(devices, devices.Add());
    ASSERT_TRUE(Scene::Current().LoadNow("Glade"));
    const Rect field = PlacementOf(*test::FindWidget("Name")).ScreenRect();
    Offscreen offscreen;
    const auto field_comes_to_show = [&](const Bitmap& picture) {
        return display.WatchUntil(
            [&](const Bitmap& seen) { return LookAlike(seen, picture, field); });
    };
    const Bitmap empty = offscreen.Capture();
    ASSERT_TRUE(field_comes_to_show(empty));

    // Only the button can have given the field the keyboard.
    display.Click(twin.Where("Rename"));
    twin.Tap("Rename");
    ASSERT_TRUE(field_comes_to_show(offscreen.Capture()));

    display.Type("Robin 42x");
    display.Press("BackSpace");
    display.Press("Return");
    twin.Type("Robin 42");
    twin.Press(Key::Return);
    const Bitmap named = offscreen.Capture();
    ASSERT_FALSE(LookAlike(named, empty, field));
    EXPECT_TRUE(field_comes_to_show(named));

    game->Terminate();
    ASSERT_TRUE(game->Wait(60));
    EXPECT_EQ(game->ExitCode(), 0);
}

TEST(GameWindow, RefusesToStartWithoutItsFonts) {
    test::VirtualDisplay display;
    const auto game = display.StartGame({"-scene=Glade", "-fonts=" + display.DataHome()});
    ASSERT_TRUE(game->Wait(60));
    EXPECT_EQ(game->ExitCode(), 1);

    // The graphics driver may have lines of its own.
    std::vector<std::string> lines = game->ReadErrorLines();
    std::erase_if(lines, [](const std::string& line) { return !line.starts_with("thistlewake"); });
    EXPECT_THAT(lines,
                testing::ElementsAre(testing::HasSubstr("install the package fonts-quicksand")));
}

}  // namespace
}  // namespace engine
