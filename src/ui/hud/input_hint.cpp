/*
 * Compares the pointer kind with `for_touch` every frame; hiding by opacity leaves the object
 * active, so a later switch is still noticed.
 */
#include "ui/hud/input_hint.h"

#include "engine/input/input.h"
#include "engine/widgets/widget.h"

namespace Thistlewake {

REGISTER_TYPE(InputHint);

void InputHint::Describe(engine::Fields& fields) {
    fields("for_touch", for_touch);
}

void InputHint::OnFrame() {
    const bool touches = !engine::Input::Get().IsPointerMouse();
    Require<engine::CanvasGroup>().alpha = touches == for_touch ? 1 : 0;
}

}  // namespace Thistlewake
