#pragma once

#include <string_view>

#include "engine/assets/enum_info.h"

namespace engine {

/// A key by its place on a US keyboard, so that W, A, S and D lie together in every layout.
enum class Key {
    // clang-format off
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space, Return, Escape, Backspace, Delete, Tab, Home, End,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Count
    // clang-format on
};
ENGINE_ENUM(Key, None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
            Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, F1, F2,
            F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Space, Return, Escape, Backspace, Delete,
            Tab, Home, End, LeftArrow, RightArrow, UpArrow, DownArrow, LeftShift, RightShift,
            LeftControl, RightControl, LeftAlt, RightAlt)

/// The key called "a", "7", "f5", "space", "left" or "left shift"; `Key::None` for any other name.
Key KeyFromName(std::string_view name);

}  // namespace engine
