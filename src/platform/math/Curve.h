#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace kr {

// One keyframe of a Curve. Tangents are slopes (value per unit of time), so a key's tangents do not
// change when the keys around it move. An infinite tangent makes the segment a step that holds the
// left key's value.
struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;  // slope arriving at this key
    float outTangent = 0.0f; // slope leaving this key

    constexpr bool operator==(const CurveKey&) const = default;
};

// What a curve does outside its first and last key.
enum class CurveWrap {
    Clamp,    // holds the end key's value
    Loop,     // repeats the keyed span
    PingPong, // plays the keyed span forward, then backward
};

// A keyed float curve evaluated as cubic Hermite segments between consecutive keys. Authored tuning
// (boost profiles, scale bops, cost curves) is stored this way. No keys evaluates to 0; one key is a
// constant. Keys with a non-finite time or value are ignored: they cannot be ordered or evaluated.
class Curve {
public:
    Curve() = default;
    Curve(std::initializer_list<CurveKey> keys);
    explicit Curve(std::vector<CurveKey> keys);

    // A straight line through (t0, v0) and (t1, v1); clamped outside.
    static Curve linear(float t0, float v0, float t1, float v1);
    static Curve constant(float value);
    // Flat at both ends (zero tangents), an S between them.
    static Curve easeInOut(float t0, float v0, float t1, float v1);

    float evaluate(float time) const;
    float operator()(float time) const { return evaluate(time); }

    // Inserts a key in time order and returns its index. A key at an existing time goes after it,
    // which makes a jump at that time. An unusable key is not added and keys().size() is returned.
    size_t addKey(const CurveKey& key);
    size_t addKey(float time, float value) { return addKey({time, value, 0.0f, 0.0f}); }
    void setKeys(std::vector<CurveKey> keys);
    const std::vector<CurveKey>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

    CurveWrap preWrap() const { return preWrap_; }
    CurveWrap postWrap() const { return postWrap_; }
    void setPreWrap(CurveWrap wrap) { preWrap_ = wrap; }
    void setPostWrap(CurveWrap wrap) { postWrap_ = wrap; }
    void setWrap(CurveWrap pre, CurveWrap post) {
        preWrap_ = pre;
        postWrap_ = post;
    }

    float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

private:
    float evaluateInside(float time) const;

    std::vector<CurveKey> keys_;
    CurveWrap preWrap_ = CurveWrap::Clamp;
    CurveWrap postWrap_ = CurveWrap::Clamp;
};

} // namespace kr
