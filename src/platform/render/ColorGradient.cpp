/*
 * Keeps colour keys ordered by time so that evaluation can find the two neighbours by binary
 * search and blend them.
 */
#include "platform/render/ColorGradient.h"

#include <algorithm>

namespace kr {

ColorGradient::ColorGradient(std::initializer_list<Key> keys) {
    for (const Key& key : keys) {
        addKey(key.time, key.color);
    }
}

void ColorGradient::addKey(float time, Color color) {
    // Finds the first key later than the new one, so keys with equal times stay in the order they
    // were added.
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const Key& key) { return t < key.time; });
    keys_.insert(at, Key{time, color});
}

Color ColorGradient::evaluate(float time) const {
    if (keys_.empty()) {
        return Color::white();
    }
    if (time <= keys_.front().time) {
        return keys_.front().color;
    }
    if (time >= keys_.back().time) {
        return keys_.back().color;
    }
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const Key& key) { return t < key.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    // For keys at 0 and 0.5, time 0.2 blends by 0.4.
    const float span = b.time - a.time;
    return span > 0.0f ? Color::lerp(a.color, b.color, (time - a.time) / span) : b.color;
}

} // namespace kr
