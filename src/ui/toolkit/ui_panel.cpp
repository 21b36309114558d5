/*
 * Fades a panel by moving its alpha a little each frame towards the state that Show or Hide has
 * set. The events are raised at once, before the fade has run.
 */
#include "ui/toolkit/ui_panel.h"

#include "engine/widgets/widget.h"

namespace Thistlewake {
namespace {

constexpr float kSlowestFade = 0.01f;
constexpr float kTransparent = 0.01f;
constexpr float kOpaque = 0.99f;

}  // namespace

REGISTER_TYPE(UIPanel);

void UIPanel::Describe(engine::Fields& fields) {
    fields("display_speed", display_speed);
    fields.Operation("Show", [this] { Show(); });
    fields.Operation("Hide", [this] { Hide(); });
    fields.Operation("Toggle", [this] { Toggle(); });
}

void UIPanel::OnCreate() {
    canvas_group = Require<engine::CanvasGroup>();
    canvas_group->alpha = 0;
    visible = false;
}

void UIPanel::OnFrame() {
    // At a speed of 4 a full fade takes a quarter of a second.
    const float rate = visible ? display_speed : -display_speed;
    canvas_group->alpha = engine::Clamp01(canvas_group->alpha + rate * engine::FrameTime());
    // An instant hide also ends here: Hide sets alpha to 0, and the next frame switches the object
    // off.
    if (!visible && canvas_group->alpha < kTransparent) AfterHide();
}

void UIPanel::Toggle(bool instant) {
    visible ? Hide(instant) : Show(instant);
}

void UIPanel::Show(bool instant) {
    visible = true;
    // AfterHide may have switched the object off, so it must come back on.
    Object().SetActive(true);
    if (instant || display_speed < kSlowestFade) canvas_group->alpha = 1;
    onShow.Raise();
}

void UIPanel::Hide(bool instant) {
    visible = false;
    if (instant || display_speed < kSlowestFade) canvas_group->alpha = 0;
    onHide.Raise();
}

void UIPanel::AfterHide() {
    Object().SetActive(false);
}

void UIPanel::SetVisible(bool visi) {
    if (visi != visible) visi ? Show() : Hide();
}

bool UIPanel::IsFullyVisible() const {
    return visible && GetAlpha() > kOpaque;
}

float UIPanel::GetAlpha() const {
    return canvas_group->alpha;
}

}  // namespace Thistlewake
