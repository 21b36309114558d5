/*
 * Moves between menu scenes by name and remembers which one was open last. A MenuScene component
 * records its scene's name when it begins, and GoToMenu later returns there, while the other three
 * ways lead to fixed scenes.
 */
#include "frontend/menu/menu_scene.h"

#include "core/scene/scene_nav.h"

namespace Thistlewake {
namespace {

constexpr char kMainMenu[] = "Menu";
constexpr char kMainMenu1[] = "Menu1";
constexpr char kLobbyMenu[] = "MenuLobby1";

// Until a MenuScene has begun, GoToMenu leads to Menu1.
struct LastMenu {
    std::string menu_scene = kMainMenu1;
};

}  // namespace

REGISTER_TYPE(MenuScene);

void MenuScene::Describe(engine::Fields& fields) {
    fields.Operation("GoToMenu", [] { GoToMenu(); });
    fields.Operation("GoToMainMenu", [] { GoToMainMenu(); });
    fields.Operation("GoToMainMenu1", [] { GoToMainMenu1(); });
    fields.Operation("GoToLobbyMenu", [] { GoToLobbyMenu(); });
}

void MenuScene::OnBegin() {
    engine::Local<LastMenu>().menu_scene = SceneNav::GetCurrentScene();
}

void MenuScene::GoToMenu() {
    SceneNav::GoTo(GetMenu());
}

void MenuScene::GoToMainMenu() {
    SceneNav::GoTo(kMainMenu);
}

void MenuScene::GoToMainMenu1() {
    SceneNav::GoTo(kMainMenu1);
}

void MenuScene::GoToLobbyMenu() {
    SceneNav::GoTo(kLobbyMenu);
}

const std::string& MenuScene::GetMenu() {
    return engine::Local<LastMenu>().menu_scene;
}

bool MenuScene::IsMenu(std::string_view scene) {
    // The last test covers a marked scene whose name is none of the three.
    return scene == kMainMenu || scene == kMainMenu1 || scene == kLobbyMenu || scene == GetMenu();
}

}  // namespace Thistlewake
