#include "engine/graphics/palette.h"

#include <charconv>

#include "engine/graphics/bitmap.h"

namespace engine {

REGISTER_TYPE(Palette);

std::optional<Color> Palette::Find(std::string_view name) const {
    if (const Color* color = colors.Find(name)) return *color;
    if (name.size() != 7 || name.front() != '#') return std::nullopt;

    unsigned rgb = 0;
    const char* const end = name.data() + name.size();
    if (std::from_chars(name.data() + 1, end, rgb, 16).ptr != end) return std::nullopt;
    const auto byte = [&](int shift) { return static_cast<std::uint8_t>(rgb >> shift); };
    return Rgba8{byte(16), byte(8), byte(0), 255}.ToColor();
}

}  // namespace engine
