/*
 * Paints the HUD's icons and panel backgrounds in code from distance functions. A painter builds
 * its image back to front, since later fills cover earlier ones, and texture() wraps it so that it
 * can run after the call that asked for it. The shared HudArt holds the fixed icons as members,
 * while panels are made on request and cached by texel size, corner radius and look.
 */
#include "content/ui/HudArt.h"

#include "content/ui/SdfPainter.h"
#include "platform/render/TextureBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kr {
namespace {

using P = SdfPainter;

// Panels are drawn at half the canvas's units: sharp at the phones' scales, small in memory.
constexpr float kPanelTexelsPerUnit = 0.5f;

// Painted when first drawn (or ahead of that by the painting worker): a screen never shown costs
// nothing, and a headless race draws none.
TexturePtr texture(int width, int height, LazyImage::Painter paint) {
    auto t = std::make_shared<Texture>(LazyImage::make(width, height, std::move(paint)),
                                       TextureFilter::Linear, TextureWrap::Clamp);
    t->setMipmaps(false);
    return t;
}

Color mix(Color a, Color b, float t) {
    return Color::lerp(a, b, t);
}

// Layers run from the dark rim up to the glint. For the inner ring, the absolute distance to a
// circle of radius 40, less 4, is negative only between radii 36 and 44, which gives a band 8
// texels wide.
Image paintCoin() {
    const int s = 128;
    Image image = P::canvas(s, s, HudColors::gold);
    const Vec2 c{64.0f, 64.0f};
    const Color rim = Color::fromHex(0xC77800);
    const Color face = HudColors::gold;
    const Color shine = Color::fromHex(0xFFE680);
    P::fill(
        image, [c](Vec2 p) { return P::circle(p, c, 62.0f); }, rim);
    P::fill(
        image,
        [c](Vec2 p) {
            // The face is 6 smaller than the rim and sits 3 higher, so 3 texels of rim show above
            // it and 9 below, which reads as thickness.
            return P::circle(p, c + Vec2{0, -3}, 56.0f);
        },
        face);
    // An inner ring and a bar in relief: reads as a coin at 40 pixels and as money at 100.
    P::fill(
        image, [c](Vec2 p) { return std::abs(P::circle(p, c, 40.0f)) - 4.0f; }, rim.withAlpha(0.55f));
    P::fill(
        image,
        [c](Vec2 p) {
            return P::roundedBox(p, c, {9.0f, 24.0f}, 6.0f);
        },
        rim);
    P::fill(
        image,
        [c](Vec2 p) {
            // Smaller by 3 and shifted 2 up and left, the light bar leaves 1 texel of the dark bar
            // on its top and left and 5 on its bottom and right.
            return P::roundedBox(p, c + Vec2{-2, -2}, {6.0f, 21.0f}, 5.0f);
        },
        shine);
    P::fill(
        image,
        [c](Vec2 p) {
            return P::capsule(p, c + Vec2{-30, -26}, c + Vec2{-14, -40}, 5.0f);
        },
        Color::white().withAlpha(0.75f));
    return image;
}

Image paintCrown() {
    const int w = 128;
    const int h = 112;
    Image image = P::canvas(w, h, HudColors::ink);
    const std::array<Vec2, 7> outline{
        {{14, 40}, {40, 62}, {64, 22}, {88, 62}, {114, 40}, {104, 96}, {24, 96}}};
    auto body = [&outline](Vec2 p) { return P::polygon(p, outline, 3.0f); };
    // Each ball is centred 6 texels above a point of the crown, close enough to overlap it.
    auto balls = [](Vec2 p) {
        return std::min(
            {P::circle(p, {14, 34}, 9.0f), P::circle(p, {64, 16}, 10.0f), P::circle(p, {114, 34}, 9.0f)});
    };
    // The smaller of two distances describes the union of the shapes, so the outline follows body
    // and balls as one silhouette.
    auto crown = [&](Vec2 p) { return std::min(body(p), balls(p)); };
    P::outlined(
        image, crown, [](Vec2 p) { return mix(Color::fromHex(0xFFE066), HudColors::gold, p.y / 100.0f); },
        HudColors::ink, 5.0f);
    P::fill(
        image,
        [](Vec2 p) {
            return P::roundedBox(p, {64, 84}, {38, 5}, 3.0f);
        },
        Color::fromHex(0xC77800));
    P::fill(
        image,
        [](Vec2 p) {
            return P::circle(p, {64, 64}, 8.0f);
        },
        HudColors::danger);
    return image;
}

Image paintPlayerMarker() {
    const int s = 128;
    Image image = P::canvas(s, s, HudColors::ink);
    // A round badge with a tip pointing down at the bar.
    const std::array<Vec2, 3> tip{{{40, 86}, {88, 86}, {64, 124}}};
    // The tip's base at y 86 lies inside the disc, which reaches down to 106, so the two join
    // without a gap.
    auto shape = [&tip](Vec2 p) { return std::min(P::circle(p, {64, 58}, 48.0f), P::polygon(p, tip, 4.0f)); };
    P::outlined(image, shape, Color::white(), HudColors::ink, 5.0f);
    // This disc covers y 22 to 94, so the gradient's (y - 22) / 72 goes from 0 at its top to 1 at
    // its bottom.
    P::fill(
        image,
        [](Vec2 p) {
            return P::circle(p, {64, 58}, 36.0f);
        },
        [](Vec2 p) { return mix(Color::fromHex(0x7CEBFF), HudColors::player, (p.y - 22.0f) / 72.0f); });
    P::fill(
        image,
        [](Vec2 p) {
            return P::circle(p, {64, 58}, 13.0f);
        },
        Color::white());
    return image;
}

Image paintChevron(bool left) {
    const int w = 128;
    const int h = 160;
    Image image = P::canvas(w, h, Color::white());
    auto chevron = [left](Vec2 p) {
        // The shape is defined once, with its point at x 36. For the right-hand version the sample
        // is mirrored, so the point appears at 128 - 36 = 92. The 128 must stay equal to the image
        // width.
        const float x = left ? p.x : 128.0f - p.x;
        const Vec2 q{x, p.y};
        return std::min(P::capsule(q, {92, 24}, {36, 80}, 18.0f), P::capsule(q, {36, 80}, {92, 136}, 18.0f));
    };
    P::outlined(image, chevron, Color::white(), Color::fromHex(0xD9E2FF), 3.0f);
    return image;
}

Image paintPointerDown() {
    const int w = 96;
    const int h = 72;
    Image image = P::canvas(w, h, Color::white());
    const std::array<Vec2, 3> tip{{{10, 8}, {86, 8}, {48, 62}}};
    P::fill(
        image, [&tip](Vec2 p) { return P::polygon(p, tip, 6.0f); }, Color::white());
    return image;
}

Image paintHand() {
    const int w = 160;
    const int h = 200;
    Image image = P::canvas(w, h, HudColors::ink);
    auto hand = [](Vec2 p) {
        const float palm = P::roundedBox(p, {84, 138}, {44, 42}, 22.0f);
        const float index = P::capsule(p, {70, 28}, {70, 110}, 15.0f);
        const float middle = P::capsule(p, {98, 92}, {98, 118}, 14.0f);
        const float ring = P::capsule(p, {122, 100}, {122, 124}, 13.0f);
        const float thumb = P::capsule(p, {26, 116}, {52, 150}, 15.0f);
        // The lower ends of the fingers and thumb lie inside the palm box, so the union is one
        // connected hand.
        return std::min({palm, index, middle, ring, thumb});
    };
    P::outlined(image, hand, Color::white(), HudColors::ink, 7.0f);
    // Knuckle creases and a cuff keep the silhouette a hand and not a glove.
    auto creases = [](Vec2 p) {
        return std::min(P::capsule(p, {86, 106}, {86, 112}, 2.5f),
                        P::capsule(p, {110, 112}, {110, 118}, 2.5f));
    };
    P::fill(image, creases, HudColors::ink.withAlpha(0.6f));
    // The cuff starts at y 178, 2 texels above the palm's lower edge, and is painted after the
    // outline so that it covers it there.
    P::fill(
        image,
        [](Vec2 p) {
            return P::roundedBox(p, {86, 188}, {40, 10}, 5.0f);
        },
        HudColors::player);
    return image;
}

Image paintKnockout() {
    const int s = 96;
    Image image = P::canvas(s, s, HudColors::ink);
    std::array<Vec2, 16> star{};
    for (size_t i = 0; i < star.size(); ++i) {
        const float angle = static_cast<float>(i) / static_cast<float>(star.size()) * 2.0f * mathf::kPi;
        // Even corners are outer points and odd ones inner notches, so 16 corners make a star with
        // 8 spikes.
        const float r = i % 2 == 0 ? 44.0f : 26.0f;
        star[i] = {48.0f + std::cos(angle) * r, 48.0f + std::sin(angle) * r};
    }
    // The star is not convex: a union of the triangles that fan out from its centre.
    auto shape = [&star](Vec2 p) {
        float d = 1e9f;
        for (size_t i = 0; i < star.size(); ++i) {
            // The modulo closes the star: the last wedge joins corner 15 back to corner 0.
            const std::array<Vec2, 3> wedge{{{48, 48}, star[i], star[(i + 1) % star.size()]}};
            d = std::min(d, P::polygon(p, wedge));
        }
        return d;
    };
    P::outlined(image, shape, Color::fromHex(0xFF8A1F), HudColors::ink, 4.0f);
    P::fill(
        image,
        [](Vec2 p) {
            return P::circle(p, {48, 48}, 16.0f);
        },
        Color::fromHex(0xFFE066));
    return image;
}

Image paintFadeUp() {
    Image image(1, 64);
    for (int y = 0; y < 64; ++y) {
        const float t = static_cast<float>(y) / 63.0f; // 0 at the top row
        // Squaring keeps the upper part faint: alpha is 0 in the top row, about 0.24 at row 31 and
        // 1 in the bottom row.
        image.setPixel(0, y, Color::white().withAlpha(t * t));
    }
    return image;
}

// Paints in white and greys only; no colour is passed in, and none is part of the cache key in
// HudArt::panel.
Image paintPanel(int w, int h, int radius, PanelLook look) {
    Image image = P::canvas(w, h, Color::white());
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const float r = static_cast<float>(radius);
    const Vec2 centre{fw * 0.5f, fh * 0.5f};
    // The box stops 1 texel inside the image on each side.
    const Vec2 half{fw * 0.5f - 1.0f, fh * 0.5f - 1.0f};
    switch (look) {
    case PanelLook::Flat:
        P::fill(
            image, [=](Vec2 p) { return P::roundedBox(p, centre, half, r); },
            [fh](Vec2 p) { return Color::lerp(Color::white(), Color(0.9f, 0.91f, 0.95f), p.y / fh); });
        break;
    case PanelLook::Button: {
        // The lip is a tenth of the height but at least 3 texels. At height 70 it is 7: the base
        // covers y 1 to 69, and the face, raised and shortened by half the lip, covers 1 to 62.
        // Their top edges coincide and the darker base shows only below.
        const float lip = std::max(3.0f, fh * 0.1f);
        P::fill(
            image, [=](Vec2 p) { return P::roundedBox(p, centre, half, r); }, Color(0.62f, 0.64f, 0.7f));
        const Vec2 faceCentre{centre.x, centre.y - lip * 0.5f};
        const Vec2 faceHalf{half.x, half.y - lip * 0.5f};
        P::fill(
            image, [=](Vec2 p) { return P::roundedBox(p, faceCentre, faceHalf, r); },
            [fh](Vec2 p) { return Color::lerp(Color::white(), Color(0.86f, 0.86f, 0.86f), p.y / fh); });
        // A glint across the top of the face.
        P::fill(
            image,
            [=](Vec2 p) {
                // Taking 0.8 of the radius off each end pulls the glint in from the rounded
                // corners.
                return P::roundedBox(p, {centre.x, fh * 0.2f}, {half.x - r * 0.8f, fh * 0.05f}, fh * 0.05f);
            },
            Color::white().withAlpha(0.45f));
        break;
    }
    case PanelLook::Field:
        P::fill(
            image, [=](Vec2 p) { return P::roundedBox(p, centre, half, r); }, Color(0.7f, 0.74f, 0.84f));
        P::fill(
            image,
            [=](Vec2 p) {
                // Box and radius shrink by the same 3 texels, so the border keeps its width round
                // the corners.
                return P::roundedBox(p, centre, half - Vec2{3, 3}, r - 3.0f);
            },
            Color::white());
        break;
    }
    return image;
}

} // namespace

