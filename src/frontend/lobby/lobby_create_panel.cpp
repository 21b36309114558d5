/*
 * Makes a new save from a chosen name and character, and takes it either into the room held in
 * `game` or into a new room. Show sets the words and options, and OnClickCreate checks the name,
 * renews the relay identity and only then builds the world and hands it on. `creating` marks the
 * wait that follows, which ReceiveRefreshAsync or OnFrame ends. ReceiveRefresh answers the lobby's
 * onRefresh event and starts the game once a waiting room lists this client.
 */
#include "frontend/lobby/lobby_create_panel.h"

#include <algorithm>

#include "core/data/game_data.h"
#include "core/data/player_choice_data.h"
#include "core/save/save_data.h"
#include "core/save/save_system.h"
#include "engine/assets/object_template.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/input_field.h"
#include "frontend/lobby/client_lobby.h"
#include "frontend/lobby/lobby_panel.h"
#include "frontend/lobby/lobby_room_panel.h"
#include "frontend/lobby/menu_lobby.h"
#include "frontend/menu/character_display.h"
#include "frontend/menu/menu.h"
#include "player/items/player_character_inventory.h"
#include "ui/panels/modal_panels.h"
#include "ui/toolkit/option_selector.h"

namespace Thistlewake {

using Tarnwire::ClientLobby;

namespace {

// An empty pointer counts as not listing this client, so callers may pass on what the lobby sent
// without checking it.
bool ListsThisClient(const LobbyCreatePanel::GamePtr& room) {
    return room && room->HasPlayer(ClientLobby::Get()->ClientID());
}

/// A guest brings their pockets along, so no host would fill them as it does for a new player.
void AddNewcomer(SaveData& world, const PlayerChoiceData& choice) {
    world.GetPlayerCharacter(0)->character = choice.id;
    choice.prefab->Find<PlayerCharacterInventory>()->AddStartingItems(
        *world.GetInventory(InventoryType::Inventory, 0));
}

}  // namespace

REGISTER_TYPE(LobbyCreatePanel);

void LobbyCreatePanel::Describe(engine::Fields& fields) {
    UIPanel::Describe(fields);
    fields("create_user", create_user);
    fields("create_character", create_character);
    fields("characterDisplay", characterDisplay);
    fields("title_text", title_text);
    fields("start_text", start_text);
    fields.Operation("OnClickCreate", this, &LobbyCreatePanel::OnClickCreate);
    fields.Operation("OnClickBack", this, &LobbyCreatePanel::OnClickBack);
}

void LobbyCreatePanel::OnCreate() {
    UIPanel::OnCreate();
    engine::Instance<LobbyCreatePanel>() = this;
}

void LobbyCreatePanel::OnBegin() {
    ClientLobby::Get()->onRefresh.Subscribe(*this, &LobbyCreatePanel::ReceiveRefresh);
    for (const PlayerChoiceData* choice : PlayerChoiceData::GetAll()) {
        characterDisplay->AddCharacterDisplayBinding(CharacterDisplayBindingType::Default,
                                                     {choice->id, choice->displayPrefab, nullptr});
    }
}

void LobbyCreatePanel::OnFrame() {
    UIPanel::OnFrame();
    if (!creating || !IsVisible()) return;
    timer += engine::FrameTime();
    // Giving up just ends the wait and lifts the cover. The panel stays open, and a late answer
    // still reaches ReceiveRefresh, which looks at visibility and not at `creating`.
    if (!GivesUpWaiting(timer)) return;
    creating = false;
    ConnectingPanel::Get()->Hide();
}

// Choosing a character

void LobbyCreatePanel::Show(GamePtr room, bool instant) {
    // Stored first, because the other Show picks its words by it. That Show never clears it, so a
    // new world after a join needs this overload with an empty pointer.
    game = std::move(room);
    Show(instant);
}

void LobbyCreatePanel::Show(bool instant) {
    UIPanel::Show(instant);
    creating = false;
    // A snapshot for the name check in OnClickCreate, taken anew each time the panel opens.
    saveFiles = SaveSystem::GetAllSave("");
    title_text->text = game ? "New character" : "New world";
    start_text->text = game ? "Join" : "Open room";

    create_character->ClearOptions();
    for (const PlayerChoiceData* choice : PlayerChoiceData::GetAll()) {
        create_character->AddOption(choice->id, choice->title);
    }
    characterDisplay->ClearCache();
    characterDisplay->SwitchCharacterDisplayBindingType(CharacterDisplayBindingType::Default);
    create_character->onChange.Subscribe(*this, &LobbyCreatePanel::OnCharacterChanged);
    create_character->SetRandomValue();
}

void LobbyCreatePanel::OnCharacterChanged() {
    // One index serves two lists: OnBegin adds the display bindings and Show adds the options,
    // both in the order of PlayerChoiceData::GetAll. Reordering one alone would show the wrong
    // character.
    characterDisplay->DisplayCharacter(create_character->CurrentSelectedIndex());
}

void LobbyCreatePanel::OnClickBack() {
    LobbyRoomPanel::Get()->Show();
    Hide();
}

// Starting

void LobbyCreatePanel::OnClickCreate() {
    const std::string character_id = create_character->GetSelectedValue();
    const std::string file = Menu::MakeSaveName(create_user->text, character_id);
    MenuLobby& menu = *MenuLobby::Get();
    // The name is never blank nor too long, so only its signs can be at fault.
    if (!SaveSystem::WhyNotAWorldName(file).empty()) {
        return menu.ShowNotice("Please choose a name without slashes or other such signs.");
    }
    if (std::ranges::count(saveFiles, create_user->text) > 0) {
        engine::LogInfo("Save file already exists");
        return menu.ShowNotice("That name is taken. Please choose another.");
    }

    // OnFrame adds to the timer but never resets it. If a wait had given up at 5.1 seconds, the
    // next one would end on its first frame without this line.
    timer = 0;
    creating = true;
    ClientLobby& lobby = *ClientLobby::Get();
    lobby.Initialize(character_id);
    LobbyPanel::Get()->WaitForCreate();
    engine::LogInfo("Character: {}", character_id);

    const auto world = SaveData::NewGame(file, GameData::Get()->defaultScene);
    if (game) return JoinWith(*world, character_id);
    menu.CreateGame(lobby.Username(), lobby.Username(), file, world->scene, character_id);
}

void LobbyCreatePanel::JoinWith(SaveData& world, const std::string& character_id) {
    // The character and the starting items go in before Save, so that the file holds them.
    AddNewcomer(world, *PlayerChoiceData::Get(character_id));
    // A guest comes from, and saves into, the last save. That must be this one, not an older world.
    world.Save();
    SaveData::SetLastSave(world.filename);
    // The room record is shared, so its other holders see this save and scene too. Both are set
    // before ConnectToGame is given the record.
    game->save = world.filename;
    game->scene = world.scene;
    MenuLobby::Get()->ConnectToGame(game);
}

void LobbyCreatePanel::ReceiveRefresh(GamePtr room) {
    if (!IsVisible()) return;
    // An answer without this client leads back to the room panel. One that lists it starts the
    // game only while the room is waiting, and in any other state changes nothing here.
    if (!ListsThisClient(room)) return OnClickBack();
    if (room->state == Tarnwire::RoomState::Waiting) ClientLobby::Get()->StartGame();
}

void LobbyCreatePanel::ReceiveRefreshAsync(const GamePtr& room) {
    if (!creating || !ListsThisClient(room)) return;
    Hide();
    creating = false;
    ConnectingPanel::Get()->Hide();
}

}  // namespace Thistlewake
