/*
 * Runs particle effects and trails through whole engine frames without a display and checks what
 * they simulate. Each test adds a component to an object, advances a number of 1/60 second frames
 * and then reads particles, trail points or renderer counters. Expected counts follow from frames
 * times rate, burst times and lifetimes, so changing the frame length or a run's frame count
 * shifts them.
 */
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/render/Trail.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Effects run in headless games: a null renderer, the same components, real simulation.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override { engine_.addService<Renderer>(); }

    ParticleEffect& addEffect(ParticleEffectSettings settings, const Vec3& at = Vec3::zero()) {
        SceneObject& o = engine_.scene().createObject("Effect");
        o.node().setPosition(at);
        return o.addComponent<ParticleEffect>(std::move(settings));
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine_.runFrame(kFrame);
        }
    }

    Engine engine_;
};

// A base that emits nothing by itself and whose particles live 10 seconds, longer than the runs
// that use it. The live count therefore equals the number emitted so far.
ParticleEffectSettings quiet() {
    ParticleEffectSettings s;
    s.ratePerSecond = 0.0f;
    s.lifetimeMin = s.lifetimeMax = 10.0f;
    return s;
}

TEST_F(EffectsTest, SameSeedGivesTheSameParticlesAndAnotherSeedDoesNot) {
    ParticleEffectSettings s;
    s.ratePerSecond = 50.0f;
    s.startSpeedMin = 1.0f;
    s.startSpeedMax = 4.0f;
    s.spreadDegrees = 60.0f;
    ParticleEffect& a = addEffect(s);
    ParticleEffect& b = addEffect(s);
    // The settings are passed by value, so the new seed reaches only the third effect and not the
    // two already made.
    s.seed += 1;
    ParticleEffect& c = addEffect(s);
    run(30);
    ASSERT_GT(a.particleCount(), 10u);
    ASSERT_EQ(a.particleCount(), b.particleCount());
    bool differs = false;
    for (size_t i = 0; i < a.particleCount(); ++i) {
        // Exact equality is meant: the same seed and the same frames have to repeat the same
        // arithmetic.
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
        differs = differs || !(a.particles()[i].position == c.particles()[i].position);
    }
    EXPECT_TRUE(differs);
}

TEST_F(EffectsTest, BurstsFireOncePerCycleAndRateSpreadsOverTime) {
    ParticleEffectSettings bursts = quiet();
    bursts.durationSeconds = 1.0f;
    bursts.bursts = {{0.0f, 25}, {0.5f, 5}};
    ParticleEffect& burst = addEffect(bursts);
    ParticleEffectSettings steady = quiet();
    steady.ratePerSecond = 30.0f;
    ParticleEffect& rate = addEffect(steady);

    // The runs add up to 1, 31 and 61 frames, each just past a burst: 0.017 s for the one at 0,
    // 0.517 s for the one at 0.5, and 1.017 s for the first of the next cycle. That gives 25, 30
    // and 55.
    run(1);
    EXPECT_EQ(burst.particleCount(), 25u);
    run(30);
    EXPECT_EQ(burst.particleCount(), 30u);
    run(30); // into the second cycle: its time-0 burst
    EXPECT_EQ(burst.particleCount(), 55u);
    EXPECT_NEAR(static_cast<double>(rate.particleCount()), 30.0, 1.0);
}

TEST_F(EffectsTest, StopEndsEmissionAndParticlesLiveOutTheirLifetime) {
    ParticleEffectSettings s;
    s.ratePerSecond = 60.0f;
    s.lifetimeMin = s.lifetimeMax = 0.5f;
    s.durationSeconds = 2.0f;
    s.looping = false;
    ParticleEffect& effect = addEffect(s);
    // 20 frames are a third of a second, less than the 0.5 s lifetime, so nothing has expired yet
    // when emission stops.
    run(20);
    const size_t alive = effect.particleCount();
    ASSERT_GT(alive, 0u);
    effect.stop();
    run(1);
    EXPECT_LE(effect.particleCount(), alive);
    // Being alive covers the particles still in flight, not just emission. An owner that removes
    // finished effects can wait for it to turn false.
    EXPECT_TRUE(effect.isAlive());
    run(30);
    EXPECT_EQ(effect.particleCount(), 0u);
    EXPECT_FALSE(effect.isAlive());

    effect.play();
    // Three seconds cover the two of emission and the half second the last particles need.
    run(180); // a non-looping effect ends by itself after its duration
    EXPECT_FALSE(effect.isPlaying());
    effect.play();
    run(10);
    // With true, stop drops the living particles at once; no frame runs before the count is read.
    effect.stop(true);
    EXPECT_EQ(effect.particleCount(), 0u);
}

