#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/lobby_records.h"
#include "ui/toolkit/ui_panel.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace Thistlewake {

class CharacterDisplay;
class OptionSelector;
class SaveData;

/// Makes a new save for a character, and takes it into a room or opens a room for it.
class LobbyCreatePanel : public UIPanel {
public:
    using GamePtr = std::shared_ptr<Tarnwire::LobbyGame>;

    /// The save's name. Left empty, it is named after the character.
    engine::Ref<engine::InputField> create_user;
    engine::Ref<OptionSelector> create_character;
    engine::Ref<CharacterDisplay> characterDisplay;
    /// Their words differ between joining and creating.
    engine::Ref<engine::Text> title_text, start_text;

    void Describe(engine::Fields& fields) override;

    static LobbyCreatePanel* Get() { return engine::Instance<LobbyCreatePanel>(); }

    void Show(bool instant = false) override;
    /// For that room, or with none for a new one.
    void Show(GamePtr room, bool instant = false);

    void OnClickCreate();
    void OnClickBack();
    /// Ends the wait once the room lists this client, without starting its world.
    void ReceiveRefreshAsync(const GamePtr& room);

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;

    void OnCharacterChanged();
    void JoinWith(SaveData& world, const std::string& character_id);
    void ReceiveRefresh(GamePtr room);

    GamePtr game;
    bool creating = false;
    float timer = 0;
    std::vector<std::string> saveFiles;
};

}  // namespace Thistlewake
