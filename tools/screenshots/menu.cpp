/*
 * Draws the main menu at desktop and phone size, after a list of taps that leads to the wanted
 * page.
 */
#include "support/menu.h"

#include <gmock/gmock.h>

#include "engine/graphics/screen.h"
#include "picture.h"

namespace {

constexpr engine::Vec2 kDesktop{1280, 720};
constexpr engine::Vec2 kPhone{2400, 1080};

void ShootMenu(engine::Vec2 screen, const std::vector<std::string>& taps) {
    test::Game game;
    test::Device& device = game.Add({"-name=Juniper"});
    engine::SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    test::PoseForPictures();
    test::MenuUser user(game, device);
    // Written before the taps, so the saved world exists when Play opens its page. Taps run in
    // order: "Load/New" comes after "Play". Layout faults fail the test, yet the picture is still
    // saved.
    test::WriteWorld("Juniper", "wren", {"torch", "shield", "straw_hat", "boots", "backpack"}, 6);
    for (const std::string& what : taps) user.Choose(what);
    game.Run(2);
    EXPECT_THAT(test::LayoutFaults(), testing::IsEmpty());
    test::Shoot(game);
}

PICTURE(menu) {
    ShootMenu(kDesktop, {});
}

PICTURE(menu_phone) {
    ShootMenu(kPhone, {});
}

PICTURE(menu_load) {
    ShootMenu(kDesktop, {"Play"});
}

PICTURE(menu_load_phone) {
    ShootMenu(kPhone, {"Play"});
}

PICTURE(menu_create) {
    ShootMenu(kDesktop, {"Play", "Load/New"});
}

PICTURE(menu_join) {
    ShootMenu(kDesktop, {"Join by code"});
}

}  // namespace