// Created on the first call and kept until the program ends, so callers share the same icons and
// one panel cache.
HudArt& HudArt::shared() {
    static HudArt art;
    return art;
}

// The sizes given here repeat those inside the painters, so change both together.
HudArt::HudArt()
    : coin(texture(128, 128, &paintCoin)), crown(texture(128, 112, &paintCrown)),
      playerMarker(texture(128, 128, &paintPlayerMarker)),
      chevronLeft(texture(128, 160, [] { return paintChevron(true); })),
      chevronRight(texture(128, 160, [] { return paintChevron(false); })),
      pointerDown(texture(96, 72, &paintPointerDown)), hand(texture(160, 200, &paintHand)),
      knockout(texture(96, 96, &paintKnockout)), glow(TextureBuilder::softCircle(128)),
      fadeUp(texture(1, 64, &paintFadeUp)),
      checker(TextureBuilder::checker(32, 4, Color::white(), HudColors::ink)) {}

// Sizes are rounded to texels and kept within 4 to 1024, and the radius may not exceed half the
// shorter side. A panel of 520 by 78 units with radius 39 becomes 260 by 39 texels; its radius
// rounds to 20 and is then cut to 19.
TexturePtr HudArt::panel(Vec2 size, float radius, PanelLook look) {
    const int w = std::clamp(static_cast<int>(std::lround(size.x * kPanelTexelsPerUnit)), 4, 1024);
    const int h = std::clamp(static_cast<int>(std::lround(size.y * kPanelTexelsPerUnit)), 4, 1024);
    const int r =
        std::clamp(static_cast<int>(std::lround(radius * kPanelTexelsPerUnit)), 0, std::min(w, h) / 2);
    // Looking up a new key inserts an empty pointer, and the reference lets the assignment below
    // fill that slot. Requests that round to the same texels share one texture.
    TexturePtr& cached = panels_[{w, h, r, look}];
    if (!cached) {
        // The values are captured by copy because the painter can run after this call has
        // returned.
        cached = texture(w, h, [w, h, r, look] { return paintPanel(w, h, r, look); });
    }
    return cached;
}

} // namespace kr
