/*
 * Runs the game-wide screen layer: pause and game-over panels, network notices, and conversions
 * between screen, canvas and world positions. OnCreate finds the canvas, on which most position
 * methods depend; OnBegin gives it the camera and subscribes to the network. From then on OnFrame
 * handles the pause panel and watches the connection, while the query methods report which panels
 * are open, what lies under the pointer and which slot is selected.
 */
#include "ui/the_ui.h"

#include "core/data/asset_data.h"
#include "core/scene/the_audio.h"
#include "core/the_game.h"
#include "engine/audio/audio_clip.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/material.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/pointer.h"
#include "net/the_network.h"
#include "player/controls/player_controls.h"
#include "player/controls/the_camera.h"
#include "ui/gamepad/key_controls_ui.h"
#include "ui/hud/world_widgets.h"
#include "ui/items/item_slot.h"
#include "ui/panels/modal_panels.h"
#include "ui/panels/read_panels.h"
#include "ui/player_ui.h"
#include "ui/stations/container_panels.h"
#include "ui/toolkit/black_panel.h"
#include "world/effects/item_hints.h"

namespace Thistlewake {
namespace {

using Tarnwire::TheNetwork;

/// How long the connecting panel stays once the world is ready, so that it has settled.
constexpr float kSettleSeconds = 0.5f;
/// For this long into a scene, a missing connection may still be on its way.
constexpr float kConnectSeconds = 5;
constexpr float kFarthestHit = 999;

template <class Graphic>
void ApplyMaterial(const engine::SceneObject& root, const engine::Material* material) {
    // Without a material set, the graphics keep their own.
    if (!material) return;
    for (Graphic* graphic : root.FindAllInChildren<Graphic>()) graphic->material = material;
}

bool IsVisible(const UIPanel* panel) {
    return panel && panel->IsVisible();
}

}  // namespace

REGISTER_TYPE(TheUI);

void TheUI::Describe(engine::Fields& fields) {
    fields("gameplay_ui", gameplay_ui);
    fields("pause_panel", pause_panel);
    fields("game_over_panel", game_over_panel);
    fields("ui_material", ui_material);
    fields("text_material", text_material);
    fields("ui_sound", ui_sound);
    fields("filter_red", filter_red);
    fields("filter_yellow", filter_yellow);
    fields.Operation("OnClickPause", this, &TheUI::OnClickPause);
}

void TheUI::OnCreate() {
    engine::Instance<TheUI>() = this;
    // Registered under both types, so code that knows just PlayerHud reaches the same object.
    engine::Instance<PlayerHud>() = this;
    canvas = Require<engine::Canvas>();
    ApplyMaterial<engine::Image>(Object(), ui_material);
    ApplyMaterial<engine::Text>(Object(), text_material);
}

void TheUI::OnBegin() {
    canvas->camera = TheCamera::GetCamera();
    AddItemHints();

    TheNetwork& network = *TheNetwork::Get();
    network.onBeforeChangeScene.Subscribe(*this, [this](const std::string&) { OnChangeScene(); });
    network.onReady.Subscribe(*this, &TheUI::OnReady);
    if (network.IsClient() && ConnectingPanel::Get()) ConnectingPanel::Get()->Show(true);
    // The network may have become ready before the subscription above. That event would then be
    // missed, and the connecting panel would stay up.
    if (network.IsReady()) OnReady();
}

void TheUI::AddItemHints() const {
    const AssetData* assets = AssetData::Get();
    if (!assets) return;
    // Each hint is made only if none exists yet, so a second call adds no duplicate. Mobile gets
    // the drag hint but not the selection one.
    if (!TheGame::IsMobile() && !ItemSelectedFX::Get()) {
        engine::InstantiateIfSet(assets->item_select_fx, Position());
    }
    if (!ItemDragFX::Get()) engine::InstantiateIfSet(assets->item_drag_fx, Position());
}

void TheUI::OnChangeScene() {
    if (BlackPanel* curtain = BlackPanel::Get()) curtain->Show();
}

void TheUI::OnReady() {
    // The panel is looked up when the delay ends, not when it starts, as it may be gone by then.
    After(kSettleSeconds, [] {
        if (ConnectingPanel* panel = ConnectingPanel::Get()) panel->Hide();
    });
}

void TheUI::OnFrame() {
    timer += engine::FrameTime();
    UpdatePause();
    WatchConnection();
}

void TheUI::UpdatePause() {
    const PlayerControls* controls = PlayerControls::Get();
    if (!controls || !pause_panel) return;
    // The toggle comes before the game-over test, so a pause panel opened in this frame is closed
    // again in the same frame.
    if (controls->IsPressPause()) pause_panel->Toggle();
    // Its save button would replace a living world with one in which everybody is dead.
    if (IsVisible(game_over_panel)) pause_panel->SetVisible(false);

    if (pause_panel->IsVisible()) {
        if (controls->IsGamePad() && !pause_panel->IsFocused()) pause_panel->Focus();
    } else if (pause_panel->IsFocused()) {
        // A pause panel that was closed while focused must give the focus up. The test above
        // leaves the focus alone when another panel holds it.
        UISlotPanel::UnfocusAll();
    }
}

void TheUI::WatchConnection() const {
    DisconnectPanel* panel = DisconnectPanel::Get();
    // With `timer` at 4 a missing connection is ignored; past 5 it brings up the panel.
    if (panel && timer > kConnectSeconds && !TheNetwork::Get()->IsConnected()) {
        panel->SetVisible(true);
    }
}

void TheUI::ShowGameOver() {
    // Covers each player's HUD, whereas CancelSelection below deals with that of GetSelf alone.
    for (PlayerUI& hud : PlayerUI::GetAll()) hud.CancelSelection();
    if (game_over_panel) game_over_panel->Show();
}

void TheUI::OnClickPause() {
    if (pause_panel) pause_panel->Toggle();
    if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("UI", ui_sound);
}

void TheUI::UpdatePlayerPositionUI() const {
    engine::LogInfo("UI Updated with new player position.");
}

// Positions

engine::Vec2 TheUI::ScreenPointToCanvasPos(Vec2 pos) const {
    return canvas->ScreenToCanvas(pos);
}

engine::Vec2 TheUI::ScreenPointToCanvasPos(Vec2 pos, const engine::Widget& localRect) const {
    return localRect.ScreenToLocal(pos);
}

engine::Vec2 TheUI::WorldToCanvasPos(engine::Vec3 world) const {
    const engine::Camera* camera = TheCamera::GetCamera();
    // Without a camera there is nothing to project with, and a default Vec2 comes back.
    if (!camera) return {};
    const engine::Vec3 point = camera->WorldToScreenPoint(world);
    return ScreenPointToCanvasPos({point.x, point.y});
}

engine::Vec2 TheUI::GetCanvasSize() const {
    return canvas->Size();
}

std::vector<engine::WidgetHit> TheUI::RaycastAllUI(Vec2 mouse_pos) {
    return engine::RaycastWidgets(mouse_pos);
}

engine::SceneObject* TheUI::RaycastUI(Vec2 mouse_pos) {
    // An empty hit to beat: hits at distances 4, 2 and 2 give the first one at 2, as an equal
    // distance does not replace it. If nothing lies nearer than `kFarthestHit`, the object stays
    // null.
    engine::WidgetHit nearest{nullptr, kFarthestHit};
    for (const engine::WidgetHit& hit : RaycastAllUI(mouse_pos)) {
        if (hit.distance < nearest.distance) nearest = hit;
    }
    return nearest.object;
}

bool TheUI::IsMouseOverUI(Vec2 mouse_pos) {
    return !RaycastAllUI(mouse_pos).empty();
}

// What the rules ask

bool TheUI::IsBlockingPanelOpened() const {
    // A full panel also blocks, but an open read or storage panel blocks without being full.
    return IsFullPanelOpened() || ReadPanel::IsAnyVisible() || StoragePanel::IsAnyVisible();
}

bool TheUI::IsFullPanelOpened() const {
    return IsVisible(pause_panel) || IsVisible(game_over_panel);
}

bool TheUI::IsPanelFocus() const {
    return KeyControlsUI::IsPanelFocus();
}

InventorySlot TheUI::GetSelectedInventorySlot() const {
    const PlayerUI* hud = PlayerUI::GetSelf();
    const ItemSlot* slot = hud ? hud->GetSelectedSlot() : nullptr;
    // No HUD and no selected slot both end in a default InventorySlot.
    return slot ? slot->GetSlot() : InventorySlot{};
}

void TheUI::CancelSelection() {
    if (PlayerUI* hud = PlayerUI::GetSelf()) hud->CancelSelection();
}

engine::SceneObject* TheUI::ShowProgress(engine::SceneObject& avatar, float duration) {
    const AssetData* assets = AssetData::Get();
    // Null when no progress asset is set up, so the caller must check before using the result.
    if (!assets || !assets->action_progress) return nullptr;
    engine::SceneObject& circle = engine::Instantiate(*assets->action_progress, &avatar);
    circle.Require<ActionProgress>().duration = duration;
    return &circle;
}

}  // namespace Thistlewake
