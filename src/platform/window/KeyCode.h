#pragma once

#include <cstdint>

namespace kr {

// Keys by their layout meaning. Values are SDL's key codes: lowercase ASCII for printable keys,
// so KeyCode{'x'} names the X key without a table.
using KeyCode = int32_t;

namespace keys {
inline constexpr KeyCode Escape = 27;
inline constexpr KeyCode Return = 13;
inline constexpr KeyCode Space = ' ';
inline constexpr KeyCode B = 'b';
inline constexpr KeyCode G = 'g';
inline constexpr KeyCode Left = (1 << 30) | 80;
inline constexpr KeyCode Right = (1 << 30) | 79;
inline constexpr KeyCode Up = (1 << 30) | 82;
inline constexpr KeyCode Down = (1 << 30) | 81;
inline constexpr KeyCode F1 = (1 << 30) | 58;
} // namespace keys

} // namespace kr
