// TheGame: starting, loading, saving and leaving a world.

#include "core/data/game_data.h"
#include "core/save/save_data.h"
#include "core/save/save_names.h"
#include "core/save/save_system.h"
#include "core/save/setting_data.h"
#include "core/scene/scene_nav.h"
#include "core/the_game.h"
#include "frontend/cloud/cloud_save_component.h"
#include "frontend/menu/menu_scene.h"
#include "net/the_network.h"
#include "player/player_character.h"

namespace Thistlewake {

using Tarnwire::TheNetwork;

namespace {

using WorldHold = SaveSystem::WorldHold;

/// The world's lock, held from before its file is read: another program may be about to write
/// that file, and what was read would then be played and saved over its work.
WorldHold OpenToPlay(const std::string& filename) {
    const TheNetwork* network = TheNetwork::Get();
    if (!network || !network->IsServer()) return {.why_not = "Only a host opens a world."};
    if (std::string why = SaveSystem::WhyNotAWorldName(filename); !why.empty()) {
        return {.why_not = std::move(why)};  // the names that reach no file, silently
    }
    WorldHold hold = SaveData::HoldForWriting(filename);
    if (!hold) engine::LogError("{} cannot be opened: {}", filename, hold.why_not);
    return hold;
}

}  // namespace

WorldHold TheGame::Load() {
    return Load(SaveData::GetLastSave());
}

WorldHold TheGame::Load(const std::string& filename) {
    WorldHold hold = OpenToPlay(filename);
    if (!hold) return hold;
    const std::shared_ptr<SaveData> world = SaveData::Load(filename);
    if (!world) return {.why_not = "The world could not be opened."};
    SaveData::HoldLoadedForWriting();
    // Not before: a world that cannot be read is then begun anew, and must not look loaded.
    engine::LogInfo("Load Game: {}", filename);
    // The save of someone who has only ever been a guest names no scene.
    if (!SceneNav::DoSceneExist(world->scene)) world->scene = GameData::Get()->defaultScene;
    afterLoad().Raise();
    TheNetwork::Get()->LoadScene(world->scene, false);
    return hold;
}

WorldHold TheGame::NewGame() {
    return NewGame(SaveData::GetLastSave(), SceneNav::GetCurrentScene());
}

WorldHold TheGame::NewGame(const std::string& filename, const std::string& scene,
                           const std::string& character) {
    WorldHold hold = OpenToPlay(filename);
    if (!hold) return hold;
    engine::LogInfo("New Game: {}", filename);
    std::shared_ptr<PlayerCharacterData> host;
    if (!character.empty()) {
        host = std::make_shared<PlayerCharacterData>(0);
        host->character = character;
    }
    SaveData::NewGame(filename, scene, host);
    SaveData::HoldLoadedForWriting();
    afterNewGame().Raise();
    TheNetwork::Get()->LoadScene(scene, false);
    return hold;
}

WorldHold TheGame::NewOrLoad(const std::string& filename, const std::string& scene,
                             const std::string& character) {
    return SaveData::HasSave(filename) ? Load(filename) : NewGame(filename, scene, character);
}

void TheGame::DeleteGame(const std::string& filename) {
    SaveData::Delete(filename);
}

void TheGame::Save() {
    TheNetwork& network = *TheNetwork::Get();
    if (network.IsServer()) return SaveLocal();
    if (!network.IsConnected()) return;
    is_saving = true;
    network.RequestLocalSave([self = engine::Ref(*this)] {
        if (self) self->is_saving = false;
    });
}

void TheGame::SaveLocal() {
    if (!SaveData::IsLoaded()) return;
    const SaveData& world = *SaveData::Get();
    // A guest may well have a world of its own by the name of the host's.
    const std::string name = TheNetwork::Get()->IsServer()
                                 ? world.filename
                                 : NameThatSparesOtherWorlds(world, world.filename);
    is_saving = true;
    Save(name);
    is_saving = false;
}

bool TheGame::Save(const std::string& filename) {
    if (!SaveData::IsLoaded() || !SaveSystem::IsValidFilename(filename)) return false;
    UpdateBeforeSave();
    if (!SaveData::Get()->Save(filename)) return false;
    OnPostSave.Raise(*SaveData::Get());
    return true;
}

bool TheGame::SaveBeforeExit() {
    SaveData& world = *SaveData::Get();
    // Between two scenes there are no avatars to record, and the world already names the next one.
    const bool in_scene = Get() && !TheNetwork::Get()->IsChangingScene();
    const std::string name = world.filename;
    return in_scene ? Get()->Save(name) : world.Save(name);
}

void TheGame::UpdateBeforeSave() {
    SaveData::Get()->scene = SceneNav::GetCurrentScene();
    for (const PlayerCharacter& avatar : PlayerCharacter::GetAll()) {
        const std::shared_ptr<PlayerCharacterData> record = avatar.GetSData();
        record->position = avatar.GetPosition();
        record->saved_pos = true;
    }
    beforeSave.Raise();
}

void TheGame::QuitToMenu() {
    if (cloudSaveComponent) cloudSaveComponent->OnGameEnd();
    TheNetwork::Get()->Disconnect();
    // The scene plays out this frame, and all that is in it reads the world.
    is_quitting = true;
    if (SettingData* settings = SettingData::Get()) settings->Save();
    MenuScene::GoToMenu();
}

}  // namespace Thistlewake
