#include "landing/LandingPad.h"
#include "landing/HighlightAnimator.h"
#include "landing/OnLandingPad.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace kr {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A pad wired the way its template wires it: a highlight with its animator and the state behaviour
// that hides it, confetti, and a coin burst authored with `burstCount` particles.
struct PadShow {
    Engine engine;
    SceneObject& root = engine.scene().createObject("Pad");
    SceneObject& plane = engine.scene().createObject("Highlight", &root.node());
    LandingPad& pad = root.addComponent<LandingPad>();
    ParticleEffect& confetti =
        engine.scene().createObject("Confetti", &root.node()).addComponent<ParticleEffect>();
    ParticleEffect& coins = engine.scene().createObject("Coins", &root.node()).addComponent<ParticleEffect>();
    HighlightAnimator& animator = plane.addComponent<HighlightAnimator>();

    explicit PadShow(int burstCount, float multiplier) {
        for (ParticleEffect* effect : {&confetti, &coins}) {
            effect->editSettings().playOnEnable = false;
            effect->editSettings().looping = false;
            effect->stop(true);
        }
        coins.editSettings().bursts = {ParticleBurst{0.0f, burstCount}};
        animator.stateSeconds = 0.5f;
        animator.behaviours.push_back(std::make_unique<OnLandingPad>());
        pad.m_ActivationPlane = Ref<SceneObject>(&plane);
        pad.m_AcivateAnimator = Ref<HighlightAnimator>(&animator);
        pad.m_ConfettisParticles = Ref<ParticleEffect>(&confetti);
        pad.m_CoinsParticles = Ref<ParticleEffect>(&coins);
        pad.multiplier = multiplier;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.runFrame(kFrame);
        }
    }
};

TEST(LandingPadShow, CoinBurstGrowsWithTheMultiplierUpToTheCap) {
    struct Case {
        int authored;
        float multiplier;
        int expected;
    };
    const Case cases[] = {
        {10, 5.0f, 50},  // the pad's multiplier times the authored burst
        {10, 8.0f, 60},  // 80 would bury the pad: capped
        {5, 2.5f, 12},   // 12.5: a half goes to the even neighbour
        {3, 2.5f, 8},    // 7.5 -> 8, the even one above
        {10, 1.25f, 12}, // 12.5 -> 12
        {20, 1.0f, 20},  // an x1 pad throws what was authored
    };
    for (const Case& c : cases) {
        PadShow show(c.authored, c.multiplier);
        show.frames(1);
        show.pad.Activate();
        EXPECT_EQ(show.coins.settings().bursts.front().count, c.expected)
            << c.authored << " coins on a x" << c.multiplier << " pad";
        EXPECT_TRUE(show.coins.isPlaying());
        show.frames(1);
        EXPECT_EQ(show.coins.particleCount(), static_cast<size_t>(c.expected));
    }
}

TEST(LandingPadShow, HighlightShowsOnActivationAndGoesWhenItsStateEnds) {
    PadShow show(10, 3.0f);
    show.frames(1);
    EXPECT_FALSE(show.plane.activeSelf()) << "the highlight waits for the landing";
    EXPECT_FALSE(show.confetti.isPlaying());

    show.pad.Activate();
    EXPECT_TRUE(show.plane.activeSelf());
    EXPECT_TRUE(show.confetti.isPlaying());
    show.frames(2);
    EXPECT_TRUE(show.animator.InState()) << "the Activate trigger starts the highlight's state";
    show.frames(20); // 0.33 s more: still inside the 0.5 s state
    EXPECT_TRUE(show.plane.activeSelf());
    show.frames(15);
    EXPECT_FALSE(show.plane.activeSelf()) << "leaving the state hides the highlight";
    EXPECT_TRUE(show.confetti.isAlive()) << "the confetti outlives the highlight";
}

} // namespace
} // namespace kr
