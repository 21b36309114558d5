#pragma once

#include <string>

#include "ui/toolkit/ui_panel.h"

namespace engine {
class InputField;
}

namespace Thistlewake {

class OptionSelector;

/// Signs in to the lobby server under a name. Relay rooms do without it, so only a scene that is
/// made for a lobby server has a button that opens it.
class LobbyConnectPanel : public UIPanel {
public:
    engine::Ref<engine::InputField> username_input;
    engine::Ref<OptionSelector> character_select;

    void Describe(engine::Fields& fields) override;

    static LobbyConnectPanel* Get() { return engine::Instance<LobbyConnectPanel>(); }

    /// These two share the name and the character with the main menu.
    void LoadUser();
    void SaveUser() const;
    void OnClickConnect();

private:
    void OnCreate() override;
    void OnBegin() override;

    engine::Routine Connect(std::string user);
};

}  // namespace Thistlewake
