#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/save/save_system.h"
#include "engine/scene/component.h"

namespace engine {
class InputField;
class Text;
class Toggle;
}  // namespace engine

namespace services {
struct SaveItem;
}

namespace Thistlewake {

class CharacterDisplay;
class CloudSaveComponent;
class OptionSelector;
class SaveData;
class UIPanel;
struct ServerAddress;

/// All that a worker needs to merge one downloaded world into its file.
struct CloudSaveMergeTask {
    std::string dataPath;  ///< the folder of the local file
    std::shared_ptr<SaveData> saveData;
    int localSaveVersionCode = 0;
    std::string localSaveVersion;  ///< of the application
    std::string basePathToSave;
};

/// The main menu: creates or loads a world and hosts it on this device, or joins a friend's.
/// Whatever fails on the way there ends back in the menu, with a line that says why.
class Menu : public engine::Component {
public:
    engine::Ref<UIPanel> main_panel, create_panel, load_panel, join_panel;

    engine::Ref<engine::InputField> create_user;
    engine::Ref<OptionSelector> create_character;

    engine::Ref<engine::InputField> load_user;
    /// The saved worlds: a value is the character, and a title the save's name.
    engine::Ref<OptionSelector> load_character;
    /// Tells worlds of one name apart.
    engine::Ref<engine::Text> load_summary;

    engine::Ref<engine::InputField> join_user;
    engine::Ref<engine::InputField> join_host;  ///< the join code
    engine::Ref<OptionSelector> join_character;

    // A scene may do without these four.
    engine::Ref<engine::Toggle> toggle_multiplayer, toggle_load_multiplayer;
    engine::Ref<engine::InputField> load_ip;
    engine::Ref<engine::Text> load_button_text;

    engine::Ref<CharacterDisplay> characterDisplay;
    engine::Ref<UIPanel> notice_panel;
    engine::Ref<engine::Text> notice_text;

    const engine::ObjectTemplate* cloudSaveTemplate = nullptr;

    std::uint16_t port = 0;

    void Describe(engine::Fields& fields) override;

    /// What the user chose last, in this menu or the lobby's. They outlast the scene.
    static std::optional<std::string>& username();
    static std::optional<std::string>& character();
    /// "<user>_<new GUID>". A dot would cut the name short in the list of saves, and is left out.
    static std::string MakeSaveName(std::string_view user, std::string_view character_id);
    /// A guest's game has ended under it. The menu that opens next says why, once, and what the
    /// guest can still play.
    static void TellOfEndedGame(std::string why);
    /// Why a guest's game has ended under it, as far as the guest can tell.
    static std::string WhyTheGameEnded();

    /// To the load screen when there is a save, and else to the create screen.
    void OnClickGoToEnter();
    void OnClickGoToCreate();
    void OnClickGoToLoad();
    void OnClickGoToJoin();
    void OnClickGoToMain();
    /// To the lobby's scene, once the worlds here are in step with the cloud's.
    void OnClickGoToLobby();

    void OnClickCreate();
    void OnClickLoad();
    void OnClickJoin();

    void OnIPEndEdit();
    void OnToggleLoadMultiplayer(bool isOn);

private:
    void OnCreate() override;
    void OnBegin() override;

    void OfferCharacters();
    void RestoreUser();
    void OfferWorlds();
    void ShowScreen(const UIPanel& screen);
    void PreviewCharacterOf(OptionSelector& selector);
    void PreviewWorld();
    void ShowNotice(std::string line);
    /// Which worlds could not be read in this run, and where their files are now.
    void TellOfWorldsKeptAside();

    engine::Routine Host(std::string user, std::string character_id, std::string world,
                         std::function<SaveSystem::WorldHold()> open_world);
    engine::Routine JoinRoom(std::string user, std::string character_id, std::string code);
    engine::Routine JoinServer(ServerAddress server);
    engine::Routine GoToLobby();
    void Leave(UIPanel& cover);
    /// Ends a start that has failed.
    void ComeBack(std::string why);

    // menu_cloud.cpp
    void FindOrCreateCloudSave();
    /// Lifts the curtain when the worlds are in step with the cloud's, or when that takes too long.
    engine::Routine SyncBehindCurtain();
    engine::Routine AttemptSyncCloudSaveInBackground();
    /// Whether the cloud has nothing more to bring into that world, or into any when none is named.
    bool IsInStepWithCloud(const std::string& world) const;
    /// Also merges that world (or any, when none is named) if it was passed over and is free now.
    engine::Routine UntilInStepWithCloud(std::string world);
    engine::Routine MergePassedOver(std::string world);
    /// Passes over a world that another program holds, to be merged at a later visit.
    engine::Routine Reconcile(const services::SaveItem& item);
    /// Runs on a worker.
    static void HandleCloudSaveDownloaded(const CloudSaveMergeTask& task,
                                          CloudSaveComponent& cloud);

    engine::Ref<CloudSaveComponent> cloudSaveComponent;
    /// The cloud has been asked which worlds differ from the ones here.
    bool has_compared = false;
    /// Those that differ, until their copy from the cloud has been merged or has failed.
    std::set<std::string> worlds_to_merge;
    std::map<std::string, std::string> world_summaries;  ///< by save name
    /// A game is being started, and a second click must not start another.
    bool is_leaving = false;
};

}  // namespace Thistlewake
