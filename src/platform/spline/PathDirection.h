#pragma once

namespace kr {

// Which way travel() moves along a path.
enum class PathDirection { Forward, Backward };

} // namespace kr
