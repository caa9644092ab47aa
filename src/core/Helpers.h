#pragma once

#include "platform/core/Assert.h"
#include "platform/core/Random.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/scene/FrameTask.h"

#include <array>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace kr {

class Component;

// Small stateless helpers that components all over the game use.
namespace helpers {

namespace detail {

template <typename T> struct IsStdFunction : std::false_type {};
template <typename R, typename... Args> struct IsStdFunction<std::function<R(Args...)>> : std::true_type {};

// The callback is a parameter, so it lives in the task's frame (frames are reused: a delayed call
// allocates nothing, whatever it captures); building it inside the co_await expression trips the
// g++ 12 double free.
template <typename Callback> FrameTask waitAndDo(Callback callback, float delaySeconds) {
    co_await seconds(delaySeconds);
    if constexpr (IsStdFunction<Callback>::value) { // an empty one calls nothing
        if (!static_cast<bool>(callback)) {
            co_return;
        }
    }
    callback();
}

} // namespace detail

// Calls `callback` once after `delaySeconds` of scaled game time (a time scale of 0 holds it). The
// wait runs on the owner's own tasks, so destroying or deactivating the owner first cancels the
// call: a screen that is gone never hears back. A delay of 0 calls back on the next frame, never
// from inside this call.
template <typename Owner, typename Callback = std::function<void()>>
void SuperInvoke(Owner& owner, Callback callback, float delaySeconds) {
    owner.startTask(detail::waitAndDo(std::move(callback), delaySeconds));
}

inline Vec3 SetX(Vec3 v, float x) {
    return {x, v.y, v.z};
}
inline Vec3 SetY(Vec3 v, float y) {
    return {v.x, y, v.z};
}
inline Vec3 SetZ(Vec3 v, float z) {
    return {v.x, v.y, z};
}
inline Vec2 ToV2XZ(Vec3 v) {
    return {v.x, v.z};
}

// A uniformly chosen element, drawn from the game's one generator. Callers never pass an empty
// container; one that does is a programming error and stops with a message.
template <typename T> const T& Random(const std::vector<T>& list) {
    KR_ASSERT(!list.empty(), "random pick from an empty list");
    return list[static_cast<size_t>(kr::Random::global().range(0, static_cast<int>(list.size())))];
}

template <typename T, size_t N> const T& Random(const std::array<T, N>& array) {
    static_assert(N > 0, "random pick from an empty array");
    return array[static_cast<size_t>(kr::Random::global().range(0, static_cast<int>(N)))];
}

} // namespace helpers
} // namespace kr
