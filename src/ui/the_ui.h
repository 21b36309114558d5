#pragma once

#include <vector>

#include "player/controls/player_hud.h"

namespace engine {
class AudioClip;
class Canvas;
class CanvasGroup;
class Material;
class Widget;
struct WidgetHit;
}  // namespace engine

namespace Thistlewake {

class GameOverPanel;
class PausePanel;

/// The root of a game scene's canvas. It opens the panels that stop play, watches the connection,
/// and answers the rules' questions about the interface.
class TheUI : public PlayerHud {
public:
    using Vec2 = engine::Vec2;

    engine::Ref<engine::CanvasGroup> gameplay_ui;
    engine::Ref<PausePanel> pause_panel;
    engine::Ref<GameOverPanel> game_over_panel;
    const engine::Material* ui_material = nullptr;    ///< If set, for every image.
    const engine::Material* text_material = nullptr;  ///< If set, for every text.
    const engine::AudioClip* ui_sound = nullptr;
    engine::Color filter_red, filter_yellow;  ///< The warnings of item slots.

    void Describe(engine::Fields& fields) override;

    static TheUI* Get() { return engine::Instance<TheUI>(); }

    // Canvas positions are units from the canvas's middle, or from the pivot of `localRect`.
    Vec2 ScreenPointToCanvasPos(Vec2 pos) const;
    Vec2 ScreenPointToCanvasPos(Vec2 pos, const engine::Widget& localRect) const;
    Vec2 WorldToCanvasPos(engine::Vec3 world) const;
    Vec2 GetCanvasSize() const;

    static std::vector<engine::WidgetHit> RaycastAllUI(Vec2 mouse_pos);
    static engine::SceneObject* RaycastUI(Vec2 mouse_pos);
    static bool IsMouseOverUI(Vec2 mouse_pos);

    bool IsBlockingPanelOpened() const override;
    bool IsFullPanelOpened() const override;
    bool IsMenuOpened() const { return IsFullPanelOpened(); }
    bool IsPanelFocus() const override;
    InventorySlot GetSelectedInventorySlot() const override;
    void CancelSelection() override;
    engine::SceneObject* ShowProgress(engine::SceneObject& avatar, float duration) override;

    void ShowGameOver();
    void OnClickPause();
    void UpdatePlayerPositionUI() const;

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;

    void AddItemHints() const;
    void OnChangeScene();
    void OnReady();
    void UpdatePause();
    void WatchConnection() const;

    engine::Ref<engine::Canvas> canvas;
    float timer = 0;
};

}  // namespace Thistlewake
