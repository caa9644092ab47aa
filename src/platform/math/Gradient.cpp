/*
 * Evaluates a colour track and an alpha track at the same time and joins the results. setKeys,
 * which the constructor also goes through, brings both lists into the state bracket needs: finite
 * times, clamped to [0, 1], in ascending order. evaluate clamps its own time likewise, then has
 * bracket pick two keys and a blend factor from each list that has keys.
 */
#include "platform/math/Gradient.h"

#include <algorithm>
#include <cmath>

namespace kr {
namespace {

template <typename Key> void prepare(std::vector<Key>& keys) {
    keys.erase(std::remove_if(keys.begin(), keys.end(), [](const Key& k) { return !std::isfinite(k.time); }),
               keys.end());
    // Clamp before sorting: keys at 1.5 and 1.2 both become 1 and so keep the order they were
    // given in.
    for (Key& k : keys) {
        k.time = mathf::clamp01(k.time);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// The two keys around `time` and the blend factor between them; both indices are equal at the ends.
struct Bracket {
    size_t left = 0;
    size_t right = 0;
    float factor = 0.0f;
};

template <typename Key> Bracket bracket(const std::vector<Key>& keys, float time, GradientMode mode) {
    // Finds the first key at or after `time`. Where several keys share a time, evaluating exactly
    // there gives the first of them, and the later ones take effect just after it.
    const auto after =
        std::lower_bound(keys.begin(), keys.end(), time, [](const Key& k, float t) { return k.time < t; });
    if (after == keys.begin()) {
        return {};
    }
    if (after == keys.end()) {
        return {keys.size() - 1, keys.size() - 1, 0.0f};
    }
    const size_t right = static_cast<size_t>(after - keys.begin());
    if (mode == GradientMode::Fixed) {
        return {right, right, 0.0f};
    }
    const Key& a = keys[right - 1];
    const Key& b = keys[right];
    const float span = b.time - a.time;
    // Keys at 0.2 and 0.6 with time 0.3 give a factor of 0.25.
    return {right - 1, right, span > 0.0f ? (time - a.time) / span : 1.0f};
}

} // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode mode)
    : mode_(mode) {
    setKeys(std::move(colorKeys), std::move(alphaKeys));
}

Gradient Gradient::twoColors(const Color& from, const Color& to) {
    return Gradient{{{0.0f, from}, {1.0f, to}}, {{0.0f, 1.0f}, {1.0f, 1.0f}}};
}

Gradient Gradient::withAlpha(std::vector<GradientColorKey> keys) {
    std::vector<GradientAlphaKey> alphas;
    alphas.reserve(keys.size());
    // The alphas must be copied out before `keys` is moved below. Both lists carry the same times
    // and are filtered, clamped and sorted alike, so their keys stay paired.
    for (const GradientColorKey& key : keys) {
        alphas.push_back({key.time, key.color.a});
    }
    return Gradient{std::move(keys), std::move(alphas)};
}

void Gradient::setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    prepare(colorKeys);
    prepare(alphaKeys);
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::evaluate(float time) const {
    // clamp01 lets NaN through, so it is replaced first; infinite times clamp to 0 or 1.
    const float t = std::isnan(time) ? 0.0f : mathf::clamp01(time);
    Color rgb = Color::white();
    if (!colorKeys_.empty()) {
        const Bracket c = bracket(colorKeys_, t, mode_);
        rgb = Color::lerp(colorKeys_[c.left].color, colorKeys_[c.right].color, c.factor);
    }
    float alpha = 1.0f;
    if (!alphaKeys_.empty()) {
        const Bracket a = bracket(alphaKeys_, t, mode_);
        alpha = mathf::lerp(alphaKeys_[a.left].alpha, alphaKeys_[a.right].alpha, a.factor);
    }
    return rgb.withAlpha(alpha);
}

} // namespace kr
