#pragma once

#include "engine/scene/component.h"

namespace engine {
class CanvasGroup;
class Widget;
}  // namespace engine

namespace Thistlewake {

/// Draws the virtual joystick wherever a thumb is steering.
class JoystickMobile : public engine::Component {
public:
    engine::Ref<engine::Widget> pin;

    void Describe(engine::Fields& fields) override;

private:
    void OnCreate() override;
    void OnFrame() override;

    engine::Ref<engine::CanvasGroup> canvas;
    engine::Ref<engine::Widget> rect;
};

}  // namespace Thistlewake
