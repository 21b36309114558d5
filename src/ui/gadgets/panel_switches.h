#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {
class Button;
}

// Ways for a designer to switch plain objects of a screen on and off, without a fade.
namespace Thistlewake {

/// Keeps an object off for the first moments.
class DelayedShow : public engine::Component {
public:
    engine::Ref<engine::SceneObject> buttonToShow;
    float delayTime = 2;  ///< Seconds.

    void Describe(engine::Fields& fields) override;

private:
    void OnBegin() override;
};

/// Shows an object, found anywhere in the scene by its name, for a while.
class VisibilityToggle : public engine::Component {
public:
    std::string objectNameToToggle = "NameOfTheObject";
    float displayDuration = 5;  ///< Seconds.

    void Describe(engine::Fields& fields) override;

    void ToggleVisibility();
    void HideObject();

private:
    void OnBegin() override;

    engine::Ref<engine::SceneObject> objectToToggle;
};

/// A button that enlarges a panel, and shrinks it again.
class BigSmallPanel : public engine::Component {
public:
    engine::Ref<engine::SceneObject> panelToResize;
    engine::Ref<engine::Button> resizeButton;
    engine::Vec3 enlargedScale = {1.5f, 1.5f, 1.5f};

    void Describe(engine::Fields& fields) override;

    void TogglePanelSize();

private:
    void OnBegin() override;

    engine::Vec3 originalScale = engine::Vec3::One();
    bool isPanelEnlarged = false;
};

/// A button that opens and closes a panel, which starts closed.
class ShowHidePanel : public engine::Component {
public:
    engine::Ref<engine::SceneObject> panelToToggle;
    engine::Ref<engine::Button> toggleButton;

    void Describe(engine::Fields& fields) override;

    void TogglePanel();

private:
    void OnBegin() override;

    bool isPanelVisible = false;
};

/// A button that only opens a panel, which starts closed.
class ShowPanel : public engine::Component {
public:
    engine::Ref<engine::SceneObject> panelToShow;
    engine::Ref<engine::Button> showButton;

    void Describe(engine::Fields& fields) override;

    void ShowPanelMethod();

private:
    void OnBegin() override;
};

/// Has the button beside it flip a panel, however that starts.
class ShopOpenUi : public engine::Component {
public:
    engine::Ref<engine::SceneObject> panel;

    void Describe(engine::Fields& fields) override;

    void TaskOnClick();

private:
    void OnBegin() override;
};

class MapPopupController : public engine::Component {
public:
    engine::Ref<engine::SceneObject> mapPanel;

    void Describe(engine::Fields& fields) override;

    void ShowMap();
    void HideMap();
};

}  // namespace Thistlewake
