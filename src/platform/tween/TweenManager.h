#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/scene/EngineService.h"
#include "platform/tween/RotateMode.h"
#include "platform/tween/TweenHandle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kr {

class Engine;
class SceneNode;
class Time;
class Tween;
class TweenDriver;

// Runs every tween of the game in the engine's tween phase (after the frame tasks, before
// onAfterFrame). Tweens play in scaled time unless set to real time, start playing in the frame
// after the one they were made in, and are discarded once finished.
//
// Start values are read when a tween starts playing (after its delay); end values are fixed when it
// is made. A tween made or completed inside another tween's callback is safe.
class TweenManager final : public EngineService {
public:
    // Binds to the running engine (Engine::current()); of() binds explicitly.
    TweenManager();
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The engine's tween manager, added if it is missing.
    static TweenManager& of(Engine& engine);

    // World position.
    TweenHandle move(SceneNode& node, const Vec3& to, float durationSeconds);
    TweenHandle moveLocal(SceneNode& node, const Vec3& to, float durationSeconds);
    // World rotation toward Euler angles in degrees.
    TweenHandle rotate(SceneNode& node, const Vec3& toEuler, float durationSeconds,
                       RotateMode mode = RotateMode::Shortest);
    TweenHandle rotateLocal(SceneNode& node, const Vec3& toEuler, float durationSeconds,
                            RotateMode mode = RotateMode::Shortest);
    // Local scale.
    TweenHandle scale(SceneNode& node, const Vec3& to, float durationSeconds);

    TweenHandle value(std::function<float()> getter, std::function<void(float)> setter, float to,
                      float durationSeconds);
    TweenHandle value(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter, const Vec3& to,
                      float durationSeconds);
    TweenHandle value(std::function<Color()> getter, std::function<void(const Color&)> setter,
                      const Color& to, float durationSeconds);
    // An alpha fade is a float tween; the getter and setter reach the faded thing's alpha.
    TweenHandle fade(std::function<float()> getAlpha, std::function<void(float)> setAlpha, float toAlpha,
                     float durationSeconds);

    // Calls `callback` after `seconds`: scaled game time, or real time that ignores the time scale.
    TweenHandle delayedCall(float seconds, std::function<void()> callback, bool realTime = false);

    // Completes (end value, completion callback) or kills every running tween with this target and
    // returns how many. Node tweens have their SceneNode as target; a null target matches nothing.
    int completeAll(const void* target);
    int killAll(const void* target, bool complete = false);
    // Kills every tween without callbacks.
    void clear();

    bool isTweening(const void* target) const;
    // Tweens still running (in their delay or playing).
    size_t activeCount() const;

    void onTweenPhase(float scaledSeconds, float realSeconds) override;

private:
    friend class TweenHandle;

    TweenHandle add(std::unique_ptr<TweenDriver> driver, float durationSeconds, const void* target);
    TweenHandle addNodeTween(SceneNode& node, std::unique_ptr<TweenDriver> driver, float durationSeconds);
    // Running tween by id, or null.
    Tween* find(uint64_t id) const;
    void complete(uint64_t id);
    void kill(uint64_t id);
    std::vector<uint64_t> running(const void* target) const;
    uint64_t currentFrame() const;
    // Frees finished tweens, unless a tween callback is running somewhere up the stack.
    void sweep();

    std::vector<std::unique_ptr<Tween>> tweens_; // in id order
    std::shared_ptr<TweenManager*> self_;
    const Time* time_ = nullptr;
    uint64_t phases_ = 0; // frame count stand-in when no engine was running at construction
    uint64_t nextId_ = 1;
    int busy_ = 0;
};

} // namespace kr
