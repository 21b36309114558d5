/*
 * Lists the open rooms, shows the details of the one picked, and waits for this client to get into
 * a room. Showing the panel asks ClientLobby for a listing, whose answer comes back through
 * onRefreshList and rebuilds the lines. Joining or creating sets `joining` and restarts `timer`.
 * The wait then ends when onRefresh brings a game that lists this client, which opens the room
 * panel, or when GivesUpWaiting says so, a test that the create panel shares.
 */
#include "frontend/lobby/lobby_panel.h"

#include "engine/assets/object_template.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/widget.h"
#include "frontend/lobby/client_lobby.h"
#include "frontend/lobby/lobby_create_panel.h"
#include "frontend/lobby/lobby_room_panel.h"
#include "frontend/menu/menu_scene.h"
#include "ui/panels/modal_panels.h"

namespace Thistlewake {

using Tarnwire::ClientLobby;

namespace {

constexpr float kPatienceSeconds = 5;
constexpr char kNoRooms[] =
    "Nobody has opened a room yet.\nCreate one, and tell a friend its code.";

/// Replaces `lines` by one copy of `line_template` below `grid` for each record.
template <class Line, class Record>
void Fill(std::vector<engine::Ref<Line>>& lines, engine::SceneObject& grid,
          const engine::ObjectTemplate& line_template, const std::vector<Record>& records) {
    // The vector is emptied before the old lines are destroyed, so it never holds a line that is
    // already gone. An empty `records` just clears the grid.
    for (Line* line : std::exchange(lines, {})) line->Object().Destroy();
    for (const Record& record : records) {
        Line& line = engine::Instantiate(line_template, &grid).template Require<Line>();
        line.SetLine(record);
        lines.emplace_back(line);
    }
}

}  // namespace

bool GivesUpWaiting(float seconds) {
    // Exactly five seconds still waits, and Escape ends the wait at any time. The caller keeps the
    // time and must reset it for each new wait.
    return seconds > kPatienceSeconds || engine::Input::Get().WasPressed(engine::Key::Escape);
}

REGISTER_TYPE(LobbyLine);
REGISTER_TYPE(PlayerLine);
REGISTER_TYPE(LobbyPanel);

void LobbyLine::Describe(engine::Fields& fields) {
    fields("title", title);
    fields("scene", scene);
    fields("players", players);
    fields("highlight", highlight);
    fields.Operation("OnClick", this, &LobbyLine::OnClick);
}

void LobbyLine::SetLine(std::shared_ptr<Tarnwire::LobbyGame> shown) {
    // The record must exist, since its fields are read at once. PlayerLine is more lenient and
    // shows a missing player as a blank line.
    game = std::move(shown);
    title->text = game->title;
    scene->text = game->scene;
    players->text = engine::Format("{}/{}", game->player_count, game->players_max);
    SetSelected(false);
}

void LobbyLine::SetSelected(bool selected) {
    highlight->SetEnabled(selected);
}

void LobbyLine::OnClick() {
    LobbyPanel::Get()->OnClickLine(*this);
}

void PlayerLine::Describe(engine::Fields& fields) {
    fields("title", title);
}

void PlayerLine::SetLine(std::shared_ptr<Tarnwire::LobbyPlayer> shown) {
    player = std::move(shown);
    title->text = player ? player->username : "";
}

void LobbyPanel::Describe(engine::Fields& fields) {
    UIPanel::Describe(fields);
    fields("lobby_grid", lobby_grid);
    fields("line_template", line_template);
    fields("load_panel", load_panel);
    fields("empty_text", empty_text);
    fields("info_panel", info_panel);
    fields("info_title", info_title);
    fields("info_scene", info_scene);
    fields("info_players", info_players);
    fields("players_grid", players_grid);
    fields("players_line_template", players_line_template);
    fields.Operation("OnClickJoin", this, &LobbyPanel::OnClickJoin);
    fields.Operation("OnClickCreate", this, &LobbyPanel::OnClickCreate);
    fields.Operation("OnClickRefresh", this, &LobbyPanel::OnClickRefresh);
    fields.Operation("OnClickBack", this, &LobbyPanel::OnClickBack);
}

void LobbyPanel::OnCreate() {
    UIPanel::OnCreate();
    engine::Instance<LobbyPanel>() = this;
}

void LobbyPanel::OnBegin() {
    ClientLobby::Get()->onRefreshList.Subscribe(*this, &LobbyPanel::ReceiveRefreshList);
    ClientLobby::Get()->onRefresh.Subscribe(*this, &LobbyPanel::ReceiveRefresh);
}

void LobbyPanel::OnFrame() {
    UIPanel::OnFrame();
    // The list stays open below these two, but they take its place on the screen.
    if (LobbyRoomPanel::Get()->IsVisible() || LobbyCreatePanel::Get()->IsVisible()) {
        // Set after the base class has had its frame, so whatever that does to the alpha does not
        // outlast this.
        canvas_group->alpha = 0;
    }

    // Runs on even when nothing is awaited. That is harmless because it is read only while
    // `joining`, and both places that begin a wait set it to zero.
    timer += engine::FrameTime();
    if (joining && IsVisible() && GivesUpWaiting(timer)) {
        joining = false;
        ConnectingPanel::Get()->Hide();
    }
}

// The list

void LobbyPanel::Show(bool instant) {
    UIPanel::Show(instant);
    RefreshPanel();
}

void LobbyPanel::RefreshPanel() {
    ClientLobby::Get()->RefreshLobby();
    load_panel->Show();
    info_panel->Hide();
    empty_text->text.clear();
    // A refresh also drops the wait and the selection, so OnClickJoin does nothing until a line is
    // picked again.
    joining = false;
    selected_room = nullptr;
}

void LobbyPanel::ReceiveRefreshList(const Tarnwire::LobbyGameList& list) {
    game_list = list.data;
    load_panel->Hide();
    Fill(lobby_lines, *lobby_grid, *line_template, game_list);

    const std::string& trouble = ClientLobby::Get()->ListTrouble();
    // An empty list can mean no rooms or a failed listing, so a reason, if there is one, goes
    // before the invitation to create a room.
    if (game_list.empty()) empty_text->text = trouble.empty() ? kNoRooms : trouble;
}

void LobbyPanel::OnClickLine(const LobbyLine& line) {
    selected_room = line.GetGame();
    RefreshInfoPanel(selected_room);
}

void LobbyPanel::RefreshInfoPanel(const GamePtr& room) {
    if (!room) return;
    // Compares the pointers, not the ids: a line is highlighted only when it holds this very
    // record.
    for (LobbyLine* line : lobby_lines) line->SetSelected(line->GetGame() == room);
    info_title->text = room->title;
    info_scene->text = room->scene;
    // Counts the player records that are listed below, whereas a LobbyLine shows the room's own
    // `player_count`.
    info_players->text = engine::Format("{}/{}", room->players.size(), room->players_max);
    info_panel->Show();
    Fill(players_lines, *players_grid, *players_line_template, room->players);
}

// Moving on

void LobbyPanel::WaitForCreate() {
    // Show must come first, because it runs RefreshPanel, which sets `joining` back to false. In
    // the other order the wait would be over before it began.
    Show();
    ConnectingPanel::Get()->Show();
    joining = true;
    timer = 0;
}

void LobbyPanel::ReceiveRefresh(GamePtr game) {
    // Refreshes also arrive when nothing is awaited, or for a game that does not list this client
    // yet. Those are ignored, and the wait goes on.
    if (!joining || !game || !game->HasPlayer(ClientLobby::Get()->ClientID())) return;
    Hide();
    joining = false;
    ConnectingPanel::Get()->Hide();
    LobbyRoomPanel::Get()->ShowGame(game);
}

void LobbyPanel::OnClickJoin() {
    if (!selected_room) return;
    timer = 0;
    joining = true;
    // The list is not hidden here. OnFrame gives up a wait only while this panel is visible, so
    // hiding it would leave the wait without a time limit.
    LobbyRoomPanel::Get()->ShowGame(selected_room);
}

void LobbyPanel::OnClickCreate() {
    LobbyRoomPanel::Get()->Show();
    Hide();
}

void LobbyPanel::OnClickBack() {
    MenuScene::GoToMainMenu1();
    Hide();
}

}  // namespace Thistlewake