TEST_F(EffectsTest, GravityPullsParticlesDownAndTheCapHolds) {
    ParticleEffectSettings s = quiet();
    s.startSpeedMin = s.startSpeedMax = 0.0f;
    s.gravityModifier = 1.0f;
    s.bursts = {{0.0f, 1000}};
    s.maxParticles = 40;
    ParticleEffect& effect = addEffect(s, {0, 10, 0});
    run(60);
    ASSERT_EQ(effect.particleCount(), 40u);
    const float fallen = 10.0f - effect.particles()[0].position.y;
    // Starting at rest, a particle falls 0.5 * 9.81 * 1² = 4.905 units in 60 frames. The tolerance
    // takes up the error of stepping: updating speed before position, for instance, adds about
    // 0.08.
    EXPECT_NEAR(fallen, 0.5f * 9.81f, 0.2f) << "one second of free fall";
}

TEST_F(EffectsTest, DeactivatingTheObjectClearsItsParticles) {
    ParticleEffectSettings s;
    s.ratePerSecond = 100.0f;
    ParticleEffect& effect = addEffect(s);
    run(5);
    ASSERT_GT(effect.particleCount(), 0u);
    effect.object().setActive(false);
    // Read without running another frame, so the clearing has to happen in the deactivation
    // itself.
    EXPECT_EQ(effect.particleCount(), 0u);
    EXPECT_FALSE(effect.isPlaying());
}

TEST_F(EffectsTest, NullRendererDrawsNothingButKeepsScore) {
    ParticleEffectSettings s;
    s.ratePerSecond = 100.0f;
    addEffect(s);
    run(5);
    const Renderer& renderer = *engine_.service<Renderer>();
    EXPECT_EQ(renderer.stats().drawCalls, 0);
    // Frames are counted even though nothing is drawn, so code that watches the frame number works
    // headless too.
    EXPECT_EQ(renderer.stats().frame, 5u);
    EXPECT_TRUE(engine_.service<Renderer>()->readPixels().empty());
}

TEST_F(EffectsTest, TrailFollowsTheNodeAndForgetsOldPoints) {
    SceneObject& o = engine_.scene().createObject("Kart");
    TrailSettings settings;
    settings.lifetimeSeconds = 0.25f;
    settings.minVertexDistance = 0.5f;
    Trail& trail = o.addComponent<Trail>(settings);
    for (int i = 0; i < 60; ++i) {
        // One unit per frame is more than the 0.5 minimum spacing, so each frame can leave a
        // point. With a lifetime of 0.25 s about 15 of them survive, and the limit of 16 below
        // allows one extra.
        o.node().setPosition({0, 0, static_cast<float>(i)});
        run(1);
    }
    ASSERT_GE(trail.points().size(), 2u);
    // The newest point is at the back and sits exactly on the node, so the trail has no gap behind
    // a moving object.
    EXPECT_EQ(trail.points().back().position, o.node().position());
    for (const Trail::Point& p : trail.points()) {
        EXPECT_LT(p.age, settings.lifetimeSeconds);
    }
    EXPECT_LE(trail.points().size(), 16u) << "a quarter second at 60 frames";

    // Standing still adds nothing new; not emitting lets the trail run out.
    const size_t before = trail.points().size();
    run(3);
    EXPECT_LE(trail.points().size(), before);
    trail.setEmitting(false);
    // 20 frames are 0.33 s, longer than the 0.25 s lifetime, so even the newest point has aged
    // out.
    run(20);
    EXPECT_TRUE(trail.points().empty());
}

} // namespace
} // namespace kr
