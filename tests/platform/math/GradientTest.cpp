/*
 * Evaluates small gradients at chosen times and compares all four channels with values worked out
 * by hand. Colour and alpha are separate key tracks, so many cases put their keys at different
 * times to show which track a channel came from.
 */
#include "platform/math/Gradient.h"

#include <gtest/gtest.h>

using namespace kr;

namespace {

// Blending leaves small rounding errors, so channels are compared within 1e-5.
void expectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

const Color kRed{1, 0, 0};
const Color kGreen{0, 1, 0};
const Color kBlue{0, 0, 1};

} // namespace

TEST(Gradient, BlendsColourAndAlphaKeysSeparately) {
    // Alpha keys at other times than the colour keys; colour keys out of order.
    const Gradient g{{{1.0f, kBlue}, {0.0f, kRed}, {0.5f, kGreen}}, {{0.0f, 1.0f}, {0.8f, 0.2f}}};
    expectColor(g.evaluate(0.0f), {1, 0, 0, 1});
    // Halfway from red at 0 to green at 0.5, while alpha has gone 0.25 / 0.8 of the way from 1 to
    // 0.2: 1 - 0.8 * 0.3125 = 0.75.
    expectColor(g.evaluate(0.25f), {0.5f, 0.5f, 0, 0.75f});
    expectColor(g.evaluate(0.75f), {0, 0.5f, 0.5f, 0.25f});
    expectColor(g.evaluate(0.9f), {0, 0.2f, 0.8f, 0.2f}); // alpha past its last key holds
    expectColor(g.evaluate(7.0f), {0, 0, 1, 0.2f});       // times clamp to [0, 1]
    expectColor(g.evaluate(-1.0f), {1, 0, 0, 1});
}

TEST(Gradient, FixedModeTakesTheNextKeyWithoutBlending) {
    const Gradient g{{{0.3f, kRed}, {0.7f, kGreen}}, {{0.5f, 0.25f}, {1.0f, 1.0f}}, GradientMode::Fixed};
    expectColor(g.evaluate(0.1f), {1, 0, 0, 0.25f});
    // A key's value applies up to and including its own time: 0.3 is still red and 0.31 already
    // green. Past the last colour key, at 0.95, green holds.
    expectColor(g.evaluate(0.3f), {1, 0, 0, 0.25f});
    expectColor(g.evaluate(0.31f), {0, 1, 0, 0.25f});
    expectColor(g.evaluate(0.6f), {0, 1, 0, 1});
    expectColor(g.evaluate(0.95f), {0, 1, 0, 1});
}

TEST(Gradient, MissingKeysMeanOpaqueWhite) {
    expectColor(Gradient{}.evaluate(0.4f), Color::white());
    const Gradient colourOnly{{{0.0f, kRed.withAlpha(0.0f)}}, {}};
    expectColor(colourOnly.evaluate(0.4f), {1, 0, 0, 1}); // a colour key's own alpha is not used
    expectColor(Gradient::twoColors(kRed, kBlue).evaluate(0.5f), {0.5f, 0, 0.5f, 1});
}

TEST(Gradient, WithAlphaTakesEachKeysAlphaAsAnAlphaKey) {
    // Unlike plain colour keys, these contribute their alpha: at 0.25 it lies midway between 1 and
    // 0.5, giving 0.75.
    const Gradient fade =
        Gradient::withAlpha({{0.0f, kRed}, {0.5f, kGreen.withAlpha(0.5f)}, {1.0f, kBlue.withAlpha(0.0f)}});
    expectColor(fade.evaluate(0.25f), {0.5f, 0.5f, 0, 0.75f});
    expectColor(fade.evaluate(0.75f), {0, 0.5f, 0.5f, 0.25f});
    expectColor(fade.evaluate(1.0f), {0, 0, 1, 0});
}
