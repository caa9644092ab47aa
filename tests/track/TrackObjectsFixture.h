#pragma once

#include "core/GameState.h"
#include "core/IHapticFeedback.h"
#include "core/IMissionCounter.h"
#include "core/IRaceCamera.h"
#include "core/ISoundPlayer.h"
#include "core/IUserProgression.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "support/QuietRaceHud.h"
#include "track/CartUtilityEffects.h"
#include "track/ICartBody.h"
#include "track/ITrackFollower.h"

#include "support/FreshLaunch.h"
#include "support/RecordingCamera.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kr::test {

// Equality is the defaulted one and compares the floats exactly, so expected values have to come
// from the same arithmetic, as with -1.0 times 1.5 giving exactly -1.5.
struct BoostCall {
    float strength = 0.0f;
    float duration = 0.0f;
    bool vfxBurst = false;
    bool operator==(const BoostCall&) const = default;
};

// A kart body that records what the track does to it.
class RecordingKartBody : public Component, public ICartBody {
public:
    // In call order and not cleared by the fixture; a test that wants a fresh list makes a new
    // kart.
    std::vector<BoostCall> boosts;
    // Handed out by reference, so an effect started by a track object is the same one the test
    // inspects. Empty until makeKart fills it.
    CartUtilityEffects effects;
    Vec3 position;

    void Boost(float strengthMultiplier, float duration, bool vfxBurst) override {
        boosts.push_back({strengthMultiplier, duration, vfxBurst});
    }
    CartUtilityEffects& UtilityEffects() override { return effects; }
    Vec3 BodyPosition() const override { return position; }
    // Looks on the body's own object, which is why makeKart puts the controller on the root beside
    // the body.
    ITrackFollower* TrackFollower() const override { return object().getComponent<ITrackFollower>(); }
};

class RecordingController : public Component, public ITrackFollower {
public:
    bool player = false;
    std::vector<bool> glides; // isFinish of each Glide call
    int finishJumps = 0;

    // Spline and junction notices leave no trace, so tests cannot assert on them.
    void SetActiveTrackSpline(SplinePath*) override {}
    void OnLaneSwitchEnter(TrackJunction*) override {}
    void Glide(bool isFinish) override { glides.push_back(isFinish); }
    void FinishJump() override { ++finishJumps; }
    bool IsPlayer() const override { return player; }
};

class RecordingMissions : public Component, public IMissionCounter {
public:
    std::map<EMissionType, float> counts;
    // The first call for a type creates its entry at zero, even when the amount is zero. An empty
    // map therefore proves that no call came in at all, which is stricter than count() returning
    // zero.
    void IncreaseValueByType(EMissionType type, float amount) override { counts[type] += amount; }
    // Checks for the key first because at() throws on a missing one; a type that was not reported
    // reads as zero.
    float count(EMissionType type) const { return counts.contains(type) ? counts.at(type) : 0.0f; }
};

struct SoundCall {
    std::string name;
    float delaySeconds = 0.0f;
    bool operator==(const SoundCall&) const = default;
};

class RecordingSounds : public Component, public ISoundPlayer {
public:
    std::vector<SoundCall> played;
    // The name is copied into a string because the view may point at text that ends with the call.
    // The third argument is dropped and cannot be asserted on.
    void Play(std::string_view name, float delaySeconds, float) override {
        played.push_back({std::string(name), delaySeconds});
    }
};

struct HudCoins {
    float amount = 0.0f;
    bool flying = false;
    bool operator==(const HudCoins&) const = default;
};

// Overrides just the two coin notices and tells them apart by the flag; the screen position is
// dropped.
class RecordingHud : public QuietRaceHud {
public:
    std::vector<HudCoins> coins;
    void CoinPickup(float amount, Vec2) override { coins.push_back({amount, false}); }
    void FlyingCoinPickup(float amount, Vec2) override { coins.push_back({amount, true}); }
};

class RecordingHaptics : public Component, public IHapticFeedback {
public:
    std::vector<EHapticKind> pulses;
    void Play(EHapticKind kind) override { pulses.push_back(kind); }
};

// The Coins upgrade at a fixed value, so payouts show whether they were scaled.
class FixedCoinsUpgrade : public IUserProgression {
public:
    explicit FixedCoinsUpgrade(float value) : value_(value) {}
    // The same value for whatever type is asked, so a payout scaled by a different upgrade would
    // look the same here.
    float GetUpgradeValue(UpgradeType, bool) const override { return value_; }
    int GetUpgradeStage(UpgradeType) const override { return 0; }
    void BuyUpgrade(UpgradeType, bool) override {}

private:
    float value_;
};

// A kart as the track objects meet it: the body and controller on the root, the collider on a
// child, and every utility effect waiting to be played.
struct FakeKart {
    // Plain pointers into the scene, which owns the objects; copying a FakeKart copies the
    // handles, not the kart.
    SceneObject* root = nullptr;
    RecordingKartBody* body = nullptr;
    RecordingController* controller = nullptr;
    Collider* collider = nullptr;

