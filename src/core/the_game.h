#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/save/save_system.h"
#include "engine/scene/component.h"

namespace Tarnwire {
class NetworkActionHandler;
}

namespace Thistlewake {

class CloudSaveComponent;
class SaveData;
class SpawnData;
struct RefreshGameTime;

enum class WeatherEffect {
    None = 0,
    Rain = 10,
};
ENGINE_ENUM(WeatherEffect, None, Rain)

/// The game loop of a game scene, on every peer: the clock, decay, respawns, pausing, saving and
/// the ways from one scene or day to the next. What lasts is kept in the loaded `SaveData`.
class TheGame : public engine::Component {
public:
    TheGame();
    ~TheGame() override;

    engine::Event<bool> onPause;
    /// The players' positions are in the save, and the file is yet to be written.
    engine::Event<> beforeSave;
    /// The file has been written.
    engine::Event<SaveData&> OnPostSave;
    engine::Event<> onStartNewGame;
    engine::Event<> onNewDay;
    /// With the game hours that were skipped.
    engine::Event<float> onSkipTime;
    // These three outlast the scene, and are raised before the next one loads.
    static engine::Event<>& afterLoad();
    static engine::Event<>& afterNewGame();
    static engine::Event<const std::string&>& beforeChangeScene();

    /// None outside a game scene.
    static TheGame* Get() { return engine::Instance<TheGame>(); }
    /// The same, also while the scene's components are still being created.
    static TheGame* Find();
    /// There is a game loop, and a world for it.
    static bool IsValid();
    /// Whether the touch interface is used. It is, on every device, unless a test says otherwise.
    static bool IsMobile();
    static void SetMobile(bool mobile);

    // Worlds. Only a server loads or starts one, which it holds for writing; it then takes every
    // peer to the world's scene. A refusal says why, in words for a player.
    static SaveSystem::WorldHold Load();
    static SaveSystem::WorldHold Load(const std::string& filename);
    static SaveSystem::WorldHold NewGame();
    static SaveSystem::WorldHold NewGame(const std::string& filename, const std::string& scene,
                                         const std::string& character = "");
    static SaveSystem::WorldHold NewOrLoad(const std::string& filename, const std::string& scene,
                                           const std::string& character = "");
    static void DeleteGame(const std::string& filename);

    /// A server saves the world. A client asks for its own player, to keep in its own last save;
    /// `IsSaving` holds until the answer is in.
    void Save();
    /// False when the file was not written.
    bool Save(const std::string& filename);
    /// For a server that is about to stop, also between two scenes. False when the file was not
    /// written.
    static bool SaveBeforeExit();
    /// Saves the loaded world on this device, be it the host or not.
    void SaveLocal();
    bool IsSaving() const { return is_saving; }
    void UpdateBeforeSave();
    void QuitToMenu();

    void Pause() { SetPaused(true, paused_by_script); }
    void Unpause() { SetPaused(false, paused_by_script); }
    void PauseScripts() { SetPaused(paused_by_player, true); }
    void UnpauseScripts() { SetPaused(paused_by_player, false); }
    bool IsPaused() const { return paused_by_player || paused_by_script; }
    bool IsPausedByPlayer() const { return paused_by_player; }
    bool IsPausedByScript() const { return paused_by_script; }

    /// Takes effect in the next frame.
    void SetGameSpeedMultiplier(float mult) { speed_multiplier = mult; }
    /// Game hours in a real hour.
    float GetGameTimeSpeed() const { return game_speed; }
    /// Game hours in a real second.
    float GetGameTimeSpeedPerSec() const { return game_speed_per_sec; }
    bool IsNight() const;
    bool IsWeather(WeatherEffect effect) const;
    /// Moves the clock on by that many game hours, and lets things decay meanwhile.
    void SkipTime(float skipped_time);

    /// The transitions fade to black first. Only the first one in a scene counts.
    void TransitionToScene(const std::string& scene, const std::string& entry);
    void TransitionToNextDay();
    static void GoToScene(const std::string& scene, const std::string& entry);
    void GoToNextDay();

    /// Makes the object again, in this scene, after `delayTime` real seconds of play.
    void SpawnDelayed(const std::string& uId, const SpawnData* data, engine::Vec3 pos,
                      engine::Quat rot, float delayTime);

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;
    void OnEnd() override;
    void OnReady();

    void SetPaused(bool by_player, bool by_script);
    void WatchForGameOver();
    void AdvanceClock(SaveData& world);
    void ShareClock(const SaveData& world);
    void ReceiveRefresh(const RefreshGameTime& refresh);
    engine::Routine FadeOutAnd(std::function<void()> next);

    bool paused_by_player = false;
    bool paused_by_script = false;
    bool scene_transition = false;
    bool is_saving = false;
    bool is_quitting = false;
    float speed_multiplier = 1;
    float game_speed = 1;
    float game_speed_per_sec = 0.002f;
    float death_timer = 0;
    float update_timer = 0;
    std::unique_ptr<Tarnwire::NetworkActionHandler> actions;
    engine::Ref<CloudSaveComponent> cloudSaveComponent;
};

}  // namespace Thistlewake
