#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"

namespace engine {

/// The named colours that all models share: the asset "palette".
class Palette : public Asset {
public:
    OrderedMap<std::string, Color> colors;

    void Describe(Fields& fields) override { fields("colors", colors); }

    /// The colour of that name, or the one written "#rrggbb".
    std::optional<Color> Find(std::string_view name) const;

    static const Palette& Get() { return Load<Palette>("palette"); }
};

}  // namespace engine
