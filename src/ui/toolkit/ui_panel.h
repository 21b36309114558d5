#pragma once

#include "engine/scene/component.h"

namespace engine {
class CanvasGroup;
}

namespace Thistlewake {

/// A part of the interface that fades in and out through the `CanvasGroup` of its object, and
/// switches that object off once it has faded out. It starts hidden.
///
/// The fade is only for the eye: `IsVisible` changes at once.
class UIPanel : public engine::Component {
public:
    float display_speed = 4;  ///< Alpha per second; 0 does not fade.
    engine::Event<> onShow;
    engine::Event<> onHide;

    /// Offers buttons the operations "Show", "Hide" and "Toggle".
    void Describe(engine::Fields& fields) override;

    virtual void Toggle(bool instant = false);
    virtual void Show(bool instant = false);
    virtual void Hide(bool instant = false);
    virtual void AfterHide();
    /// Shows or hides with a fade, unless it is so already.
    void SetVisible(bool visi);

    bool IsVisible() const { return visible; }
    bool IsFullyVisible() const;
    bool IsFullyHidden() const { return !visible && !Object().IsActiveSelf(); }
    float GetAlpha() const;

protected:
    void OnCreate() override;
    void OnBegin() override {}
    void OnFrame() override;

    engine::Ref<engine::CanvasGroup> canvas_group;

private:
    bool visible = false;
};

}  // namespace Thistlewake
