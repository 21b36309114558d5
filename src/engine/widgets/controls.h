#pragma once

#include "engine/widgets/pointer.h"

namespace engine {

/// Something to operate. It and all below it are drawn pressed, lit or greyed as befits its state.
class Control : public Component, public PointerHandler {
public:
    bool interactable = true;

    void Describe(Fields& fields) override;

    /// Also asks the groups above it.
    bool IsInteractable() const;

protected:
    /// Whether the event is one to act on.
    bool Accepts(const PointerEvent& event) const {
        return event.button == MouseButton::Left && IsInteractable();
    }
};

class Button : public Control {
public:
    Call click;
    Event<> onClick;

    void Describe(Fields& fields) override;

    /// Does nothing unless the button is running and interactable.
    void Click();

private:
    void OnPointerClick(const PointerEvent& event) override;
};

class Toggle : public Control {
public:
    /// Each is switched on only in that state; either may be none.
    Ref<SceneObject> when_on, when_off;
    Call change;
    Event<bool> onChange;

    void Describe(Fields& fields) override;

    bool IsOn() const { return is_on; }
    /// Raises the events when the value changes, as a click does.
    void SetOn(bool on);

private:
    void OnCreate() override { ShowState(); }
    void OnPointerClick(const PointerEvent& event) override;
    void ShowState();

    bool is_on = false;
};

}  // namespace engine
