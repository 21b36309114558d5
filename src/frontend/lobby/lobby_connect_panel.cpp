/*
 * Keeps a name and a character choice in step with the main menu and signs in to the lobby server
 * with them. A click stores both in the menu, then starts a routine that covers the screen, sends
 * the request and waits for its outcome. The character options must be added before LoadUser,
 * which selects one of them.
 */
#include "frontend/lobby/lobby_connect_panel.h"

#include "core/data/game_data.h"
#include "core/data/player_choice_data.h"
#include "engine/widgets/input_field.h"
#include "frontend/lobby/client_lobby.h"
#include "frontend/lobby/lobby_panel.h"
#include "frontend/menu/menu.h"
#include "ui/panels/modal_panels.h"
#include "ui/toolkit/option_selector.h"

namespace Thistlewake {
namespace {

constexpr float kCoverSeconds = 0.1f;
constexpr float kPatienceSeconds = 5;

}  // namespace

REGISTER_TYPE(LobbyConnectPanel);

void LobbyConnectPanel::Describe(engine::Fields& fields) {
    UIPanel::Describe(fields);
    fields("username_input", username_input);
    fields("character_select", character_select);
    fields.Operation("OnClickConnect", this, &LobbyConnectPanel::OnClickConnect);
}

void LobbyConnectPanel::OnCreate() {
    UIPanel::OnCreate();
    engine::Instance<LobbyConnectPanel>() = this;
}

void LobbyConnectPanel::OnBegin() {
    for (const PlayerChoiceData* choice : PlayerChoiceData::GetAll()) {
        character_select->AddOption(choice->id, choice->title);
    }
    LoadUser();
}

void LobbyConnectPanel::LoadUser() {
    // Without a stored name both are drawn at random. A stored name without a character selects
    // the empty value.
    if (Menu::username()) {
        username_input->text = *Menu::username();
        character_select->SetValue(Menu::character().value_or(""));
    } else {
        username_input->text = GameData::Get()->GetRandomName();
        character_select->SetRandomValue();
    }
}

void LobbyConnectPanel::SaveUser() const {
    Menu::username() = username_input->text;
    Menu::character() = character_select->GetSelectedValue();
}

void LobbyConnectPanel::OnClickConnect() {
    SaveUser();
    StartRoutine(Connect(username_input->text));
}

engine::Routine LobbyConnectPanel::Connect(std::string user) {
    ConnectingPanel::Get()->Show();
    co_await engine::Seconds(kCoverSeconds);
    Tarnwire::ClientLobby::Get()->Connect(user, character_select->GetSelectedValue());
    co_await engine::Seconds(kPatienceSeconds);
    // If the lobby panel is open by now, or this one is closed, the cover is left alone, because
    // LobbyPanel puts up the same one for its own wait.
    if (IsVisible() && !LobbyPanel::Get()->IsVisible()) ConnectingPanel::Get()->Hide();
}

}  // namespace Thistlewake
