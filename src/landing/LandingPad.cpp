/*
 * A pad gets its multiplier from the authored data at creation or from the data passed to Init,
 * and Activate scales the coin burst with it. Each part of the show is optional: a missing object
 * or effect is passed over and the rest still plays.
 */
#include "landing/LandingPad.h"

#include "landing/HighlightAnimator.h"
#include "landing/LandingPadData.h"
#include "platform/core/NumberFormat.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace kr {
void LandingPad::onCreate() {
    if (m_ControlLandingPadData) {
        multiplier = static_cast<float>(m_ControlLandingPadData->multiplier);
    }
}

void LandingPad::onBegin() {
    if (SceneObject* plane = m_ActivationPlane.get()) {
        plane->setActive(false);
    }
}

// Reads m_LandingPadData only, so a pad that has just m_ControlLandingPadData is not perfect,
// whatever that data says.
bool LandingPad::isPerfect() const {
    return m_LandingPadData && m_LandingPadData->jackpot;
}

void LandingPad::Init(const Vec3& position, const Vec3& scale, std::shared_ptr<const LandingPadData> data) {
    node().setLocalPosition(position);
    node().setLocalScale(scale);
    m_LandingPadData = std::move(data);
    if (m_LandingPadData) {
        multiplier = static_cast<float>(m_LandingPadData->multiplier);
        if (showData) {
            showData(*this, *m_LandingPadData);
        }
    }
}

int LandingPad::CoinBurstCount(int authoredCount, float padMultiplier) {
    // Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4), so a half-coin never tips a burst upward.
    const double coins = NumberFormat::roundHalfToEven(static_cast<double>(authoredCount) * padMultiplier);
    // 20 coins at 2.5 give 50; at 4 they give 80, cut to 60. The clamp works on the double, so a
    // huge product is cut before it could overflow the int.
    return static_cast<int>(std::clamp(coins, 0.0, static_cast<double>(kMaxCoinBurst)));
}

void LandingPad::Activate() {
    if (SceneObject* plane = m_ActivationPlane.get()) {
        plane->setActive(true);
    }
    if (HighlightAnimator* animator = m_AcivateAnimator.get()) {
        animator->SetTrigger(Activation);
    }
    if (ParticleEffect* confetti = m_ConfettisParticles.get()) {
        confetti->play();
    }
    if (ParticleEffect* coins = m_CoinsParticles.get()) {
        std::vector<ParticleBurst>& bursts = coins->editSettings().bursts;
        if (!bursts.empty()) {
            // Only the first burst grows with the multiplier; further ones keep their authored
            // count.
            bursts.front().count = CoinBurstCount(bursts.front().count, multiplier);
        }
        coins->play();
    }
}

} // namespace kr
