#include "core/Helpers.h"

#include "platform/scene/Component.h"
#include "platform/scene/FrameTask.h"

#include <utility>

namespace kr::helpers {
namespace {

// The callback comes in as a parameter (it lives in the coroutine frame); building it inside the
// co_await expression trips the g++ 12 double free.
FrameTask WaitAndDo(std::function<void()> callback, float delaySeconds) {
    co_await seconds(delaySeconds);
    if (callback) {
        callback();
    }
}

} // namespace

void SuperInvoke(Component& owner, std::function<void()> callback, float delaySeconds) {
    owner.startTask(WaitAndDo(std::move(callback), delaySeconds));
}

} // namespace kr::helpers
