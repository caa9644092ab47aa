#pragma once

namespace kr {

enum class RotateMode {
    Shortest, // the smallest turn that reaches the target orientation
    FullTurn, // each Euler angle runs through its whole numeric difference (+1080 yaw: three turns)
};

} // namespace kr