    // at() throws if the splash is missing, while the other accessors dereference their reference
    // directly. All of them need a kart filled in by makeKart.
    ParticleEffect& splash(size_t i) const { return *body->effects.waterSplashVFX.at(i).get(); }
    ParticleEffect& crate() const { return *body->effects.crateDestructionVFX.get(); }
    ParticleEffect& barrier() const { return *body->effects.barrierDestructionVFX.get(); }
    ParticleEffect& barrel() const { return *body->effects.barrelDestructionVFX.get(); }
    ParticleEffect& cone() const { return *body->effects.coneDestructionVFX.get(); }
    bool anyEffectPlaying() const {
        return splash(0).isPlaying() || splash(1).isPlaying() || crate().isPlaying() ||
               barrier().isPlaying() || barrel().isPlaying() || cone().isPlaying();
    }
};

// A scene with the recording managers, a game state whose Coins upgrade is 3, and builders for karts.
class TrackObjectsTest : public ::testing::Test {
protected:
    // Differs from 1 so that scaling shows: two coins pay 6 when scaled and 2 when not.
    static constexpr float kCoinsUpgrade = 3.0f;
    static constexpr double kFrame = 1.0 / 60.0;

    // The engine is created in the body, after launch_ has been constructed. Managers come before
    // the game state, and both exist before a test adds its first track object.
    TrackObjectsTest() : launch_("track_objects_") {
        engine_.emplace();
        Scene& scene = engine_->scene();
        SceneObject& managers = scene.createObject("Managers");
        missions = &managers.addComponent<RecordingMissions>();
        sounds = &managers.addComponent<RecordingSounds>();
        hud = &managers.addComponent<RecordingHud>();
        camera = &managers.addComponent<RecordingCamera>();
        haptics = &managers.addComponent<RecordingHaptics>();
        state = &scene.createObject("GameState").addComponent<GameState>();
        state->userProgression = std::make_shared<FixedCoinsUpgrade>(kCoinsUpgrade);
        // The balance is static and outlives the engine, so without this reset a test would start
        // with the coins of the one before.
        GameState::coins = 0.0f;
    }
    // Drops the scene while launch_ is still alive; the manager pointers are dead from here on.
    ~TrackObjectsTest() override { engine_.reset(); }

    Scene& scene() { return engine_->scene(); }
    // Besides advancing time by a sixtieth of a second, this carries out the destroys put off to
    // the end of the frame, so plain references to destroyed objects must not be used afterwards.
    void frame() { engine_->runFrame(kFrame); }

    // Builds a root with body and controller, a child with the collider, and six children with one
    // effect each. Tests pass the child's collider to a volume, and the kart is found through that
    // collider's parent.
    FakeKart makeKart(bool player, const std::string& name = "Kart") {
        FakeKart kart;
        kart.root = &scene().createObject(name);
        kart.body = &kart.root->addComponent<RecordingKartBody>();
        kart.controller = &kart.root->addComponent<RecordingController>();
        kart.controller->player = player;
        SceneObject& collider = scene().createObject("Collider", &kart.root->node());
        kart.collider = &collider.addComponent<SphereCollider>(0.5f);
        CartUtilityEffects& effects = kart.body->effects;
        for (const char* effect : {"Splash0", "Splash1", "Crate", "Barrier", "Barrel", "Cone"}) {
            ParticleEffectSettings settings;
            // Nothing may play by itself, otherwise isPlaying() would not prove that the track
            // object started the effect.
            settings.playOnEnable = false;
            settings.looping = false;
            SceneObject& holder = scene().createObject(effect, &kart.root->node());
            ParticleEffect* made = &holder.addComponent<ParticleEffect>(settings);
            // A std::string makes the comparisons below compare text; two const char pointers
            // would compare addresses.
            const std::string n = effect;
            if (n.starts_with("Splash")) {
                // The list order matters: Splash0 is pushed first and becomes splash(0).
                effects.waterSplashVFX.push_back(made);
            } else if (n == "Crate") {
                effects.crateDestructionVFX = made;
            } else if (n == "Barrier") {
                effects.barrierDestructionVFX = made;
            } else if (n == "Barrel") {
                effects.barrelDestructionVFX = made;
            } else {
                // Takes each name not matched above, which for this list is Cone; a new effect
                // needs its own branch before this one.
                effects.coneDestructionVFX = made;
            }
        }
        return kart;
    }

    // A collider that belongs to no kart.
    Collider& strayCollider() {
        // The collider gets a parent on purpose, so a lookup through the parent runs its course
        // and finds no kart body there.
        SceneObject& parent = scene().createObject("Crate debris");
        SceneObject& child = scene().createObject("Collider", &parent.node());
        return child.addComponent<SphereCollider>(0.5f);
    }

    static bool gone(const SceneObject& object) { return object.pendingDestroy(); }
    // For an object that may already have been freed at the end of a frame.
    static bool gone(const Ref<SceneObject>& object) {
        // The null test comes first and short-circuits, so a freed object is not asked whether it
        // is waiting to be destroyed.
        return object.get() == nullptr || object->pendingDestroy();
    }

    RecordingMissions* missions = nullptr;
    RecordingSounds* sounds = nullptr;
    RecordingHud* hud = nullptr;
    RecordingCamera* camera = nullptr;
    RecordingHaptics* haptics = nullptr;
    GameState* state = nullptr;

private:
    FreshLaunch launch_; // outlives the engine
    // Optional so that the engine can be created in the constructor's body and dropped explicitly
    // in the destructor.
    std::optional<Engine> engine_;
};

} // namespace kr::test
