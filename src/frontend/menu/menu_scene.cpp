#include "frontend/menu/menu_scene.h"

#include "core/scene/scene_nav.h"

namespace Thistlewake {
namespace {

struct LastMenu {
    std::string menu_scene = "Menu1";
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
    SceneNav::GoTo("Menu");
}

void MenuScene::GoToMainMenu1() {
    SceneNav::GoTo("Menu1");
}

void MenuScene::GoToLobbyMenu() {
    SceneNav::GoTo("MenuLobby1");
}

const std::string& MenuScene::GetMenu() {
    return engine::Local<LastMenu>().menu_scene;
}

}  // namespace Thistlewake
