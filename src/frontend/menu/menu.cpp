/*
 * Runs the main menu, from filling its pickers to handing over to a game. OnBegin prepares the
 * pickers and fields, the screens share one characterDisplay that follows the picker in view, and
 * the start buttons launch a routine once the input has been checked. Each of those routines calls
 * Leave first, which blocks further starts, then waits for the cloud and hosts, joins or goes to
 * the lobby; a failed host or join returns through ComeBack with a notice. The player's name and
 * character outlast the menu object, so a later visit offers them again.
 */
#include "frontend/menu/menu.h"

#include <algorithm>

#include "core/data/game_data.h"
#include "core/data/player_choice_data.h"
#include "core/save/save_data.h"
#include "core/save/save_system.h"
#include "core/save/setting_data.h"
#include "core/scene/scene_nav.h"
#include "core/the_game.h"
#include "engine/assets/object_template.h"
#include "engine/base/unicode.h"
#include "engine/multiplayer/network_manager.h"
#include "engine/os/guid.h"
#include "engine/os/http.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/input_field.h"
#include "frontend/lobby/network_relay_tool.h"
#include "frontend/lobby/room_trouble.h"
#include "frontend/menu/character_display.h"
#include "frontend/menu/launch_options.h"
#include "frontend/menu/menu_scene.h"
#include "frontend/network/player_name.h"
#include "frontend/network/the_network_thistlewake.h"
#include "net/the_network.h"
#include "ui/panels/modal_panels.h"
#include "ui/toolkit/black_panel.h"
#include "ui/toolkit/option_selector.h"

