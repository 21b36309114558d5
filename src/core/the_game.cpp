/*
 * Runs a game scene from its first frame to its last and moves the players on to the next scene or
 * day. Starting up loads the last save, and once the network is ready the world's objects are
 * spawned and a new game or day is announced. From then on each unpaused frame advances the clock
 * first, because decay depends on the speed worked out there, and the clock is shared with the
 * other peers about once a second. Transitions fade out, write the destination or the new time
 * into the save, and then have the network load the scene, so the save carries the state across.
 */
#include "core/the_game.h"

#include <cmath>
#include <utility>

#include "core/action_types.h"
#include "core/data/game_data.h"
#include "core/data/spawn_data.h"
#include "core/save/refresh_records.h"
#include "core/save/save_data.h"
#include "core/save/setting_data.h"
#include "core/scene/scene_nav.h"
#include "core/scene/the_audio.h"
#include "core/world_upkeep.h"
#include "engine/scene/scene.h"
#include "frontend/cloud/cloud_save_component.h"
#include "net/actions/network_action_handler.h"
#include "net/the_network.h"
#include "player/player_character.h"
#include "ui/the_ui.h"
#include "ui/toolkit/black_panel.h"
#include "world/environment/weather.h"

namespace Thistlewake {

using Tarnwire::TheNetwork;

namespace {

constexpr float kHoursPerDay = 24;
constexpr float kSecondsPerHour = 3600;
constexpr float kDawn = 6;
constexpr float kDusk = 18;
constexpr float kClockRefreshSeconds = 1;
constexpr float kFadeSeconds = 1;
constexpr float kSecondsToGameOver = 2;
/// Enough play time for a world not to count as new again.
constexpr float kFirstPlayTime = 0.01f;
constexpr std::string_view kMusicChannel = "music";

// Kept apart from any TheGame object, so the static accessors work and subscriptions can be made
// when no game loop exists.
struct GameStatics {
    engine::Event<> afterLoad;
    engine::Event<> afterNewGame;
    engine::Event<const std::string&> beforeChangeScene;
    bool mobile = true;
};

// Clips start with looping off. Once one has ended the channel counts as silent, and the next
// frame's call picks another at random, possibly the same one again.
void KeepMusicPlaying() {
    const auto& playlist = GameData::Get()->music_playlist;
    TheAudio* audio = TheAudio::Get();
    if (!audio || playlist.empty() || audio->IsMusicPlaying(kMusicChannel)) return;
    audio->PlayMusic(kMusicChannel, engine::Rng().Pick(playlist), TheAudio::kMusicVolume, false);
}

}  // namespace

REGISTER_TYPE(TheGame);

// Defined here, where NetworkActionHandler is a complete type: the header only declares it, and
// the unique_ptr member needs the full type to destroy it.
TheGame::TheGame() = default;
TheGame::~TheGame() = default;

engine::Event<>& TheGame::afterLoad() {
    return engine::Local<GameStatics>().afterLoad;
}

engine::Event<>& TheGame::afterNewGame() {
    return engine::Local<GameStatics>().afterNewGame;
}

engine::Event<const std::string&>& TheGame::beforeChangeScene() {
    return engine::Local<GameStatics>().beforeChangeScene;
}

TheGame* TheGame::Find() {
    // Before OnCreate has registered the component, this searches the scene and stores what it
    // finds, so later calls to Get() see it too.
    if (!Get()) engine::Instance<TheGame>() = engine::Scene::Current().Find<TheGame>();
    return Get();
}

bool TheGame::IsValid() {
    return Get() && SaveData::IsLoaded() && SaveData::Get()->IsValid();
}

bool TheGame::IsMobile() {
    return engine::Local<GameStatics>().mobile;
}

void TheGame::SetMobile(bool mobile) {
    engine::Local<GameStatics>().mobile = mobile;
}

// Life

void TheGame::OnCreate() {
    engine::Instance<TheGame>() = this;
    SaveData::LoadLast();
    SettingData::LoadLast();
    // A server writes the world that it plays, one that a player brought as well.
    const TheNetwork* network = TheNetwork::Get();
    if (network && network->IsServer() && SaveData::IsLoaded()) {
        if (const auto hold = SaveData::HoldLoadedForWriting(); !hold) {
            engine::LogError("{} cannot be saved here. {}", SaveData::Get()->filename,
                             hold.why_not);
        }
    }
}

void TheGame::OnBegin() {
    cloudSaveComponent = CloudSaveComponent::Get();
    if (BlackPanel* curtain = BlackPanel::Get()) {
        curtain->Show(true);
        curtain->Hide();
    }
    TheNetwork::Get()->onReady.Subscribe(*this, &TheGame::OnReady);
    // A client waiting for its save to be answered may lose the connection first. Without this,
    // IsSaving() would stay true.
    TheNetwork::Get()->onDisconnect.Subscribe(*this, [this] { is_saving = false; });
    actions = std::make_unique<Tarnwire::NetworkActionHandler>();
    actions->RegisterRefresh(RefreshType::GameTime,
                             [this](const RefreshGameTime& refresh) { ReceiveRefresh(refresh); });
}

void TheGame::OnReady() {
    SaveData& world = *SaveData::Get();
    world.scene = SceneNav::GetCurrentScene();
    // Only the server builds objects from the save.
    if (TheNetwork::Get()->IsServer()) SpawnObjects(world);

    if (world.IsNewGame()) {
        world.play_time = kFirstPlayTime;
        onStartNewGame.Raise();
    }
    // The flag is cleared before onNewDay is raised, so one skip past midnight starts the day
    // once, even if the scene becomes ready again.
    if (std::exchange(world.new_day, false)) {
        world.day_time = GameData::Get()->start_day_time;
        onNewDay.Raise();
    }
    if (cloudSaveComponent) cloudSaveComponent->OnGameStart();
}

void TheGame::OnFrame() {
    if (!TheNetwork::Get()->IsReady() || IsPaused() || !SaveData::IsLoaded()) return;
    SaveData& world = *SaveData::Get();

    WatchForGameOver();
    AdvanceClock(world);
    KeepMusicPlaying();
    // Decay takes game hours, so frame time is multiplied by the speed that AdvanceClock has just
    // set. Respawn delays below count real seconds and take frame time as it is.
    UpdateDurability(world, game_speed_per_sec * engine::FrameTime());
    UpdateSpawnDelayed(world, engine::FrameTime());
    ShareClock(world);
}

void TheGame::OnEnd() {
    if (cloudSaveComponent) cloudSaveComponent->OnGameEnd();
    actions.reset();
    // On a change of scene the loaded save must stay, since the next scene goes on from it.
    if (is_quitting) SaveData::Unload();
}

void TheGame::SetPaused(bool by_player, bool by_script) {
    paused_by_player = by_player;
    paused_by_script = by_script;
    onPause.Raise(IsPaused());
}

void TheGame::WatchForGameOver() {
    // A dedicated server has nobody to tell, and its world must go on for whoever comes next.
    if (!TheNetwork::Get()->IsClient()) return;
    // A scene with no player characters at all is not a defeat; somebody must exist and all of
    // them must be dead.
    if (PlayerCharacter::CountAll() == 0 || PlayerCharacter::CountAlive() > 0) return;
    death_timer += engine::FrameTime();
    if (death_timer <= kSecondsToGameOver) return;
    SetEnabled(false);
    if (TheUI* ui = TheUI::Get()) ui->ShowGameOver();
}

// Time

void TheGame::AdvanceClock(SaveData& world) {
    game_speed = speed_multiplier * GameData::Get()->game_time_mult;
    // With a multiplier of 1 and a game_time_mult of 24, this is 24 / 3600, or about 0.0067 game
    // hours a second, so a day lasts one real hour.
    game_speed_per_sec = game_speed / kSecondsPerHour;

    world.day_time += game_speed_per_sec * engine::FrameTime();
    if (world.day_time >= kHoursPerDay) {
        // The clock restarts at exactly 0, dropping the fraction of a frame that ran over. Unlike
        // SkipTime, this leaves new_day alone, so ordinary midnights don't reset the hour at the
        // next start of a scene.
        world.day_time = 0;
        world.day = SaturatedSum(world.day, 1);
    }
    world.play_time += engine::FrameTime();
}

void TheGame::ShareClock(const SaveData& world) {
    update_timer += engine::FrameTime();
    if (update_timer <= kClockRefreshSeconds) return;
    update_timer = 0;
    actions->Refresh(RefreshType::GameTime, RefreshGameTime{world.day, world.day_time});
}

void TheGame::ReceiveRefresh(const RefreshGameTime& refresh) {
    SaveData* world = SaveData::Get();
    // Written as a negated range test so that NaN is refused as well: every comparison with it is
    // false. An hour of 24 is also refused, which keeps day_time below kHoursPerDay.
    if (!world || !(refresh.day_time >= 0 && refresh.day_time < kHoursPerDay)) return;
    world->day = refresh.day;
    world->day_time = refresh.day_time;
}

bool TheGame::IsNight() const {
    const SaveData* world = SaveData::Get();
    // Night wraps around midnight, hence the "or". Hour 6 exactly is day, and hour 18 exactly is
    // night.
    return world && (world->day_time < kDawn || world->day_time >= kDusk);
}

bool TheGame::IsWeather(WeatherEffect effect) const {
    const WeatherSystem* weather = WeatherSystem::Get();
    return weather && weather->HasWeatherEffect(effect);
}

void TheGame::SkipTime(float skipped_time) {
    SaveData& world = *SaveData::Get();
    world.day_time += skipped_time;
    if (world.day_time >= kHoursPerDay) {
        // Whole days must be counted before the next line cuts the hour down. From hour 22,
        // skipping 30 gives 52: two days are added and the clock shows 4.
        world.day = SaturatedSum(world.day, engine::FloorToInt(world.day_time / kHoursPerDay));
        world.day_time = std::fmod(world.day_time, kHoursPerDay);
        world.new_day = true;
    }
    // The whole span is taken off in one step, and before the event, so handlers find both the
    // clock and the decay up to date.
    UpdateDurability(world, skipped_time);
    onSkipTime.Raise(skipped_time);
}

// A pending respawn lives in the save from the start, so neither a change of scene nor any of the
// ways to save can lose it.
void TheGame::SpawnDelayed(const std::string& uId, const SpawnData* data, engine::Vec3 pos,
                           engine::Quat rot, float delayTime) {
    if (!data) return;
    SaveData& world = *SaveData::Get();
    std::string id = uId;
    // An id that is free and not empty is used as it stands. If "tree" is taken, "tree#2" is
    // tried, then "tree#3"; an empty uId starts at "#2". An earlier pending respawn is therefore
    // never overwritten.
    for (int number = 2; id.empty() || world.spawn_delays.Contains(id); ++number) {
        id = engine::Format("{}#{}", uId, number);
    }
    // The current scene is recorded because UpdateSpawnDelayed only creates the object while that
    // scene is open.
    const SpawnDelayData delay{id, data->id, SceneNav::GetCurrentScene(), pos, rot, delayTime};
    world.AddSpawnDelay(id, delayTime, std::make_shared<SpawnDelayData>(delay));
}

// Transitions

void TheGame::TransitionToScene(const std::string& scene, const std::string& entry) {
    if (scene_transition || scene.empty()) return;
    if (!SceneNav::DoSceneExist(scene)) {
        engine::LogInfo("Scene don't exist: {}", scene);
        return;
    }
    // The lambda copies both strings: it runs after the fade, when the caller's references may no
    // longer be valid.
    StartRoutine(FadeOutAnd([scene, entry] { GoToScene(scene, entry); }));
}

void TheGame::TransitionToNextDay() {
    if (!scene_transition) StartRoutine(FadeOutAnd([this] { GoToNextDay(); }));
}

// `next` is taken by value so that the coroutine owns it across the wait.
engine::Routine TheGame::FadeOutAnd(std::function<void()> next) {
    scene_transition = true;
    if (BlackPanel* curtain = BlackPanel::Get()) curtain->Show();
    co_await engine::RealSeconds(kFadeSeconds);
    next();
}

void TheGame::GoToScene(const std::string& scene, const std::string& entry) {
    SaveData* world = SaveData::Get();
    if (scene.empty() || !world) return;
    world->scene = scene;
    world->entry = entry;
    // Absent players too: the place where they left off belongs to the scene being left.
    for (const auto& [id, player] : world->player_characters) player->saved_pos = false;
    // Handlers run when the save already names the new scene and entry, but before loading is
    // requested.
    beforeChangeScene().Raise(scene);
    TheNetwork::Get()->LoadScene(scene, false);
}

void TheGame::GoToNextDay() {
    const float now = SaveData::Get()->day_time;
    const float morning = GameData::Get()->start_day_time;
    // With morning at 8, going to bed at 22 skips 8 + 2 = 10 hours into the next day, while at 3
    // it skips 5 hours within the same day.
    SkipTime(now > morning ? morning + (kHoursPerDay - now) : morning - now);
    // The scene starts afresh, but the sleepers wake where they lay down.
    UpdateBeforeSave();
    TheNetwork::Get()->RestartScene();
}

}  // namespace Thistlewake
