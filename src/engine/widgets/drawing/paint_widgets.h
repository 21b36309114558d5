#pragma once

#include "engine/widgets/drawing/painter.h"

namespace engine {

/// Replaces the mesh with everything that the canvases show now, and bakes what the atlas lacks.
void PaintWidgets(Atlas& atlas, WidgetMesh& mesh);

}  // namespace engine
