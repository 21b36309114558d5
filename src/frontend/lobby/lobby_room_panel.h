#pragma once

#include <memory>
#include <string>

#include "net/lobby_records.h"
#include "ui/toolkit/ui_panel.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Thistlewake {

class CharacterDisplay;
class OptionSelector;

/// Picks one of the device's worlds: to bring its character into a room, or to open a room for it.
class LobbyRoomPanel : public UIPanel {
public:
    using GamePtr = std::shared_ptr<Tarnwire::LobbyGame>;

    /// A value is the character, and a title the save's name.
    engine::Ref<OptionSelector> load_character;
    engine::Ref<engine::Button> start_btn;
    engine::Ref<CharacterDisplay> characterDisplay;
    /// Their words differ between joining and creating.
    engine::Ref<engine::Text> title_text, hint_text, start_text, create_text;

    /// None when a room is to be created.
    GamePtr game;
    /// How long the room has gone without news. Nothing counts it up: a relay room sends none.
    float removed_timer = 0;

    void Describe(engine::Fields& fields) override;

    static LobbyRoomPanel* Get() { return engine::Instance<LobbyRoomPanel>(); }

    void Show(bool instant = false) override;
    void ShowGame(GamePtr room);
    void RefreshGameRoom();
    bool CanStartGame() const;
    void StartGame();

    void OnClickStart();
    void OnClickCreate();
    void OnClickBack();

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;

    void OfferWorld(const std::string& save_name);
    void Explain();
    void ReceiveRefresh(GamePtr room);
};

}  // namespace Thistlewake
