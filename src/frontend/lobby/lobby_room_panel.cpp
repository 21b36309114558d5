/*
 * Runs the panel where a player picks one of their saved worlds, either to bring its character
 * into a room or to open a new room. Whether `game` is set decides which: it steers the words, the
 * start button and what a click on that button does. Joining goes through the client lobby, whose
 * answer comes back to ReceiveRefresh and leads on to MenuLobby, which makes the connection;
 * creating is handed to MenuLobby at once.
 */
#include "frontend/lobby/lobby_room_panel.h"

#include "core/data/game_data.h"
#include "core/data/player_choice_data.h"
#include "core/save/save_data.h"
#include "core/save/save_system.h"
#include "engine/base/unicode.h"
#include "engine/widgets/controls.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/text/fonts.h"
#include "frontend/lobby/client_lobby.h"
#include "frontend/lobby/lobby_create_panel.h"
#include "frontend/lobby/lobby_panel.h"
#include "frontend/lobby/menu_lobby.h"
#include "frontend/menu/character_display.h"
#include "ui/panels/modal_panels.h"
#include "ui/toolkit/option_selector.h"

namespace Thistlewake {

using Tarnwire::ClientLobby;
using Tarnwire::RoomState;

namespace {

constexpr float kRemovedSeconds = 15;

/// The character that the name begins with, or else the first playable one among the players.
const PlayerChoiceData* CharacterOf(const SaveData& world) {
    // A save called "mage_2" is looked up as "mage", and a name without an underscore is tried
    // whole. The piece points into world.filename, so it stays valid after the list from Split is
    // gone.
    const std::string_view name_start = engine::Split(world.filename, '_').front();
    if (const auto* named = PlayerChoiceData::Get(name_start)) return named;
    for (const auto& [id, player] : world.player_characters) {
        if (const auto* played = PlayerChoiceData::Get(player->character)) return played;
    }
    return nullptr;
}

/// How the panel's sentence names a room: by the title that its host gave it, unless that could
/// pass for more of the sentence, or for another title.
std::string NameInSentence(const std::string& title) {
    constexpr std::string_view kWhat = "A title";
    const bool fits = !title.empty() && engine::WhyNotShownText(title, kWhat, title.npos).empty() &&
                      engine::WhyNotDrawn(title, kWhat).empty();
    // An untitled room, for example, gives "Who goes to visit this room?".
    return fits ? title : "this room";
}

}  // namespace

REGISTER_TYPE(LobbyRoomPanel);

void LobbyRoomPanel::Describe(engine::Fields& fields) {
    UIPanel::Describe(fields);
    fields("load_character", load_character);
    fields("start_btn", start_btn);
    fields("characterDisplay", characterDisplay);
    fields("title_text", title_text);
    fields("hint_text", hint_text);
    fields("start_text", start_text);
    fields("create_text", create_text);
    fields.Operation("OnClickStart", this, &LobbyRoomPanel::OnClickStart);
    fields.Operation("OnClickCreate", this, &LobbyRoomPanel::OnClickCreate);
    fields.Operation("OnClickBack", this, &LobbyRoomPanel::OnClickBack);
}

void LobbyRoomPanel::OnCreate() {
    UIPanel::OnCreate();
    engine::Instance<LobbyRoomPanel>() = this;
}

void LobbyRoomPanel::OnBegin() {
    // Subscribed before the refresh is asked for, so that its answer finds a listener.
    ClientLobby::Get()->onRefresh.Subscribe(*this, &LobbyRoomPanel::ReceiveRefresh);
    ClientLobby::Get()->RefreshGame();
}

void LobbyRoomPanel::OnFrame() {
    UIPanel::OnFrame();
    if (IsVisible() && removed_timer > kRemovedSeconds) OnClickBack();
}

// Choosing a world

void LobbyRoomPanel::Show(bool instant) {
    UIPanel::Show(instant);
    // The panel can be shown many times, so the options and cached characters of the last time are
    // dropped before the saves are read anew.
    load_character->ClearOptions();
    characterDisplay->ClearCache();
    for (const std::string& name : SaveSystem::GetAllSave(SaveData::extension)) OfferWorld(name);

    const bool has_worlds = load_character->Count() > 0;
    load_character->Object().SetActive(has_worlds);
    start_btn->interactable = has_worlds;
    characterDisplay->SwitchCharacterDisplayBindingType(CharacterDisplayBindingType::Custom);
    load_character->onChange.Subscribe(
        *this, [this] { characterDisplay->DisplayCharacter(load_character->GetSelectedTitle()); });
    // The subscription above comes first, so that a change reported by SetIndex already reaches
    // the character display.
    if (has_worlds) load_character->SetIndex(0);
    Explain();
}

void LobbyRoomPanel::OfferWorld(const std::string& save_name) {
    // Only read: the loaded save may be a new world that is about to start.
    const std::shared_ptr<SaveData> world = SaveData::ReadFromFile(save_name);
    // An unreadable save and a world without a playable character both end up as null here, and
    // are not offered.
    const PlayerChoiceData* choice = world ? CharacterOf(*world) : nullptr;
    if (!choice) return;
    characterDisplay->AddCharacterDisplayBinding({choice->id, choice->displayPrefab, world});
    load_character->AddOption(choice->id, save_name);
}

void LobbyRoomPanel::Explain() {
    const bool has_worlds = load_character->Count() > 0;
    if (game) {
        title_text->text = "Join a room";
        const std::string room = NameInSentence(game->title);
        hint_text->text =
            has_worlds ? engine::Format("Who goes to visit {}? Your belongings come along.", room)
                       : engine::Format("Make a character, and go to visit {}.", room);
    } else {
        title_text->text = "Create a room";
        hint_text->text = has_worlds ? "Which of your worlds do you open to your friends?"
                                     : "A room needs a world, and you have none yet.";
    }
    start_text->text = game ? "Join" : "Open room";
    create_text->text = game ? "New character" : "New world";
}

// The room

void LobbyRoomPanel::ShowGame(GamePtr room) {
    // Show reads `game` for its words, and RefreshGameRoom does nothing while the panel is hidden,
    // so the order of these three steps matters.
    game = std::move(room);
    Show();
    RefreshGameRoom();
}

void LobbyRoomPanel::RefreshGameRoom() {
    if (!game || !IsVisible()) return;
    removed_timer = 0;
    // Replaces what Show set from the worlds alone. The worlds still count: a Waiting room keeps
    // the button off when there is no save to bring.
    start_btn->interactable = CanStartGame() && load_character->Count() > 0;
}

bool LobbyRoomPanel::CanStartGame() const {
    return game && (game->state == RoomState::Waiting || game->state == RoomState::Playing);
}

void LobbyRoomPanel::ReceiveRefresh(GamePtr room) {
    if (!IsVisible()) return;
    // An answer without a room, or one whose players do not include this client, means that there
    // is no place in it any more, so the panel returns to the list.
    if (!room || !room->HasPlayer(ClientLobby::Get()->ClientID())) return OnClickBack();
    game = room;
    RefreshGameRoom();
    // A room that is already Playing is connected to now. For a Waiting one the lobby is asked to
    // start it, and the connection is left to a later refresh that says Playing.
    if (room->state == RoomState::Playing) StartGame();
    if (room->state == RoomState::Waiting) ClientLobby::Get()->StartGame();
}

void LobbyRoomPanel::StartGame() {
    if (!game) return;
    Hide();
    MenuLobby::Get()->ConnectToGame(game);
}

void LobbyRoomPanel::OnClickStart() {
    ClientLobby& lobby = *ClientLobby::Get();
    lobby.Initialize(load_character->GetSelectedValue());
    const std::string save = load_character->GetSelectedTitle();
    engine::LogInfo("currentSelectedFile: {}", save);

    LobbyPanel::Get()->Hide();  // or its own wait would lift the cover
    ConnectingPanel::Get()->Show();
    if (game) {
        SaveData::SetLastSave(save);
        // The panel stays visible while joining: ReceiveRefresh would drop the lobby's answer if
        // it were hidden.
        lobby.JoinGame(game->game_id, save);
    } else {
        MenuLobby::Get()->CreateGame(lobby.Username(), lobby.Username(), save,
                                     GameData::Get()->defaultScene, "");
    }
}

void LobbyRoomPanel::OnClickCreate() {
    LobbyCreatePanel::Get()->Show(game);
    Hide();
}

void LobbyRoomPanel::OnClickBack() {
    ClientLobby::Get()->QuitGame();
    game = nullptr;  // or "Create a room" would lead back into it
    LobbyPanel::Get()->Show();
    Hide();
}

}  // namespace Thistlewake
