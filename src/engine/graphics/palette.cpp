/*
 * Looks a colour up by name first, then tries seven-character names as hex.
 */
#include "engine/graphics/palette.h"

namespace engine {

REGISTER_TYPE(Palette);

std::optional<Color> Palette::Find(std::string_view name) const {
    if (const Color* color = colors.Find(name)) return *color;
    if (name.size() != 7) return std::nullopt;
    return Color::FromHex(name);
}

}  // namespace engine
