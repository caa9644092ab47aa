#pragma once

namespace kr {

// The feedback kinds a phone offers, lightest first.
enum class HapticPulse { Selection, Light, Medium, Heavy };

} // namespace kr
