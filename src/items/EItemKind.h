#pragma once

#include <string_view>

namespace kr {

// The kinds of item, as the race report counts them.
enum class EItemKind { Speed, Freeze, Rocket };

inline std::string_view ToString(EItemKind kind) {
    switch (kind) {
    case EItemKind::Speed:
        return "speed";
    case EItemKind::Freeze:
        return "freeze";
    case EItemKind::Rocket:
        return "rocket";
    }
    return "unknown";
}

} // namespace kr
