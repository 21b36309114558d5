#pragma once

#include <vector>

#include "engine/graphics/model.h"

namespace engine {

/// Unfolds a model's copies, inclusions and colour names into pieces that list their shapes.
/// Throws `std::invalid_argument` with the reason for a model that makes no sense.
std::vector<ModelPiece> LayOutModel(const Model& model);

}  // namespace engine
