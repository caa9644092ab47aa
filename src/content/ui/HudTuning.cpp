/*
 * Fills in the curves and those plain numbers that differ from the defaults in the header. A curve
 * key reads as time, value, slope in, slope out. Apart from the hand's sway, key times are shares
 * of the effect's duration, so changing a duration stretches the whole motion.
 */
#include "content/ui/HudTuning.h"

namespace kr {

HudTuning::HudTuning() {
    // A punch in, then a slow settle: each digit lands like a drum hit.
    countdownTransition = Curve{{0.0f, 0.4f, 0.0f, 6.0f},
                                {0.18f, 1.15f, 0.0f, 0.0f},
                                {0.6f, 1.0f, 0.0f, 0.0f},
                                {1.0f, 0.85f, 0.0f, 0.0f}};
    statsBopScale = Curve{{0.0f, 1.0f, 0.0f, 0.0f}, {0.35f, 1.3f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    // With the default 1.6 seconds, the icon holds full size from 0.48 to 1.36 seconds.
    powerupDisplayScale = Curve{{0.0f, 0.0f, 0.0f, 8.0f},
                                {0.15f, 1.2f, 0.0f, 0.0f},
                                {0.3f, 1.0f, 0.0f, 0.0f},
                                {0.85f, 1.0f, 0.0f, 0.0f},
                                {1.0f, 0.0f, 0.0f, 0.0f}};

    // Must end at 0, or the popup would stay visible at its last scale.
    killPopupScale = Curve{{0.0f, 0.0f, 0.0f, 10.0f},
                           {0.12f, 1.25f, 0.0f, 0.0f},
                           {0.25f, 1.0f, 0.0f, 0.0f},
                           {0.8f, 1.0f, 0.0f, 0.0f},
                           {1.0f, 0.0f, 0.0f, 0.0f}};
    landingPopupScale = Curve{{0.0f, 0.0f, 0.0f, 10.0f},
                              {0.2f, 1.35f, 0.0f, 0.0f},
                              {0.45f, 1.0f, 0.0f, 0.0f},
                              {1.0f, 1.0f, 0.0f, 0.0f}};

    coinPickup.durationSeconds = 0.65f;
    coinPickup.velocity = Curve{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.2f, 0.0f}};
    // The third key also ends the spread, here at 0.3 * 0.65 = 0.195 seconds; a key added before
    // it would move that moment.
    coinPickup.scale = Curve{{0.0f, 0.3f, 0.0f, 0.0f},
                             {0.12f, 1.3f, 0.0f, 0.0f},
                             {0.3f, 1.1f, 0.0f, 0.0f},
                             {1.0f, 0.7f, 0.0f, 0.0f}};
    coinPickup.spreadVelocity = Curve::constant(0.2f);
    coinPickup.spread = 0.18f;
    coinPickup.delaySeconds = 0.08f;

    // A burst only spreads out around its point and fades: its target is its own rect.
    coinBurst.durationSeconds = 0.9f;
    coinBurst.velocity = Curve::constant(0.0f);
    coinBurst.scale = Curve{{0.0f, 0.3f, 0.0f, 0.0f},
                            {0.15f, 1.4f, 0.0f, 0.0f},
                            {0.6f, 1.1f, 0.0f, 0.0f},
                            {1.0f, 0.0f, 0.0f, 0.0f}};
    coinBurst.spreadVelocity = Curve::linear(0.0f, 0.25f, 1.0f, 0.05f);
    coinBurst.spread = 0.45f;
    coinBurst.delaySeconds = 0.15f;

    // One sweep takes 1 unit of curve time, so at speed 1.3 a full there-and-back lasts 2 / 1.3,
    // about 1.5 seconds.
    handSway = Curve::easeInOut(0.0f, -1.0f, 1.0f, 1.0f);
    handSway.setWrap(CurveWrap::PingPong, CurveWrap::PingPong);
}

} // namespace kr
