#pragma once

#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "net/lobby_records.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace Thistlewake {

class UIPanel;

/// The lobby menu: from the list of rooms into a game. Whatever fails on the way ends back at the
/// list, with a line that says why.
class MenuLobby : public engine::Component {
public:
    using GamePtr = std::shared_ptr<Tarnwire::LobbyGame>;

    /// The player's name, which the main menu shares. It also names the room that they create.
    engine::Ref<engine::InputField> name_input;
    engine::Ref<UIPanel> notice_panel;
    engine::Ref<engine::Text> notice_text;

    void Describe(engine::Fields& fields) override;

    static MenuLobby* Get() { return engine::Instance<MenuLobby>(); }

    void HideAllPanels();
    void ShowNotice(std::string line);

    void CreateGame(std::string title, std::string nickname, std::string file, std::string scene,
                    std::string character_id);
    void CreateGameTask(Tarnwire::CreateGameData data, std::string character_id);

    void ConnectToGame(GamePtr game);
    engine::Routine ConnectToGameTask(GamePtr game);
    engine::Routine ConnectToGameHost(GamePtr game);
    engine::Routine ConnectToGameJoin(GamePtr game);

private:
    void OnCreate() override { engine::Instance<MenuLobby>() = this; }
    void OnBegin() override;

    void TakeName(const std::string& typed);
    void ComeBack(const std::string& why);

    /// Why the host's own world did not open, which the link's end would not tell.
    std::string world_trouble;
    engine::RoutineHandle connecting;
};

}  // namespace Thistlewake
