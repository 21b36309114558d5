/*
 * Turns clicks into calls and events for buttons and toggles, provided that the control and the
 * groups above it permit it.
 */
#include "engine/widgets/controls.h"

#include "engine/widgets/widget.h"

namespace engine {

REGISTER_TYPE(Button);
REGISTER_TYPE(Toggle);

void Control::Describe(Fields& fields) {
    fields("interactable", interactable);
}

bool Control::IsInteractable() const {
    // The search starts at the control's own object. One enabled group that is switched off is
    // enough to refuse; disabled groups do not count.
    for (const SceneObject* object = &Object(); object; object = object->Parent()) {
        const auto* group = object->Find<CanvasGroup>();
        if (group && group->IsEnabled() && !group->interactable) return false;
    }
    return interactable;
}

void Button::Describe(Fields& fields) {
    Control::Describe(fields);
    fields("click", click);
}

void Button::Click() {
    if (!IsRunning() || !IsInteractable()) return;
    click();
    onClick.Raise();
}

void Button::OnPointerClick(const PointerEvent& event) {
    if (Accepts(event)) Click();
}

void Toggle::Describe(Fields& fields) {
    Control::Describe(fields);
    fields("is_on", is_on);
    fields("when_on", when_on);
    fields("when_off", when_off);
    fields("change", change);
}

void Toggle::SetOn(bool on) {
    if (is_on == on) return;
    // State and visible objects change before anyone is told, so listeners find the new value. One
    // that sets the same value again stops at the check above.
    is_on = on;
    ShowState();
    change();
    onChange.Raise(on);
}

void Toggle::OnPointerClick(const PointerEvent& event) {
    if (Accepts(event)) SetOn(!is_on);
}

void Toggle::ShowState() {
    if (when_on) when_on->SetActive(is_on);
    if (when_off) when_off->SetActive(!is_on);
}

}  // namespace engine
