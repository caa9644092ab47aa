#pragma once

#include <cstdint>

namespace kr {

// Frame and game time. Frame time is scaled by the time scale; real time is not. Inside a physics
// step, frameSeconds() is the physics step length.
class Time {
public:
    // Scaled seconds of this frame (the physics step length inside onPhysicsStep).
    float frameSeconds() const { return inPhysicsStep_ ? physicsStepSeconds_ : frameSeconds_; }
    // Unscaled seconds of this frame.
    float realFrameSeconds() const { return realFrameSeconds_; }
    // Scaled seconds since the engine started.
    double gameSeconds() const { return gameSeconds_; }
    // Unscaled seconds since the engine started.
    double realSeconds() const { return realSeconds_; }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

    // Length of one physics step in scaled seconds (1/60 by default).
    float physicsStepSeconds() const { return physicsStepSeconds_; }
    void setPhysicsStepSeconds(float seconds);

    // A frame never owes more scaled time than this, so a hitch cannot run away with the physics.
    float maximumFrameSeconds() const { return maximumFrameSeconds_; }
    void setMaximumFrameSeconds(float seconds) { maximumFrameSeconds_ = seconds; }

    // Settings the window loop honours; the headless runner ignores them.
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
    bool verticalSync() const { return verticalSync_; }
    void setVerticalSync(bool on) { verticalSync_ = on; }

    uint64_t frameCount() const { return frameCount_; }
    uint64_t physicsStepCount() const { return physicsStepCount_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

private:
    friend class Engine;

    float frameSeconds_ = 0.0f;
    float realFrameSeconds_ = 0.0f;
    double gameSeconds_ = 0.0;
    double realSeconds_ = 0.0;
    float timeScale_ = 1.0f;
    float physicsStepSeconds_ = 1.0f / 60.0f;
    float maximumFrameSeconds_ = 1.0f / 3.0f;
    int targetFrameRate_ = -1;
    bool verticalSync_ = true;
    uint64_t frameCount_ = 0;
    uint64_t physicsStepCount_ = 0;
    bool inPhysicsStep_ = false;
};

} // namespace kr
