#pragma once

#include "platform/core/CallbackList.h"
#include "platform/math/Curve.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/TaskHandle.h"
#include "platform/spline/PathSample.h"
#include "platform/spline/SplineCurve.h"
#include "track/ITrackFollower.h"

#include <functional>
#include <memory>
#include <vector>

namespace kr {

class Cart;
struct FeverKillData;
class IItemsHolder;
struct ItemData;
class SplineHelper;
class SplinePath;
class TrackJunction;
struct Contact;

// What the player's and the opponents' controllers share: the kart body, the spline the kart follows
// and its projection onto it, the race progress the roster ranks by, the landing after the finish,
// the knock-out and freezing. Subclasses steer and set the velocity each physics step, after calling
// this class's onPhysicsStep.
class CartController : public Component, public ITrackFollower {
public:
    static constexpr float kLandingStartPercent = 0.99f; // from here progress also counts the landing target
    static constexpr double kBranchEndPercent = 0.999;   // a kart this far along a branch rejoins its parent

    bool isActive = false;
    Ref<Cart> cart;
    Ref<SplinePath> trackSpline;
    Ref<SplineHelper> activeSplineHelper; // set while on a secondary track
    PathSample activeTrackSample;
    float trackProgress = 0.0f;

    // Finish jump and flight (used by the glides).
    Curve glidingBoostVertical;
    float glidingBoostVerticalMultiplier = 0.0f;
    float flyingAcceleration = 0.0f; // units per second
    CallbackList<float> OnFinishGlideStart;
    float glidingFinishGravity = 0.0f;

    Ref<TrackJunction> activeTrackJunction;
    float landingDuration = 0.0f; // seconds of slow-down after the landing contact
    TaskHandle landingRoutine;
    Ref<IItemsHolder> m_ItemsHolder;
    std::shared_ptr<const FeverKillData> m_FeverKillData; // the growth variant's knock-out tuning

    void onCreate() override;
    void onBegin() override {}
    void onPhysicsStep() override;
    void onDestroyed() override;

    virtual void SetControllerActive(bool active);
    virtual void OnLandingStart();
    virtual void OnLandingFinished();
    virtual void OnFinish(float _Multiplier, bool _Perfect);
    void SetActiveTrackSpline(SplinePath* spline) override;
    void OnLaneSwitchEnter(TrackJunction* junction) override { (void)junction; }
    // The kart has just moved onto another track by itself (the start of a pending branch, or the
    // track a branch runs back into); activeTrackSample is already on it.
    virtual void OnTrackAdopted() {}

    // Wired to the kart's contact relay: a landing on the finish lane, or a knock-out out of bounds.
    void OnLandingCollisionEnter(const Contact& contact);
    // The end of the finish ramp: the kart's own glide takes it over as the finish glide.
    void FinishJump() override;
    // An item box's items go to the kart's item holder.
    void OnItemPicked(const std::vector<std::shared_ptr<const ItemData>>& items);
    void SetControllerDead();
    // Frozen for `time` seconds of real time, whatever the time scale does meanwhile.
    void Freeze(float time, std::function<void()> OnComplete = {});
    // Between a freeze and its thaw: out of action, but still in the race.
    bool frozen() const { return frozen_; }
    // Knocked out or dead: no thaw, revive or item brings the kart back into this race.
    bool outOfRace() const { return outOfRace_; }

    // The distance along `spline` at which a straight glide line from `startPosition` meets it, the
    // line sloping as the player's fan glide does (whichever kart asks). Of 15 samples from the start's
    // projection to the end, the first within 5 units of the line wins, else the closest.
    static double FindDistanceOnSplineDistanceHeightOffset(const SplinePath& spline,
                                                           const Vec3& startPosition);

    // A branch the kart was switched to before reaching its start; it follows it from there on.
    SplinePath* pendingTrackSpline() const { return pendingBranch_.get(); }
    // Whether the kart has started its landing (it lands once per race).
    bool landingStarted() const { return landingStarted_; }
    // The level's main track, as published by the level; null before the level exists.
    static SplinePath* mainTrack();
    // Half the driving width of `spline` at `at`: its surface is the path's size times the track
    // mesh's width factor across.
    static float halfWidthAt(const SplinePath& spline, const PathSample& at);

protected:
    // Progress on the main track's scale: percent / T, extended toward the landing target near the end.
    void updateTrackProgress();
    // At the end of a secondary track the kart follows the track the branch runs back into.
    void rejoinParentAtBranchEnd();
    // A kart beside the track it follows but on another track of the level follows that one.
    void followTrackUnderKart();
    FrameTask LandingSequence();
    FrameTask SlowCartDown();

    TaskHandle slowDownRoutine; // the knocked-out kart rolling to rest; a revive stops it

    // Out of the race for good. A running freeze melts at once: its thaw would otherwise stop the
    // kart's fling dead and put the knocked-out kart back on the road.
    void leaveRace();
    // A knocked-out kart's flight is over: its step's projection, which costs the more the farther
    // away it has flown, is skipped until something reads the sample again (a fan it falls onto).
    void retireTrackSample() { trackSampleRetired_ = true; }
    // Brings the sample back to what this step's projection would have given, and projects again
    // every step from now on.
    void restoreTrackSample();

private:
    void adoptTrackSpline(SplinePath& spline);
    bool standsOn(const SplinePath& spline, PathSample& sample) const;
    bool isBehindStartOf(const SplinePath& spline) const;
    void takePendingBranch();

    Ref<SplinePath> pendingBranch_;
    // Where on its track the kart's last step found it: the next step's projection starts there.
    SplineCurve::Hint trackHint_;
    std::vector<SplinePath*> trackCandidates_; // kept: the kart checks the tracks beside it often
    bool landingStarted_ = false;
    bool frozen_ = false;
    bool outOfRace_ = false;
    bool trackSampleRetired_ = false;
    bool stepSkipped_ = false;
    Vec3 stepPosition_; // where the kart was when the last skipped step would have projected it
};

} // namespace kr
