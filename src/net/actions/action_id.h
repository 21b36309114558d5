#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "net/network_ids.h"

namespace Tarnwire {

/// The key of a remote action: a 16-bit number, a value of any enumeration, or a text.
struct ActionId {
    uint16_t value;

    ActionId(uint16_t id) : value(id) {}
    ActionId(const std::string& text) : value(NetworkTool::Hash16(text)) {}
    template <size_t Size>
    ActionId(const char (&text)[Size]) : value(NetworkTool::Hash16(text)) {}
    template <class Enum>
        requires std::is_enum_v<Enum>
    ActionId(Enum id) : value(static_cast<uint16_t>(id)) {
        if (!std::in_range<uint16_t>(static_cast<std::underlying_type_t<Enum>>(id))) {
            throw std::overflow_error("an action id must fit in 16 bits");
        }
    }
};

}  // namespace Tarnwire
