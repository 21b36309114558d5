#pragma once

#include "engine/scene/component.h"

namespace engine {
class Text;
}  // namespace engine

namespace Thistlewake {

/// Writes the frame time in the top left corner of the screen. It can sit on any object.
class FrameRate : public engine::Component {
private:
    void OnBegin() override;
    void OnFrame() override;

    engine::Ref<engine::Text> label;
    float average_delta = 0;
};

}  // namespace Thistlewake