namespace Thistlewake {

using Tarnwire::TheNetwork;

namespace {

constexpr float kFadeSeconds = 1;
/// Leaves room in a file name for the GUID and the extensions.
constexpr size_t kLongestUserInSaveName = 128;
/// A world's own player.
constexpr int kHostPlayerId = 0;
constexpr char kCannotOpen[] = "The world could not be opened.";

// Kept outside the Menu object, so that the next menu finds the name and character last used and
// the reason that a game left behind.
struct MenuStatics {
    std::optional<std::string> username;
    std::optional<std::string> character;
    bool has_been_opened = false;
    std::string why_game_ended;
};

bool HasAnyWorld() {
    return !SaveSystem::GetAllSave(SaveData::extension).empty();
}

std::string SummaryOf(const SaveData& world) {
    // At least one minute is told, so 10 seconds read as 1 min; 7500 seconds are 125 minutes and
    // read as 2 h 5 min.
    const int minutes = std::max(1, engine::RoundToInt(world.play_time / 60));
    const std::string played = minutes < 60
                                   ? engine::Format("{} min", minutes)
                                   : engine::Format("{} h {} min", minutes / 60, minutes % 60);
    return engine::Format("Day {} · {} played", world.day, played);
}

/// A scene's name as a host gave it, within reason.
constexpr size_t kLongestPlaceShown = 64;

/// Of the player of the last world, whom a guest brings along; empty when there is none.
std::string HomeCharacter() {
    const std::shared_ptr<SaveData> home = SaveData::ReadFromFile(SaveData::GetLastSave());
    if (!home || !home->HasPlayerID(kHostPlayerId)) return "";
    const std::string& id = home->GetPlayerCharacter(kHostPlayerId)->character;
    return PlayerChoiceData::Get(id) ? id : "";
}

/// Why a player cannot go by the name typed into a field, or empty when they can. An empty field
/// is left to what follows: a host then names the world after its character, and a guest is
/// asked. A field of spaces alone is a blank name.
std::string WhyNotTyped(const std::string& typed) {
    return typed.empty() ? "" : WhyNotAPlayerName(TidyPlayerName(typed));
}

/// For a guest whose game has ended.
std::string WhatIsLeftToPlay() {
    return HasAnyWorld() ? "Your own worlds are still here: choose Play to play one."
                         : "Choose Play to begin a world of your own.";
}

/// The scene that the host sent this guest to, where it could not go; empty when none.
const std::string& Unreached() {
    return TheNetwork::Get()->GetNetworkManager().scenes.Unreached();
}

/// A host that sent its guest where it could not go has the last word.
std::string OrSentAway(std::string why) {
    return Unreached().empty() ? why : Menu::WhyTheGameEnded() + '\n' + WhatIsLeftToPlay();
}

void Remember(std::string user, std::string character_id) {
    Menu::username() = std::move(user);
    Menu::character() = std::move(character_id);
}

}  // namespace

REGISTER_TYPE(Menu);

void Menu::Describe(engine::Fields& fields) {
    fields("main_panel", main_panel);
    fields("create_panel", create_panel);
    fields("load_panel", load_panel);
    fields("join_panel", join_panel);
    fields("create_user", create_user);
    fields("create_character", create_character);
    fields("toggle_multiplayer", toggle_multiplayer);
    fields("load_user", load_user);
    fields("load_ip", load_ip);
    fields("toggle_load_multiplayer", toggle_load_multiplayer);
    fields("load_character", load_character);
    fields("load_summary", load_summary);
    fields("load_button_text", load_button_text);
    fields("join_user", join_user);
    fields("join_host", join_host);
    fields("join_character", join_character);
    fields("characterDisplay", characterDisplay);
    fields("cloudSaveTemplate", cloudSaveTemplate);
    fields("notice_panel", notice_panel);
    fields("notice_text", notice_text);
    fields.Operation("OnClickGoToEnter", this, &Menu::OnClickGoToEnter);
    fields.Operation("OnClickGoToCreate", this, &Menu::OnClickGoToCreate);
    fields.Operation("OnClickGoToLoad", this, &Menu::OnClickGoToLoad);
    fields.Operation("OnClickGoToJoin", this, &Menu::OnClickGoToJoin);
    fields.Operation("OnClickGoToMain", this, &Menu::OnClickGoToMain);
    fields.Operation("OnClickCreate", this, &Menu::OnClickCreate);
    fields.Operation("OnClickLoad", this, &Menu::OnClickLoad);
    fields.Operation("OnClickJoin", this, &Menu::OnClickJoin);
    fields.Operation("OnClickGoToLobby", this, &Menu::OnClickGoToLobby);
    fields.Operation("OnIPEndEdit", this, &Menu::OnIPEndEdit);
}

std::optional<std::string>& Menu::username() {
    return engine::Local<MenuStatics>().username;
}

std::optional<std::string>& Menu::character() {
    return engine::Local<MenuStatics>().character;
}

std::string Menu::MakeSaveName(std::string_view user, std::string_view character_id) {
    const std::string plain = engine::Replace(user, ".", "");
    // A view into plain, which must outlive it. Dots go first, so J. Doe gives J Doe, and a name
    // of dots alone leaves nothing and the character's id stands in. The GUID keeps two worlds of
    // one name apart.
    const std::string_view start = engine::TruncateUtf8(plain, kLongestUserInSaveName);
    return engine::Format("{}_{}", start.empty() ? character_id : start, engine::NewGuid());
}

void Menu::TellOfEndedGame(std::string why) {
    engine::Local<MenuStatics>().why_game_ended = std::move(why);
}

std::string Menu::WhyTheGameEnded() {
    const std::string& place = Unreached();
    std::string why = "The host has ended the game, or the connection to the host was lost.";
    if (MenuScene::IsMenu(place)) {
        why = "The host has ended the game.";
    } else if (!place.empty()) {
        // The name came from the host, so it is shown only when WhyNotShownText finds nothing
        // against it; otherwise the line speaks of another place.
        const bool is_shown = engine::WhyNotShownText(place, "A place", kLongestPlaceShown).empty();
        why = engine::Format("The host went on to {}, which this game {}.",
                             is_shown ? place : "another place",
                             SceneNav::DoSceneExist(place) ? "could not open" : "does not have");
    }
    return why;
}

// Opening

void Menu::OnCreate() {
    SaveData::Unload();
    SettingData::LoadLast();
    FindOrCreateCloudSave();
}

void Menu::OnBegin() {
    // Read before anything changes, since it throws for a bad option.
    const LaunchOptions launch = LaunchOptions::OfThisProgram();
    // The old value is taken as the new one is set, so -name and -join count for the first menu
    // alone, while -port counts at each visit.
    const bool is_first_visit = !std::exchange(engine::Local<MenuStatics>().has_been_opened, true);
    if (is_first_visit && launch.name) username() = launch.name;
    port = launch.port.value_or(TheNetwork::Get()->data->game_port);

    BlackPanel::Get()->Show(true);
    // The order matters: a remembered character can be selected only once the options are there,
    // and it must replace the random pick. The name from the command line has to be stored by then
    // as well.
    OfferCharacters();
    RestoreUser();
    OnClickGoToMain();
    if (toggle_multiplayer) toggle_multiplayer->SetOn(false);
    if (toggle_load_multiplayer) {
        toggle_load_multiplayer->SetOn(false);
        toggle_load_multiplayer->onChange.Subscribe(*this, &Menu::OnToggleLoadMultiplayer);
    }
    StartRoutine(SyncBehindCurtain());
    if (const std::string why = std::exchange(engine::Local<MenuStatics>().why_game_ended, {});
        !why.empty()) {
        ShowNotice(why + '\n' + WhatIsLeftToPlay());
    }
    TellOfWorldsKeptAside();

    // Comes last because JoinServer reads the join screen's name and may use its character.
    if (is_first_visit && launch.join) StartRoutine(JoinServer(*launch.join));
}

// Each choice goes into both pickers and the display in the same order, so a picker's index is
// also the display's index. The previews rely on that.
void Menu::OfferCharacters() {
    for (const PlayerChoiceData* choice : PlayerChoiceData::GetAll()) {
        create_character->AddOption(choice->id, choice->title);
        join_character->AddOption(choice->id, choice->title);
        characterDisplay->AddCharacterDisplayBinding(CharacterDisplayBindingType::Default,
                                                     {choice->id, choice->displayPrefab, nullptr});
    }
    characterDisplay->SwitchCharacterDisplayBindingType(CharacterDisplayBindingType::Default);
    for (OptionSelector* selector : {create_character, load_character, join_character}) {
        selector->SetRandomValue();
    }
    // A guest starts on the second character where there are two or more, though RestoreUser may
    // still replace it with the remembered one.
    if (join_character->Count() > 1) join_character->SetIndex(1);
}

void Menu::RestoreUser() {
    // A remembered name may be empty, and then the fields stay empty; a random name is for when
    // none was remembered at all.
    const std::string user = username() ? *username() : GameData::Get()->GetRandomName();
    create_user->text = load_user->text = join_user->text = user;
    if (character()) {
        for (OptionSelector* selector : {create_character, load_character, join_character}) {
            selector->SetValue(*character());
        }
    }
    characterDisplay->DisplayCharacter(create_character->CurrentSelectedIndex());
}

// Screens

void Menu::ShowScreen(const UIPanel& screen) {
    // The notice is hidden too, since no caller passes its panel. A notice must therefore be shown
    // after the change of screen.
    for (UIPanel* panel : {main_panel, create_panel, load_panel, join_panel, notice_panel}) {
        panel->SetVisible(panel == &screen);
    }
    // Drops every subscription, so a hidden picker does not move the preview and reopening a
    // screen does not subscribe twice. Screens subscribe after this call, or they would lose their
    // handler.
    for (OptionSelector* selector : {create_character, load_character, join_character}) {
        selector->onChange.Clear();
    }
}

void Menu::OnClickGoToMain() {
    ShowScreen(*main_panel);
}

void Menu::OnClickGoToEnter() {
    HasAnyWorld() ? OnClickGoToLoad() : OnClickGoToCreate();
}

void Menu::OnClickGoToCreate() {
    ShowScreen(*create_panel);
    PreviewCharacterOf(*create_character);
}

void Menu::OnClickGoToJoin() {
    ShowScreen(*join_panel);
    PreviewCharacterOf(*join_character);
}

void Menu::OnClickGoToLoad() {
    ShowScreen(*load_panel);
    OfferWorlds();
    load_character->Object().SetActive(load_character->Count() > 0);
    if (load_character->Count() == 0) {
        load_summary->text = "There is no world to load.";
        return;
    }
    characterDisplay->ClearCache();  // a world may have come from the cloud since it was shown
    characterDisplay->SwitchCharacterDisplayBindingType(CharacterDisplayBindingType::Custom);
    // Subscribed before the index is set, so that the change can reach PreviewWorld; nothing else
    // here fills in the first world's summary.
    load_character->onChange.Subscribe(*this, &Menu::PreviewWorld);
    load_character->SetIndex(0);
}

void Menu::OfferWorlds() {
    // Only the picker is emptied. The display's list keeps entries from an earlier visit to this
    // screen and replaces those of the same file, so its indexes need not match the picker's, and
    // worlds are found by file name instead.
    load_character->ClearOptions();
    for (const std::string& name : SaveSystem::GetAllSave(SaveData::extension)) {
        std::shared_ptr<SaveData> world = SaveData::Load(name);
        // Out of the way, so that no new world is begun over it. One that the cloud may still
        // bring back is left to that, and one that another program holds to that program.
        if (!world && IsInStepWithCloud(name)) {
            // The hold lasts until the file has been put aside. Without one the file stays where
            // it is.
            if (const auto hold = SaveData::HoldForWriting(name))
                SaveSystem::KeepAside(name + SaveData::extension);
        }
        if (!world) continue;
        const auto binding = CharacterDisplayHelper::TryGetCharacterDisplayBinding(world);
        // A readable world without a player 0, or with a character that is not among the choices,
        // is not offered, and its file is left alone.
        if (!binding) continue;
        characterDisplay->AddCharacterDisplayBinding(*binding);
        load_character->AddOption(binding->characterId, name);
        world_summaries[name] = SummaryOf(*binding->saveData);
    }
    // Looking at a world has loaded it, and the next game must start from its file.
    SaveData::Unload();
    TellOfWorldsKeptAside();
}

void Menu::PreviewCharacterOf(OptionSelector& selector) {
    characterDisplay->SwitchCharacterDisplayBindingType(CharacterDisplayBindingType::Default);
    // The selector is captured by reference, so it must be one of the menu's own pickers and not a
    // local. Subscribing shows nothing yet, hence the direct call at the end.
    const auto preview = [this, &selector] {
        characterDisplay->DisplayCharacter(selector.CurrentSelectedIndex());
    };
    selector.onChange.Subscribe(*this, preview);
    preview();
}

void Menu::PreviewWorld() {
    // OfferWorlds stores the file name as the title, which is the key to both the display and
    // world_summaries.
    const std::string name = load_character->GetSelectedTitle();
    characterDisplay->DisplayCharacter(name);
    load_summary->text = world_summaries[name];
}

// Wherever it happened: here, or when a game found the world that it was to open unreadable.
void Menu::TellOfWorldsKeptAside() {
    std::string told;
    for (const auto& [file, path] : SaveSystem::TakeKeptAside()) {
        if (!file.ends_with(SaveData::extension)) continue;
        std::string name =
            file.substr(0, file.size() - std::string_view(SaveData::extension).size());
        // Cuts off the part that MakeSaveName added: Ann_Lee_GUID is told as Ann_Lee, since the
        // last underscore is the one before the GUID.
        if (SaveSystem::IsValidCharacterSaveFilename(name)) name.resize(name.rfind('_'));
        if (!told.empty()) told += '\n';
        told +=
            engine::Format("The world {} could not be read. It is kept aside as\n{}", name, path);
    }
    if (!told.empty()) ShowNotice(std::move(told));
}

void Menu::ShowNotice(std::string line) {
    notice_text->text = std::move(line);
    notice_panel->Show();
}

void Menu::OnIPEndEdit() {
    if (!load_ip || !load_button_text) return;
    // JOIN needs an address typed and the multiplayer toggle off; with the toggle on, the button
    // says LOAD whatever the address field holds.
    const bool hosts = toggle_load_multiplayer && toggle_load_multiplayer->IsOn();
    load_button_text->text = hosts || load_ip->text.empty() ? "LOAD" : "JOIN";
}

void Menu::OnToggleLoadMultiplayer(bool isOn) {
    if (load_ip) load_ip->interactable = !isOn;
}

// Starting a game

void Menu::OnClickCreate() {
    // Leave sets this and ComeBack resets it, so a second click during the fade starts nothing.
    if (is_leaving) return;
    if (const std::string why = WhyNotTyped(create_user->text); !why.empty()) {
        return ShowNotice(why);
    }
    const std::string user = TidyPlayerName(create_user->text);
    const std::string character_id = create_character->GetSelectedValue();
    const std::string name = MakeSaveName(user, character_id);
    // The name is never blank nor too long, so only its signs can be at fault.
    if (!SaveSystem::WhyNotAWorldName(name).empty()) {
        return ShowNotice("Please choose a name without slashes or other such signs.");
    }
    if (SaveData::HasSave(name)) {
        SaveData::Delete(name);
        engine::LogInfo("Save file already exists");
    }
    Remember(user.empty() ? character_id : user, character_id);
    // Run by Host only once the server is up. It captures the name by value because the routine
    // goes on after this method returns. The scene is checked first, so no world is begun that has
    // nowhere to start.
    StartRoutine(Host(user, character_id, name, [name]() -> SaveSystem::WorldHold {
        const std::string& scene = GameData::Get()->defaultScene;
        if (!SceneNav::DoSceneExist(scene)) return {.why_not = kCannotOpen};
        return TheGame::NewGame(name, scene);
    }));
}

void Menu::OnClickLoad() {
    const std::string character_id = load_character->GetSelectedValue();
    const std::string name = load_character->GetSelectedTitle();
    if (is_leaving || !HasAnyWorld() || character_id.empty()) return;
    if (!SaveSystem::IsValidFilename(name)) return;
    if (const std::string why = WhyNotTyped(load_user->text); !why.empty()) return ShowNotice(why);
    const std::string user = TidyPlayerName(load_user->text);
    Remember(user, character_id);
    StartRoutine(Host(user, character_id, name, [name] { return TheGame::Load(name); }));
}

void Menu::OnClickJoin() {
    if (is_leaving) return;
    const std::string character_id = join_character->GetSelectedValue();
    const std::string user = TidyPlayerName(join_user->text);
    Remember(user, character_id);
    // Asked before the room is looked for, since the host would refuse such a name anyway.
    if (const std::string why = WhyNotTyped(join_user->text); !why.empty()) {
        return ShowNotice("Could not join. " + why);
    }
    StartRoutine(JoinRoom(user, character_id, join_host->text));
}

void Menu::OnClickGoToLobby() {
    if (!is_leaving) StartRoutine(GoToLobby());
}

// The lobby opens any of these worlds, and the guest brings the last one.
engine::Routine Menu::GoToLobby() {
    Leave(*BlackPanel::Get());
    co_await engine::Seconds(kFadeSeconds);
    co_await UntilInStepWithCloud("");
    MenuScene::GoToLobbyMenu();
}

void Menu::Leave(UIPanel& cover) {
    // Ends any earlier connection before a new one is made. ComeBack undoes the flag and the
    // cover, which is black for hosting and the lobby and the ConnectingPanel for a guest.
    TheNetwork::Get()->Disconnect();
    is_leaving = true;
    notice_panel->Hide();
    cover.Show();
}

// The strings come by value because the routine runs on after the click handler has returned;
// references would dangle after the first wait.
engine::Routine Menu::Host(std::string user, std::string character_id, std::string world,
                           std::function<SaveSystem::WorldHold()> open_world) {
    Leave(*BlackPanel::Get());
    co_await engine::Seconds(kFadeSeconds);
    co_await UntilInStepWithCloud(world);

    TheNetwork& network = *TheNetwork::Get();
    network.SetConnectionData(character_id, false);
    network.HostGame(user, port);
    if (!network.IsServer()) {
        ComeBack(engine::Format("Port {} is in use. Is the game already running?", port));
    } else if (const SaveSystem::WorldHold opened = open_world(); !network.IsChangingScene()) {
        ComeBack(opened ? kCannotOpen : opened.why_not);
    }
}

engine::Routine Menu::JoinRoom(std::string user, std::string character_id, std::string code) {
    Leave(*ConnectingPanel::Get());
    co_await engine::Seconds(kFadeSeconds);
    // The guest brings the player of its last world, which a merge may be rewriting just now.
    co_await UntilInStepWithCloud(SaveData::GetLastSave());
    TheNetwork& network = *TheNetwork::Get();
    network.SetConnectionData(character_id, false);

    services::Room room;
    // The callback writes into room, which lives in the routine's frame and so lasts through the
    // wait.
    auto asking =
        Tarnwire::NetworkRelayTool::JoinGame(code, [&](const auto& found) { room = found; });
    co_await asking;
    if (room.code == engine::http_status::kNotFound) {
        co_return ComeBack("No room has that code. Look again at the top of your friend's screen.");
    }
    // Code 0 lets the join go ahead. Any other code skips it, and OfJoining is given the room to
    // word the trouble.
    if (room.code == 0) network.JoinRelayGame(engine::NewGuid(), user, &room);
    co_await Tarnwire::UntilTurnedAway();
    ComeBack(OrSentAway(Tarnwire::RoomTrouble::OfJoining(room, user)));
}

engine::Routine Menu::JoinServer(ServerAddress server) {
    Leave(*ConnectingPanel::Get());
    co_await UntilInStepWithCloud(SaveData::GetLastSave());
    // No screen has asked whom to play, so the guest comes as in their own world.
    const std::string home = HomeCharacter();
    TheNetwork& network = *TheNetwork::Get();
    network.SetConnectionData(home.empty() ? join_character->GetSelectedValue() : home, false);
    const std::string user = TidyPlayerName(join_user->text);
    network.JoinGame(user, server.host, server.port);
    // A connection that did not even start is told at once, without waiting to be turned away.
    if (!network.IsActive()) co_return ComeBack(engine::Format("Could not find {}.", server.host));
    co_await Tarnwire::UntilTurnedAway();
    // The reason is worded before ComeBack is entered, since ComeBack disconnects.
    ComeBack(OrSentAway(TheNetworkThistlewake::WhyTurnedAway(network.TurnedAwayFor(), user)));
}

void Menu::ComeBack(std::string why) {
    is_leaving = false;
    TheNetwork::Get()->Disconnect();
    SaveData::Unload();
    // Both covers are hidden, as either may have been up. The notice comes last, because Leave hid
    // its panel; the screen behind it is still the one the player started from.
    BlackPanel::Get()->SetVisible(false);
    ConnectingPanel::Get()->SetVisible(false);
    ShowNotice(std::move(why));
}

}  // namespace Thistlewake
