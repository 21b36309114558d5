/*
 * Shows a box of text at the pointer about one target, and hides it when the target is no longer
 * hovered or the mouse moves. Set fills the labels, shows the panel and places the box; from then
 * on each frame follows the pointer and checks the target again. The target doubles as the sign
 * that the tooltip is wanted.
 */
#include "ui/tooltips/tooltip_panel.h"

#include "core/data/craft_data.h"
#include "engine/widgets/graphic.h"
#include "player/controls/player_controls_mouse.h"
#include "ui/the_ui.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

constexpr float kJustMovedSeconds = 0.1f;

engine::Vec2 PointerOnCanvas() {
    // Needs both the interface and the mouse controls to exist; neither is checked.
    return TheUI::Get()->ScreenPointToCanvasPos(PlayerControlsMouse::Get()->GetMousePosition());
}

void Write(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

REGISTER_TYPE(TooltipPanel);

void TooltipPanel::Describe(engine::Fields& fields) {
    UIPanel::Describe(fields);
    fields("box", box);
    fields("icon_group", icon_group);
    fields("text_only_group", text_only_group);
    fields("title", title);
    fields("icon", icon);
    fields("desc", desc);
    fields("title2", title2);
    fields("desc2", desc2);
}

void TooltipPanel::OnCreate() {
    UIPanel::OnCreate();
    engine::Instance<TooltipPanel>() = this;
    rect = Require<engine::Widget>();
    if (box) {
        start_width = engine::RoundToInt(box->size.x);
        start_height = engine::RoundToInt(box->size.y);
    }
    if (desc) start_text_size = engine::RoundToInt(desc->size);
}

void TooltipPanel::OnFrame() {
    UIPanel::OnFrame();
    RefreshTooltip();
    // Covers a target that is gone as well as one never set.
    if (!target) Hide();
}

void TooltipPanel::Set(Selectable* about, const CraftData* data) {
    // Without data the tooltip stays as it was.
    if (data) Set(about, data->title, data->desc, data->icon);
}

void TooltipPanel::Set(Selectable* about, const std::string& atitle, const std::string& adesc,
                       const engine::Sprite* aicon) {
    target = about;
    // Both layouts are filled, and the icon then decides which group is seen.
    Write(title, atitle);
    Write(title2, atitle);
    Write(desc, adesc);
    Write(desc2, adesc);
    if (icon) icon->sprite = aicon;
    if (icon_group) icon_group->SetActive(aicon != nullptr);
    if (text_only_group) text_only_group->SetActive(aicon == nullptr);
    Show();
    UpdateAnchoring();
    // A target not hovered at this moment is hidden again within the same call.
    RefreshTooltip();
}

void TooltipPanel::SetSize(int width, int height, int text) {
    if (box) box->size = {static_cast<float>(width), static_cast<float>(height)};
    if (desc) desc->size = text;
    if (desc2) desc2->size = text;
}

void TooltipPanel::Hide(bool instant) {
    UIPanel::Hide(instant);
    // The texts stay, so the box does not go blank while it fades.
    target = nullptr;
}

Selectable* TooltipPanel::GetTarget() const {
    return target;
}

void TooltipPanel::RefreshTooltip() {
    // Comes before the target check so that a fading box still follows the pointer.
    rect->position = PointerOnCanvas();
    if (!target) return;
    if (!target->IsHovered() || PlayerControlsMouse::Get()->IsMovingMouse(kJustMovedSeconds)) {
        Hide();
    }
}

// The box opens down and to the right, unless the pointer is in the last quarter on that side.
void TooltipPanel::UpdateAnchoring() {
    if (!box) return;
    const engine::Vec2 pointer = PointerOnCanvas();
    const engine::Vec2 quarter = TheUI::Get()->GetCanvasSize() / 4;
    // On a canvas of 1920 by 1080 the quarters are 480 and 270. A pointer at (500, -300) gives the
    // pivot (1, 0), so the box opens up and to the left.
    box->pivot = {pointer.x >= quarter.x ? 1.f : 0.f, pointer.y >= -quarter.y ? 1.f : 0.f};
    box->position = {};
}

}  // namespace Thistlewake
