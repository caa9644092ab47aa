/*
 * Paints the settings icons as 128 by 128 pictures from distance functions and wraps them in
 * textures. The shape helpers combine circles, boxes, capsules and polygons: min joins two shapes,
 * and max with a negated shape cuts one out of the other. The paint functions lay these shapes in
 * white over a canvas. The constructor hands the painters to lazy images, so building the shared
 * set leaves the drawing for later.
 */
#include "content/ui/SettingsArt.h"

#include "content/ui/SdfPainter.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kr {
namespace {

using P = SdfPainter;
constexpr int kSize = 128;

// Painted when the settings are first shown.
TexturePtr texture(LazyImage::Painter paint) {
    auto t = std::make_shared<Texture>(LazyImage::make(kSize, kSize, std::move(paint)), TextureFilter::Linear,
                                       TextureWrap::Clamp);
    t->setMipmaps(false);
    return t;
}

// An arc of a ring around `centre`, opening to the right over +-`halfAngle` radians.
float arc(Vec2 p, Vec2 centre, float radius, float width, float halfAngle) {
    const Vec2 d = p - centre;
    const float angle = std::atan2(d.y, d.x);
    // `width` is half the stroke: a ring of radius 22 and width 5 covers distances 17 to 27 from
    // the centre.
    const float ring = std::abs(std::sqrt(d.x * d.x + d.y * d.y) - radius) - width;
    if (std::abs(angle) <= halfAngle) {
        return ring;
    }
    // Round ends past the opening.
    const Vec2 a = centre + Vec2(std::cos(halfAngle), std::sin(halfAngle)) * radius;
    const Vec2 b = centre + Vec2(std::cos(halfAngle), -std::sin(halfAngle)) * radius;
    // The end circles sit on the ring's middle line and have the stroke's half width as radius, so
    // they join the arc without a step.
    return std::min(P::circle(p, a, width), P::circle(p, b, width));
}

float strike(Vec2 p) {
    return P::capsule(p, {22, 106}, {106, 22}, 8.0f);
}

float speaker(Vec2 p) {
    // Corners run clockwise with y down, as polygon() requires.
    const std::array<Vec2, 4> cone{{{26, 48}, {60, 22}, {60, 106}, {26, 80}}};
    return std::min(P::roundedBox(p, {24, 64}, {12, 16}, 4.0f), P::polygon(p, cone, 3.0f));
}

float phone(Vec2 p) {
    return P::roundedBox(p, {64, 64}, {22, 38}, 8.0f);
}

float phoneScreen(Vec2 p) {
    return P::roundedBox(p, {64, 60}, {14, 26}, 3.0f);
}

Image paintGear() {
    Image image = P::canvas(kSize, kSize, Color::white());
    auto gear = [](Vec2 p) {
        float d = P::circle(p, {64, 64}, 38.0f);
        for (int i = 0; i < 8; ++i) {
            const float angle = static_cast<float>(i) * mathf::kPi / 4.0f;
            // A tooth reaches 50 + 9 = 59 pixels from the centre, 21 past the body's 38 and still
            // inside the picture's half size of 64.
            const Vec2 tip{64.0f + std::cos(angle) * 50.0f, 64.0f + std::sin(angle) * 50.0f};
            d = std::min(d, P::capsule(p, {64, 64}, tip, 9.0f));
        }
        // Cut after the teeth are joined, because their capsules start at the centre and would
        // fill the hole again.
        return std::max(d, -P::circle(p, {64, 64}, 16.0f)); // the hole in the middle
    };
    P::fill(image, gear, Color::white());
    return image;
}

Image paintSound(bool on) {
    Image image = P::canvas(kSize, kSize, Color::white());
    P::fill(image, speaker, Color::white());
    if (on) {
        P::fill(
            image,
            [](Vec2 p) {
                return arc(p, {62, 64}, 22.0f, 5.0f, 0.85f);
            },
            Color::white());
        P::fill(
            image,
            [](Vec2 p) {
                return arc(p, {62, 64}, 42.0f, 5.0f, 0.8f);
            },
            Color::white());
    } else {
        P::fill(image, strike, Color::white());
    }
    return image;
}

Image paintHaptics(bool on) {
    Image image = P::canvas(kSize, kSize, Color::white());
    // Cutting out the screen leaves a frame 8 pixels wide at the top and sides and 16 at the
    // bottom, since the screen is centred at y 60 and the phone at 64.
    P::fill(
        image, [](Vec2 p) { return std::max(phone(p), -phoneScreen(p)); }, Color::white());
    if (on) {
        // Two short strokes either side: the phone buzzing.
        for (const float side : {-1.0f, 1.0f}) {
            P::fill(
                image,
                [side](Vec2 p) {
                    // Side -1 gives strokes at x 28 and 16, side 1 at 100 and 112.
                    const float x = 64.0f + side * 36.0f;
                    const float x2 = 64.0f + side * 48.0f;
                    return std::min(P::capsule(p, {x, 46}, {x, 82}, 4.0f),
                                    P::capsule(p, {x2, 54}, {x2, 74}, 4.0f));
                },
                Color::white());
        }
    } else {
        P::fill(image, strike, Color::white());
    }
    return image;
}

} // namespace

const SettingsArt& SettingsArt::shared() {
    static const SettingsArt art;
    return art;
}

SettingsArt::SettingsArt()
    : gear(texture(&paintGear)), soundOn(texture([] { return paintSound(true); })),
      soundOff(texture([] { return paintSound(false); })),
      hapticsOn(texture([] { return paintHaptics(true); })),
      hapticsOff(texture([] { return paintHaptics(false); })) {}

} // namespace kr
