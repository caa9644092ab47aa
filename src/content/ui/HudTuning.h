#pragma once

#include "platform/math/Curve.h"

#include <cstddef>

namespace kr {

// How one kind of flying coin moves (the coin that flies into a counter, the coin of a burst).
struct CoinFlightTuning {
    float durationSeconds = 0.6f;
    Curve velocity;              // share of the way to the target over the flight, [0, 1]
    Curve scale;                 // size factor over the flight; its third key ends the spread
    Curve spreadVelocity;        // per-frame approach to the spread point over the spread
    float spread = 0.2f;         // spread radius, a share of half the screen's width
    float verticalOffset = 0.0f; // canvas units
    float delaySeconds = 0.1f;   // longest random wait before the flight
};

// Every authored tuning value of the race screens, in one place: the HUD's timings and curves, the
// widgets' motion and the name field's length. The screen builders read it;
// the pictures and the layout are theirs.
struct HudTuning {
    Curve countdownTransition; // the digit's size factor over its second
    Curve statsBopScale;       // a counter's size factor over one bop
    float statsBopDurationSeconds = 0.25f;
    Curve powerupDisplayScale; // the item icon's size factor over its display
    float powerupDisplayDurationSeconds = 1.6f;
    float coinPickupRateSeconds = 0.06f; // between two coins of one pickup
    float killStatsHeightOffset = 1.05f; // world units above the kart's visual root
    float laneInactiveAlpha = 0.3f;
    float tutorialGlidingTimeScale = 0.15f; // of both slow-motion hints

    Curve killPopupScale;    // the knock-out's coin popup: in, hold, out (popups stay at their last scale)
    Curve landingPopupScale; // the landing multiplier: in and stays until the results
    CoinFlightTuning coinPickup;
    CoinFlightTuning coinBurst;

    Curve handSway;                   // the hint hand's offset factor over time (repeats)
    float handSwayAmplitude = 150.0f; // canvas units
    float handSwaySpeed = 1.3f;       // curve time per second
    float continuePulseSpeed = 5.0f;  // radians per second
    float continuePulseAmplitude = 0.06f;

    int standingsRows = 5;
    std::size_t nameMaxLength = 24; // characters

    HudTuning();
};

} // namespace kr
