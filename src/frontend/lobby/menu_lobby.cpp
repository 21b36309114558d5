/*
 * Takes the player from the lobby's panels into a running game, and back to the list with a reason
 * when that fails. ConnectToGame starts a routine that covers the screen, connects as host or
 * guest, and then waits for as long as the network is active. Failures reported by the client
 * lobby and the end of that wait both lead to ComeBack, which undoes the attempt and shows the
 * notice. The routines hold the game by value, so it lives on while they wait.
 */
#include "frontend/lobby/menu_lobby.h"

#include "core/data/game_data.h"
#include "core/save/save_data.h"
#include "core/save/setting_data.h"
#include "core/the_game.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/input_field.h"
#include "frontend/lobby/client_lobby.h"
#include "frontend/lobby/lobby_connect_panel.h"
#include "frontend/lobby/lobby_create_panel.h"
#include "frontend/lobby/lobby_panel.h"
#include "frontend/lobby/lobby_room_panel.h"
#include "frontend/lobby/room_trouble.h"
#include "frontend/menu/menu.h"
#include "net/the_network.h"
#include "ui/panels/modal_panels.h"

namespace Thistlewake {

using engine::LogInfo;
using engine::Seconds;
using Tarnwire::ClientLobby;
using Tarnwire::TheNetwork;

namespace {

constexpr float kCoverSeconds = 0.5f;
constexpr float kStepSeconds = 1;
/// Guests hold back, so that a host who started at the same moment is there first.
constexpr float kHostsLeadSeconds = 3;
// Counted on top of the first attempt, so a guest tries up to three times.
constexpr int kJoinRetries = 2;

engine::Routine RetryUnlessConnected(MenuLobby::GamePtr game) {
    co_await Seconds(kStepSeconds);
    if (!TheNetwork::Get()->IsConnected()) co_await ClientLobby::Get()->ConnectToGame(game);
}

}  // namespace

REGISTER_TYPE(MenuLobby);

void MenuLobby::Describe(engine::Fields& fields) {
    fields("name_input", name_input);
    fields("notice_panel", notice_panel);
    fields("notice_text", notice_text);
}

void MenuLobby::OnBegin() {
    SaveData::Unload();
    SettingData::LoadLast();

    TakeName(Menu::username().value_or(""));
    name_input->onEndEdit.Subscribe(*this, &MenuLobby::TakeName);
    ClientLobby::Get()->onFailure.Subscribe(*this, &MenuLobby::ComeBack);
    // A notice has been read by the time the player moves on.
    LobbyRoomPanel::Get()->onShow.Subscribe(*this, [this] { notice_panel->Hide(); });
    ConnectingPanel::Get()->onShow.Subscribe(*this, [this] { notice_panel->Hide(); });
    LobbyCreatePanel::Get()->onHide.Subscribe(*this, [this] { notice_panel->Hide(); });
    LobbyPanel::Get()->Show();
}

void MenuLobby::TakeName(const std::string& typed) {
    // "  Ann " becomes "Ann", and blanks alone count as no name.
    std::string user(engine::Trim(typed));
    if (user.empty()) user = GameData::Get()->GetRandomName();  // no host admits the nameless
    Menu::username() = name_input->text = user;
    ClientLobby::Get()->SetUsername(user);
}

void MenuLobby::HideAllPanels() {
    LobbyPanel::Get()->Hide();
    LobbyConnectPanel::Get()->Hide();
    LobbyCreatePanel::Get()->Hide();
    LobbyRoomPanel::Get()->Hide();
    ConnectingPanel::Get()->Hide();
}

void MenuLobby::ShowNotice(std::string line) {
    notice_text->text = std::move(line);
    notice_panel->Show();
}

void MenuLobby::ComeBack(const std::string& why) {
    connecting.Stop();  // or its own end would tell the player a second, lesser reason
    TheNetwork::Get()->Disconnect();
    SaveData::Unload();
    HideAllPanels();
    // Otherwise the room panel would next open for joining this room instead of creating one.
    LobbyRoomPanel::Get()->game = nullptr;
    LobbyPanel::Get()->Show();
    // Comes last, because hiding the create panel also hides the notice, through the subscription
    // in OnBegin.
    ShowNotice(why);
}

// Creating a room

void MenuLobby::CreateGame(std::string title, std::string nickname, std::string file,
                           std::string scene, std::string character_id) {
    CreateGameTask(ClientLobby::Get()->GetCreateData(std::move(title), std::move(nickname),
                                                     std::move(file), std::move(scene)),
                   std::move(character_id));
}

void MenuLobby::CreateGameTask(Tarnwire::CreateGameData data, std::string character_id) {
    StartRoutine(ClientLobby::Get()->CreateGame(std::move(data), std::move(character_id)));
}

// Connecting to a game

void MenuLobby::ConnectToGame(GamePtr game) {
    if (game) connecting = StartRoutine(ConnectToGameTask(std::move(game)));
}

engine::Routine MenuLobby::ConnectToGameTask(GamePtr game) {
    LogInfo("[MenuLobby][ConnectToGameTask]: ConnectToGameTask , game: {}", game->game_id);
    HideAllPanels();
    // HideAllPanels hides this panel too, so it can only be shown afterwards.
    ConnectingPanel::Get()->Show();
    co_await Seconds(kCoverSeconds);
    // A reason left by an earlier attempt would otherwise win over the one for this attempt below.
    world_trouble.clear();
    // An empty player list means that nobody has arrived yet, so this client takes the host's
    // part.
    auto sequence = game->players.empty() ? ConnectToGameHost(game) : ConnectToGameJoin(game);
    co_await sequence;
    co_await Tarnwire::UntilTurnedAway();
    ComeBack(world_trouble.empty() ? ClientLobby::Get()->JoinTrouble() : world_trouble);
}

engine::Routine MenuLobby::ConnectToGameHost(GamePtr game) {
    LogInfo("[MenuLobby][ConnectToGameHost]: ConnectToGameHost , game: {}", game->game_id);
    co_await Seconds(kStepSeconds);
    co_await ClientLobby::Get()->ConnectToGame(game);
    co_await RetryUnlessConnected(game);
    co_await Seconds(kStepSeconds);
    if (!TheNetwork::Get()->IsServer()) co_return;
    if (const auto opened = TheGame::NewOrLoad(game->save, game->scene, ""); !opened) {
        world_trouble = opened.why_not;
        // Ends the wait in ConnectToGameTask, which then comes back with world_trouble as the
        // reason.
        TheNetwork::Get()->Disconnect();
    }
}

engine::Routine MenuLobby::ConnectToGameJoin(GamePtr game) {
    LogInfo("[MenuLobby][ConnectToGameJoin]: ConnectToGameJoin , game: {}", game->game_id);
    // With the cover's half second, a guest first connects after about 3.5 seconds and a host
    // after about 1.5, which puts the host two seconds ahead when both start together.
    co_await Seconds(kHostsLeadSeconds);
    co_await ClientLobby::Get()->ConnectToGame(game);
    // A guest who is connected still sits out both one-second steps, but does not connect again.
    for (int retry = 0; retry < kJoinRetries; ++retry) co_await RetryUnlessConnected(game);
}

}  // namespace Thistlewake
