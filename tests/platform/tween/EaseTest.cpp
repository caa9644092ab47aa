/*
 * Pins down evaluateEase(), which maps a time in [0, 1] to a progress value. The first two tests
 * walk the enum by index to check exact ends and the symmetry of in-out eases; the others compare
 * chosen eases with worked values and measure how far they swing. Swings are measured through
 * range(), which samples a whole curve and returns its extremes. The tests share no state, so
 * their order does not matter.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kr;

namespace {

// Turns a loop index into an ease, which relies on the enum values running without gaps from 0 to
// kEaseCount - 1.
Ease easeAt(int i) {
    return static_cast<Ease>(i);
}

// An ease that is not listed falls to the default and is skipped by the symmetry test, so a new
// in-out ease has to be added here.
bool isInOut(Ease e) {
    switch (e) {
    case Ease::InOutSine:
    case Ease::InOutQuad:
    case Ease::InOutCubic:
    case Ease::InOutQuart:
    case Ease::InOutQuint:
    case Ease::InOutExpo:
    case Ease::InOutCirc:
    case Ease::InOutBack:
    case Ease::InOutElastic:
    case Ease::InOutBounce:
        return true;
    default:
        return false;
    }
}

// Lowest and highest progress over [0, 1].
std::pair<float, float> range(Ease e, const EaseParams& params = {}) {
    // Starting from 0 and 1 means the result is never narrower than [0, 1]: a curve that peaked at
    // 0.9 would still report 1. Only swings outside that span show up.
    float lo = 0.0f;
    float hi = 1.0f;
    for (int i = 0; i <= 1000; ++i) {
        const float v = evaluateEase(e, static_cast<float>(i) / 1000.0f, params);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return {lo, hi};
}

} // namespace

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < kEaseCount; ++i) {
        EXPECT_EQ(evaluateEase(easeAt(i), 0.0f), 0.0f) << "ease " << i;
        EXPECT_EQ(evaluateEase(easeAt(i), 1.0f), 1.0f) << "ease " << i;
        // Out-of-range and NaN times are clamped rather than extrapolated.
        EXPECT_EQ(evaluateEase(easeAt(i), -0.5f), 0.0f) << "ease " << i;
        EXPECT_EQ(evaluateEase(easeAt(i), 1.5f), 1.0f) << "ease " << i;
        EXPECT_EQ(evaluateEase(easeAt(i), std::nanf("")), 0.0f) << "ease " << i;
        // Close to the ends the value is close to the end, with no jump (expo's tiny step aside).
        EXPECT_NEAR(evaluateEase(easeAt(i), 1e-6f), 0.0f, 2e-3f) << "ease " << i;
        // The tolerance has to cover steep curves too: in-circ at this time is 1 - sqrt(2e-6),
        // about 0.9986.
        EXPECT_NEAR(evaluateEase(easeAt(i), 1.0f - 1e-6f), 1.0f, 2e-3f) << "ease " << i;
    }
}

TEST(Ease, InOutEasesArePointSymmetricAboutTheMiddle) {
    for (int i = 0; i < kEaseCount; ++i) {
        if (!isInOut(easeAt(i))) {
            continue;
        }
        for (float t : {0.1f, 0.25f, 0.4f, 0.5f, 0.7f}) {
            EXPECT_NEAR(evaluateEase(easeAt(i), t) + evaluateEase(easeAt(i), 1.0f - t), 1.0f, 1e-5f)
                << "ease " << i << " t " << t;
        }
    }
}

TEST(Ease, KnownMidpointsOfTheStandardEquations) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // In-out eases are sampled at 0.25 because symmetry puts them all at 0.5 in the middle, which
    // would not tell them apart. At 0.25, in-out quad gives 2 * 0.0625 = 0.125.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},     {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},    {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},   {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.5f, 0.1339746f},    {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InElastic, 0.5f, -0.015625f}, {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InBounce, 0.5f, 0.234375f},   {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease);
    }
}

TEST(Ease, BackOvershootsByItsParameterAndOtherEasesStayInRange) {
    EXPECT_NEAR(range(Ease::InBack).first, -0.1f, 0.005f); // the default swings about 10% back
    EXPECT_NEAR(range(Ease::OutBack).second, 1.1f, 0.005f);
    const auto inOut = range(Ease::InOutBack);
    EXPECT_LT(inOut.first, -0.05f);
    EXPECT_GT(inOut.second, 1.05f);
    EXPECT_LT(range(Ease::InOutBack, {.overshoot = 8.0f}).first, inOut.first - 0.2f);
    EXPECT_GT(range(Ease::OutElastic, {.amplitude = 2.0f}).second, range(Ease::OutElastic).second);

    for (Ease e : {Ease::Linear, Ease::InOutSine, Ease::OutQuad, Ease::InOutQuint, Ease::InOutExpo,
                   Ease::InOutCirc, Ease::OutBounce, Ease::InOutBounce}) {
        const auto r = range(e);
        // Exact equality works because range() begins with these two numbers, so the check fails
        // as soon as one sample leaves [0, 1].
        EXPECT_EQ(r.first, 0.0f) << static_cast<int>(e);
        EXPECT_EQ(r.second, 1.0f) << static_cast<int>(e);
    }
}
