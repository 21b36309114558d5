#pragma once

#include "engine/scene/component.h"

namespace Thistlewake {

/// Carries a dragged item's icon across the panels, which hide the one in the world. It uses the
/// `Image` beside it.
class DraggedIcon : public engine::Component {
private:
    void OnFrame() override;
};

}  // namespace Thistlewake
