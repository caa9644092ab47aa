/*
 * Lists the kinds that select a slowing pad's effect and sound.
 */
#pragma once

namespace kr {

enum class RacingUtilitySlowType { Puddle = 0, Crate = 1, Barrier = 2, Barrel = 3, Cone = 4 };

} // namespace kr
