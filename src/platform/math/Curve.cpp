/*
 * Keeps keys sorted by time and evaluates them as cubic segments. Both ways in, setKeys and
 * addKey, drop keys with a non-finite time or value and keep the order, because the binary
 * searches and the use of the front and back keys as the range rely on it. evaluate holds an end
 * value or maps an outside time back into the range, and evaluateInside then blends the two keys
 * around that time.
 */
#include "platform/math/Curve.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace kr {
namespace {

bool usable(const CurveKey& key) {
    return std::isfinite(key.time) && std::isfinite(key.value);
}

} // namespace

Curve::Curve(std::initializer_list<CurveKey> keys) : Curve(std::vector<CurveKey>(keys)) {}

Curve::Curve(std::vector<CurveKey> keys) {
    setKeys(std::move(keys));
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    // Tangents equal to the slope between the keys make the cubic a straight line: (0, 0) to (2,
    // 10) gives slope 5. Equal times would divide by zero, so they use slope 0 and form a jump.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

Curve Curve::constant(float value) {
    return Curve{{0.0f, value, 0.0f, 0.0f}, {1.0f, value, 0.0f, 0.0f}};
}

Curve Curve::easeInOut(float t0, float v0, float t1, float v1) {
    return Curve{{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}};
}

void Curve::setKeys(std::vector<CurveKey> keys) {
    keys.erase(std::remove_if(keys.begin(), keys.end(), [](const CurveKey& k) { return !usable(k); }),
               keys.end());
    // Stable, so keys authored at the same time keep their order (a deliberate jump).
    std::stable_sort(keys.begin(), keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

size_t Curve::addKey(const CurveKey& key) {
    if (!usable(key)) {
        return keys_.size();
    }
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                     [](float t, const CurveKey& k) { return t < k.time; });
    // Taken before the insert, which can invalidate `at`.
    const size_t index = static_cast<size_t>(at - keys_.begin());
    keys_.insert(at, key);
    return index;
}

float Curve::evaluate(float time) const {
    if (keys_.empty()) {
        return 0.0f;
    }
    const CurveKey& first = keys_.front();
    const CurveKey& last = keys_.back();
    // NaN fails both range comparisons and would otherwise end up as the last key's value.
    if (std::isnan(time)) {
        return first.value;
    }
    if (time >= first.time && time <= last.time) {
        return evaluateInside(time);
    }
    const bool before = time < first.time;
    const CurveWrap wrap = before ? preWrap_ : postWrap_;
    const float span = last.time - first.time;
    // An infinite time or a zero-length span has nothing to repeat: hold the end instead.
    if (wrap == CurveWrap::Clamp || span <= 0.0f || !std::isfinite(time)) {
        return before ? first.value : last.value;
    }
    const float offset = time - first.time;
    // With keys from 1 to 3, time 3.5 has offset 2.5: Loop gives 0.5 and evaluates at 1.5,
    // PingPong gives 1.5 and evaluates at 2.5.
    const float wrapped =
        wrap == CurveWrap::Loop ? mathf::repeat(offset, span) : mathf::pingPong(offset, span);
    return evaluateInside(first.time + wrapped);
}

float Curve::evaluateInside(float time) const {
    // The segment whose left key is the last key at or before `time`.
    const auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                        [](float t, const CurveKey& k) { return t < k.time; });
    if (right == keys_.begin()) {
        return keys_.front().value;
    }
    if (right == keys_.end()) {
        return keys_.back().value;
    }
    const CurveKey& a = *(right - 1);
    const CurveKey& b = *right;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) {
        return a.value; // stepped segment
    }
    // Never zero, even with keys at equal times: upper_bound guarantees a.time <= time < b.time.
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite weights for s in [0, 1]. Tangents are per unit of time, hence the factor dt below.
    // Halfway, the weights are 0.5, 0.125, 0.5 and -0.125.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

} // namespace kr
