#include "presentation/CoinPickup.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/math/Vec2.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiCanvasHost.h"
#include "platform/ui/UiRect.h"

namespace kr {

void CoinPickup::onBegin() {
    if (rect == nullptr) {
        rect = UiCanvasHost::rectNamed(scene(), object().name());
    }
    if (bindRects()) {
        startTask(GoToDestination(false));
    }
}

void CoinPickup::Relaunch() {
    // Started now, its first step waits for the next frame: the frame a new coin would begin in.
    if (bindRects()) {
        startTask(GoToDestination(true));
    }
}

bool CoinPickup::bindRects() {
    own_ = Ref<UiRect>(rect);
    goal_ = Ref<UiRect>(target);
    if (rect == nullptr || target == nullptr) {
        Log::error("coin \"" + object().name() + "\" has no " + (rect == nullptr ? "rect" : "target") +
                   " to fly with; removed");
        landed = nullptr;
        vanish();
        return false;
    }
    return true;
}

void CoinPickup::vanish() {
    if (own_.get() != nullptr && landed && landed(*this)) {
        own_.get()->active = false;
        own_.reset();
        goal_.reset();
        object().setActive(false);
        return;
    }
    if (UiRect* own = own_.get()) {
        own->destroy();
    }
    own_.reset();
    rect = nullptr;
    object().destroy();
}

FrameTask CoinPickup::GoToDestination(bool waitAFrame) {
    if (waitAFrame) {
        co_await nextFrame();
    }
    // The scatter is only for the eye, so it draws from a generator of its own: the race a seed
    // gives must not depend on how many coins the HUD happened to fly.
    static Random random;
    const float wait = random.range(0.0f, delay > 0.0f ? delay : 0.0f);
    if (wait > 0.0f) {
        co_await seconds(wait);
    }
    if (own_.get() == nullptr) {
        vanish();
        co_return;
    }
    // verticalOffset moves the start point in depth only, which the flat canvas does not show.
    Vec2 start = rect->screenPosition();
    const float radius = spread * rect->canvas().windowSize().x * 0.5f;
    const Vec2 spreadPoint = start + random.insideUnitCircle() * radius;
    const Vec2 startScale = rect->localScale;
    float spreadSeconds = 0.0f;
    if (scale.keys().size() >= 3) {
        spreadSeconds = scale.keys()[2].time * duration;
    } else {
        Log::error("coin \"" + object().name() + "\": its scale curve needs three keys to time the spread");
    }

    float t = 0.0f;
    while (t < duration) {
        UiRect* own = own_.get();
        const UiRect* goal = goal_.get();
        if (own == nullptr || goal == nullptr) {
            break;
        }
        if (t < spreadSeconds) {
            start = start + (spreadPoint - start) * spreadVelocity(t / spreadSeconds);
        }
        t += time().frameSeconds();
        own->setScreenPosition(start + (goal->screenPosition() - start) * velocity(t / duration));
        own->localScale = startScale * scale(t / duration);
        co_await nextFrame();
    }
    vanish();
}

} // namespace kr
