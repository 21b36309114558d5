/*
 * Feeds the one tooltip panel from checks made in every frame. A world object waits until it is
 * hovered and the mouse rests, then sets the panel once, with itself as the target. A widget
 * counts its hover time and, past the delay, sets the panel again in each frame without a target,
 * which is what keeps such a tooltip open. Both end in SetTooltip, which fills the panel and then
 * sizes it.
 */
#include "ui/tooltips/tooltip_target.h"

#include "core/the_game.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/widget.h"
#include "player/controls/player_controls_mouse.h"
#include "ui/items/item_slot.h"
#include "ui/tooltips/tooltip_panel.h"
#include "world/objects/craftable.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

constexpr float kRestSeconds = 0.25f;

}  // namespace

REGISTER_TYPE(TooltipTarget);
REGISTER_TYPE(TooltipTargetUI);

void TooltipSource::Describe(engine::Fields& fields) {
    fields("type", type);
    fields("title", title);
    fields("icon", icon);
    fields("text_size", text_size);
    fields("width", width);
    fields("height", height);
}

// Also tests that the panel exists, so the code after this check may use TooltipPanel::Get()
// directly.
bool TooltipSource::AreTooltipsOn() {
    return !TheGame::IsMobile() && TooltipPanel::Get();
}

void TooltipSource::SetTooltip(Selectable* target, const std::string& heading,
                               const std::string& text, const engine::Sprite* picture) const {
    TooltipPanel* panel = TooltipPanel::Get();
    if (!panel) return;
    panel->Set(target, heading, text, picture);
    panel->SetSize(width, height, text_size);
}

void TooltipSource::SetTooltip(Selectable* target, const CraftData* data) const {
    // Null data leaves both the words and the size of the panel as they were.
    if (data) SetTooltip(target, data->title, data->desc, data->icon);
}

// In the world

void TooltipTarget::Describe(engine::Fields& fields) {
    TooltipSource::Describe(fields);
    fields("text", text);
}

void TooltipTarget::OnCreate() {
    select = Find<Selectable>();
    craftable = Find<Craftable>();
}

void TooltipTarget::OnFrame() {
    if (!select || !select->IsHovered() || !AreTooltipsOn()) return;
    if (PlayerControlsMouse::Get()->IsMovingMouse(kRestSeconds)) return;
    // The panel already tells of this object and keeps it, so it isn't filled again.
    if (TooltipPanel::Get()->GetTarget() == select.Get()) return;

    // Automatic without a craftable falls back to the title, text and icon set here.
    if (type == TooltipTargetType::Automatic && craftable) {
        SetTooltip(select, craftable->GetData());
    } else {
        SetTooltip(select, title, text, icon);
    }
}

// In the interface

void TooltipTargetUI::Describe(engine::Fields& fields) {
    TooltipSource::Describe(fields);
    fields("desc", desc);
    fields("delay", delay);
}

void TooltipTargetUI::OnCreate() {
    slot = Find<ItemSlot>();
}

void TooltipTargetUI::SetHover(bool on) {
    hover = on;
    // Entering, leaving and deactivation all restart the count.
    timer = 0;
}

void TooltipTargetUI::OnFrame() {
    if (!hover || !AreTooltipsOn()) return;
    timer += engine::FrameTime();
    // With a delay of 0.5 and frames of 0.2 s the timer reads 0.2, 0.4, 0.6, so the third frame
    // shows the tooltip.
    if (timer <= delay) return;

    if (type == TooltipTargetType::Custom) {
        SetTooltip(title, desc, icon);
    } else if (slot) {
        SetTooltip(slot->GetCraftable());
    }
}

engine::Canvas* TooltipTargetUI::GetCanvas() const {
    return Object().FindInParents<engine::Canvas>();
}

engine::Widget* TooltipTargetUI::GetRect() const {
    const engine::Canvas* canvas = GetCanvas();
    return canvas ? canvas->Find<engine::Widget>() : nullptr;
}

}  // namespace Thistlewake
