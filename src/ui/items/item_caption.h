#pragma once

#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace Thistlewake {

/// Names the item that is selected or under the mouse, and says what can be done with it.
class ItemCaption : public engine::Component {
public:
    engine::Ref<engine::Text> title;
    // At most one of these is switched on.
    engine::Ref<engine::SceneObject> touch_hint, mouse_hint, hover_hint;

    void Describe(engine::Fields& fields) override;

private:
    void OnFrame() override;
};

}  // namespace Thistlewake
