#include "ui/panels/modal_panels.h"

#include <cctype>

#include "core/save/save_data.h"
#include "core/save/save_system.h"
#include "core/save/setting_data.h"
#include "core/scene/the_audio.h"
#include "core/the_game.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/graphic.h"
#include "frontend/cloud/cloud_save_component.h"
#include "frontend/menu/menu.h"
#include "frontend/menu/menu_scene.h"
#include "net/the_network.h"
#include "net/time_tool.h"
#include "player/player_character.h"
#include "services/relay/relay_transport.h"
#include "ui/toolkit/black_panel.h"

namespace Thistlewake {
namespace {

constexpr float kQuitSeconds = 1;
constexpr float kAudibleVolume = 0.1f;

bool IsSoundOn() {
    const SettingData* settings = SettingData::Get();
    return settings && settings->master_volume > kAudibleVolume;
}

// A guest's Save keeps the guest's character, in the guest's own last world: the host's world is
// the host's to save. The panel says so before and after, or a guest would think this world saved.
constexpr char kGuestNote[] = "Save takes your character home\nto your own last world.";
constexpr char kSendingHome[] = "Sending your character home...";
constexpr char kSavedHome[] = "Your character is saved\nin your own world.";

// The online copy follows a host's save, when the services answer; until it is made the world is
// safe on this machine alone, and the player should know it.
constexpr char kSaved[] = "Game saved.";
constexpr char kSavedOnItsWay[] = "Saved on this machine. Online\ncopy on its way.";
constexpr char kSavedHereOnly[] = "Saved on this machine. Online\nwhen the services answer.";

bool IsGuest() {
    const Tarnwire::TheNetwork* network = Tarnwire::TheNetwork::Get();
    return network && !network->IsServer();
}

CloudSaveComponent::OnlineCopy OnlineCopyOfThisWorld() {
    const CloudSaveComponent* cloud = CloudSaveComponent::Get();
    if (!cloud || !SaveData::IsLoaded()) return CloudSaveComponent::OnlineCopy::None;
    return cloud->OnlineCopyOf(SaveData::Get()->filename);
}

const char* SavedNote(CloudSaveComponent::OnlineCopy copy) {
    switch (copy) {
        case CloudSaveComponent::OnlineCopy::Sending: return kSavedOnItsWay;
        case CloudSaveComponent::OnlineCopy::Later: return kSavedHereOnly;
        default: return kSaved;
    }
}

/// `failure`, with the reason that the system gave when there is one.
std::string Failure(std::string_view failure, const std::string& why) {
    if (why.empty()) return engine::Format("{}.", failure);
    return engine::Format("{}:\n{}{}.", failure,
                          static_cast<char>(std::toupper(static_cast<unsigned char>(why[0]))),
                          why.substr(1));
}

struct SaveOutcome {
    std::string note;  ///< tells the player how it went
    PausePanel::Awaited awaited = PausePanel::Awaited::Nothing;
};

SaveOutcome TrySave(TheGame& game) {
    // The game-over panel comes a moment after the last death, and the last save is the way back.
    if (PlayerCharacter::CountAll() > 0 && PlayerCharacter::CountAlive() == 0) {
        return {"Nobody is alive. The last save is kept."};
    }
    bool is_written = false;
    const auto watch = game.OnPostSave.Subscribe([&](SaveData&) { is_written = true; });
    SaveSystem::TakeWhySaveFailed();  // that of an earlier save
    engine::Guarded("saving", [&] { game.Save(); });
    game.OnPostSave.Unsubscribe(watch);
    if (IsGuest()) {
        if (!game.IsSaving()) return {"Not connected. Nothing was saved."};
        return {kSendingHome, PausePanel::Awaited::CharacterAtHome};
    }
    if (is_written) return {SavedNote(OnlineCopyOfThisWorld()), PausePanel::Awaited::OnlineCopy};
    return {Failure("The game could not be saved", SaveSystem::TakeWhySaveFailed())};
}

// The wait is not the panel's own: closing the panel meanwhile would leave the screen black.
void FadeOutAndQuit() {
    if (BlackPanel* curtain = BlackPanel::Get()) curtain->Show();
    Tarnwire::TimeTool::WaitFor(kQuitSeconds, [] {
        if (TheGame* game = TheGame::Get()) game->QuitToMenu();
    });
}

/// Not after everyone has died: the last save is then the way back to life.
bool RescueWorld() {
    return SaveData::IsLoaded() && PlayerCharacter::CountAlive() > 0 && TheGame::SaveBeforeExit();
}

}  // namespace

REGISTER_TYPE(PausePanel);
REGISTER_TYPE(GameOverPanel);
REGISTER_TYPE(ConnectingPanel);
REGISTER_TYPE(DisconnectPanel);

void PausePanel::Describe(engine::Fields& fields) {
    UISlotPanel::Describe(fields);
    fields("speaker_btn", speaker_btn);
    fields("speaker_on", speaker_on);
    fields("speaker_off", speaker_off);
    fields("save_note", save_note);
    fields.Operation("OnClickSave", this, &PausePanel::OnClickSave);
    fields.Operation("OnClickMusicToggle", this, &PausePanel::OnClickMusicToggle);
    fields.Operation("OnClickQuit", this, &PausePanel::OnClickQuit);
}

void PausePanel::OnCreate() {
    UISlotPanel::OnCreate();
    engine::Instance<PausePanel>() = this;
    if (save_note) {
        onShow.Subscribe(*this, [this, text = save_note->text] {
            save_note->text = IsGuest() ? kGuestNote : text;
            awaited = Awaited::Nothing;
        });
    }
}

void PausePanel::OnFrame() {
    UISlotPanel::OnFrame();
    if (speaker_btn) speaker_btn->sprite = IsSoundOn() ? speaker_on : speaker_off;
    if (!save_note) return;
    const TheGame* game = TheGame::Get();
    if (awaited == Awaited::CharacterAtHome && game && !game->IsSaving()) {
        // The host's answer has been written into the guest's own world.
        const std::string why = SaveSystem::TakeWhySaveFailed();
        save_note->text =
            why.empty() ? kSavedHome : Failure("Your character could not be saved", why);
        awaited = Awaited::Nothing;
    }
    if (awaited == Awaited::OnlineCopy) {
        const CloudSaveComponent::OnlineCopy copy = OnlineCopyOfThisWorld();
        save_note->text = SavedNote(copy);
        if (copy != CloudSaveComponent::OnlineCopy::Sending) awaited = Awaited::Nothing;
    }
}

void PausePanel::OnClickSave() {
    TheGame* game = TheGame::Get();
    if (!game) return;
    SaveOutcome outcome = TrySave(*game);
    awaited = outcome.awaited;
    if (save_note) save_note->text = std::move(outcome.note);
}

void PausePanel::OnClickMusicToggle() {
    if (SettingData* settings = SettingData::Get()) settings->master_volume = IsSoundOn() ? 0 : 1;
    if (TheAudio* audio = TheAudio::Get()) audio->RefreshVolume();
}

void PausePanel::OnClickQuit() {
    FadeOutAndQuit();
}

void GameOverPanel::Describe(engine::Fields& fields) {
    UISlotPanel::Describe(fields);
    fields.Operation("OnClickQuit", this, &GameOverPanel::OnClickQuit);
}

void GameOverPanel::OnCreate() {
    UISlotPanel::OnCreate();
    engine::Instance<GameOverPanel>() = this;
}

void GameOverPanel::OnClickQuit() {
    FadeOutAndQuit();
}

void ConnectingPanel::Describe(engine::Fields& fields) {
    UIPanel::Describe(fields);
    fields.Operation("OnClickQuit", this, &ConnectingPanel::OnClickQuit);
}

void ConnectingPanel::OnCreate() {
    UIPanel::OnCreate();
    engine::Instance<ConnectingPanel>() = this;
}

void ConnectingPanel::OnClickQuit() {
    if (auto* network = Tarnwire::TheNetwork::Get()) network->Disconnect();
    MenuScene::GoToMenu();
}

void DisconnectPanel::Describe(engine::Fields& fields) {
    UIPanel::Describe(fields);
    fields("message", message);
    fields.Operation("OnClickQuit", this, &DisconnectPanel::OnClickQuit);
}

void DisconnectPanel::OnCreate() {
    UIPanel::OnCreate();
    engine::Instance<DisconnectPanel>() = this;
}

void DisconnectPanel::OnBegin() {
    const Tarnwire::TheNetwork& network = *Tarnwire::TheNetwork::Get();
    is_relayed = network.GetServerType() == Tarnwire::ServerType::RelayServer;
    is_host = network.IsServer();
    is_guest = network.IsClient() && !is_host;
}

void DisconnectPanel::Show(bool instant) {
    UIPanel::Show(instant);
    // A change of scene that the guest could not follow left the curtain down.
    if (BlackPanel* curtain = BlackPanel::Get()) curtain->Hide();
    if (is_guest) message->text = Menu::WhyTheGameEnded();
    if (is_relayed) {
        const services::RelayTransport* relay = Tarnwire::TheNetwork::Get()->ServicesRelay();
        if (relay && !relay->Refusal().empty()) message->text = relay->Refusal() + ".";
        if (is_host && RescueWorld()) message->text += " Your world was saved.";
    }
}

void DisconnectPanel::OnClickQuit() {
    if (is_guest) Menu::TellOfEndedGame(message->text);
    FadeOutAndQuit();
}

}  // namespace Thistlewake
