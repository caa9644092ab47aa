#include "platform/tween/Tween.h"

#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kr {
namespace {

// Absorbs float rounding of the frame time, so that 30 frames of 1/60 s end a 0.5 s tween on the
// 30th frame and not the 31st.
constexpr double kTimeTolerance = 1e-6;

void runCallback(const std::function<void()>& callback) {
    // A copy: the callback may replace itself (or its tween's callbacks) while it runs.
    if (callback) {
        const std::function<void()> call = callback;
        call();
    }
}

} // namespace

Tween::Tween(uint64_t id, std::unique_ptr<TweenDriver> driver, uint64_t bornFrame)
    : id_(id), driver_(std::move(driver)), bornFrame_(bornFrame) {}

void Tween::link(LifeToken life, const SceneObject* object) {
    links_.push_back({std::move(life), object});
}

bool Tween::linksAlive() const {
    for (const Link& l : links_) {
        if (!l.life.alive()) {
            return false;
        }
        if (l.object != nullptr && l.object->pendingDestroy()) {
            return false;
        }
    }
    return true;
}

void Tween::advance(double seconds) {
    if (finished_) {
        return;
    }
    if (!linksAlive()) {
        finished_ = true;
        return;
    }
    double dt = std::max(seconds, 0.0);
    if (!started_) {
        const double delay = std::max(0.0, static_cast<double>(settings.delaySeconds));
        delayElapsed_ += dt;
        if (delayElapsed_ < delay - kTimeTolerance) {
            return;
        }
        // Time left over from the delay already counts toward the first loop.
        dt = std::max(delayElapsed_ - delay, 0.0);
        start();
    }
    elapsed_ += dt;

    const double duration = settings.durationSeconds;
    if (!(duration > 0.0)) {
        finish(finalProgress());
        return;
    }
    if (settings.loops >= 0 && elapsed_ >= duration * std::max(settings.loops, 1) - kTimeTolerance) {
        finish(finalProgress());
        return;
    }
    const double cycles = elapsed_ / duration;
    const double index = std::floor(cycles);
    const double fraction = cycles - index;
    const bool backward = settings.loopType == LoopType::Yoyo && std::fmod(index, 2.0) >= 1.0;
    if (driver_) {
        driver_->apply(easedProgress(backward ? 1.0 - fraction : fraction));
    }
    runCallback(settings.onUpdate);
}

void Tween::complete() {
    if (finished_) {
        return;
    }
    if (!linksAlive()) {
        finished_ = true;
        return;
    }
    if (!started_) {
        start();
    }
    finish(finalProgress());
}

float Tween::easedProgress(double loopFraction) const {
    const float t = static_cast<float>(loopFraction);
    return settings.easeCurve ? settings.easeCurve->evaluate(t)
                              : evaluateEase(settings.ease, t, settings.easeParams);
}

void Tween::start() {
    started_ = true;
    if (driver_) {
        driver_->begin(settings.relative);
    }
}

float Tween::finalProgress() const {
    const bool endsAtStart =
        settings.loopType == LoopType::Yoyo && settings.loops > 0 && settings.loops % 2 == 0;
    return easedProgress(endsAtStart ? 0.0 : 1.0);
}

void Tween::finish(float progress) {
    // Finished first: a callback that completes or kills this tween again finds nothing to do.
    finished_ = true;
    if (driver_) {
        driver_->apply(progress);
    }
    runCallback(settings.onUpdate);
    const std::function<void()> done = std::move(settings.onComplete);
    settings.onComplete = nullptr;
    if (done) {
        done();
    }
}

} // namespace kr
