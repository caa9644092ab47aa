#pragma once

#include <cstdint>

namespace kr {

// What an opponent's waypoint is about: a line around a slowing obstacle, a boost pad, a wind fan
// (driven through, or around when the dice say no) or an item box.
enum class AIWaypointType : int32_t { Slow = 0, Boost = 1, Fan = 2, Item = 3 };

} // namespace kr
