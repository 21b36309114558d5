#pragma once

#include "ui/toolkit/ui_slot_panel.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Thistlewake {

/// Takes this device's controls away while it shows. The world goes on.
class PausePanel : public UISlotPanel {
public:
    engine::Ref<engine::Image> speaker_btn;
    const engine::Sprite* speaker_on = nullptr;
    const engine::Sprite* speaker_off = nullptr;
    /// Tells how a save went, until the panel is next opened. May be none.
    engine::Ref<engine::Text> save_note;

    void Describe(engine::Fields& fields) override;

    static PausePanel* Get() { return engine::Instance<PausePanel>(); }

    void OnClickSave();
    void OnClickMusicToggle();
    void OnClickQuit();

    /// What the last save's note waits for before it says how the save ended.
    enum class Awaited { Nothing, CharacterAtHome, OnlineCopy };

private:
    void OnCreate() override;
    void OnFrame() override;

    Awaited awaited = Awaited::Nothing;
};

/// Shown once every player has died. Its button fades out to the menu.
class GameOverPanel : public UISlotPanel {
public:
    void Describe(engine::Fields& fields) override;

    static GameOverPanel* Get() { return engine::Instance<GameOverPanel>(); }

    void OnClickQuit();

private:
    void OnCreate() override;
};

/// Covers the screen until this device has joined the world.
class ConnectingPanel : public UIPanel {
public:
    void Describe(engine::Fields& fields) override;

    static ConnectingPanel* Get() { return engine::Instance<ConnectingPanel>(); }

    void OnClickQuit();

private:
    void OnCreate() override;
};

/// Says why the game has stopped. A host who has lost the relay has the world saved first, since
/// the only way on is the menu, which tells a guest again why, and what it can still play.
class DisconnectPanel : public UIPanel {
public:
    engine::Ref<engine::Text> message;

    void Describe(engine::Fields& fields) override;

    static DisconnectPanel* Get() { return engine::Instance<DisconnectPanel>(); }

    void Show(bool instant = false) override;
    void OnClickQuit();

private:
    void OnCreate() override;
    void OnBegin() override;

    // As the game began: a network that has stopped no longer knows.
    bool is_relayed = false;
    bool is_host = false;
    bool is_guest = false;
};

}  // namespace Thistlewake
