/*
 * Builds item models out of unit primitives, fills in particle settings, and paints the HUD icons
 * from distance functions. The model builders hang their parts under the node they are given, and
 * the particle functions return plain settings for the caller to play. An icon function hands a
 * glyph to icon(), which wraps it in a painter that runs later; paint() then turns the glyph's
 * distances into soft-edged pixels, one coat over another. The icon textures live in function
 * statics, so repeated calls share one texture per item.
 */
#include "content/models/ItemModels.h"

#include "content/models/ModelParts.h"
#include "platform/math/Mathf.h"
#include "platform/render/Image.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace kr::item_models {

using namespace model_parts;

namespace {

// Shared by the speed model, the end colour of boostBurst() and the disc of the speed icon, so one
// change recolours all three. The freeze icon does not follow kFreezeColor: its disc has a darker
// blue of its own.
constexpr Color kSpeedColor = Color::fromHex(0xFFB020);
constexpr Color kFreezeColor = Color::fromHex(0x6FD8FF);
constexpr Color kRocketColor = Color::fromHex(0xE8413A);

// Reaches the second colour at half of the particle's life, then keeps that hue while its alpha
// runs down to zero. Repeating r, g and b in the last key stops the colour from drifting during
// the fade.
Gradient fadeFrom(Color from, Color to) {
    return Gradient::withAlpha({{0.0f, from}, {0.5f, to}, {1.0f, Color(to.r, to.g, to.b, 0.0f)}});
}

// A shape is negative inside, in pixels of the icon.
using Shape = std::function<float(float x, float y)>;

// Plain distance to the nearest point of the segment, so it is never negative. Callers subtract a
// radius to get a Shape with an inside: minus 5 makes a round-ended stroke 10 pixels wide.
float segment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // The projection onto the line is clamped so that points beyond an end measure to that end.
    // With equal ends len2 is zero, and t = 0 avoids the division and measures to the single
    // point.
    const float t = len2 > 0.0f ? mathf::clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0f;
    return std::hypot(px - (ax + dx * t), py - (ay + dy * t));
}

// Convex polygon in either winding: the largest of the distances outside its edges. Asked once per
// pixel of an icon: the corners come as a list on the stack, not a vector made for every pixel.
float polygon(float px, float py, std::initializer_list<std::array<float, 2>> list) {
    const std::array<float, 2>* corners = list.begin();
    const size_t count = list.size();
    // The average of the corners lies inside a convex shape, which is what lets the loop below
    // tell the outer side of an edge without knowing the winding.
    float cx = 0.0f;
    float cy = 0.0f;
    for (const auto& corner : list) {
        cx += corner[0] / static_cast<float>(count);
        cy += corner[1] / static_cast<float>(count);
    }
    float outside = -1e9f;
    for (size_t i = 0; i < count; ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % count];
        // Neighbouring corners must differ, since this length divides the normal.
        const float len = std::hypot(b[0] - a[0], b[1] - a[1]);
        float nx = -(b[1] - a[1]) / len;
        float ny = (b[0] - a[0]) / len;
        if (nx * (cx - a[0]) + ny * (cy - a[1]) > 0.0f) {
            nx = -nx; // point the normal away from the centre
            ny = -ny;
        }
        // Inside, all the edge distances are negative and the largest belongs to the nearest edge.
        // Beyond a corner the result is smaller than the true distance, so a polygon grown by an
        // offset keeps sharp corners instead of round ones.
        outside = std::max(outside, (px - a[0]) * nx + (py - a[1]) * ny);
    }
    return outside;
}

// Lays one coat of a colour over what the image already holds, so the order of calls decides what
// ends up on top.
void paint(Image& image, const Shape& shape, Color color) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Samples at the pixel's centre, hence the half.
            const float d = shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Gives an edge one pixel wide: a distance of -0.5 or less covers fully, 0 covers
            // half, and 0.5 or more leaves the pixel untouched.
            const float cover = mathf::clamp01(0.5f - d);
            if (cover <= 0.0f) {
                continue;
            }
            const Color under = image.pixel(x, y);
            const float a = cover * color.a;
            // Source-over blending with colours that are not premultiplied. Half cover of an
            // opaque colour over an opaque pixel gives 0.5 + 1 * 0.5 = 1, so soft inner edges stay
            // opaque.
            const float outA = a + under.a * (1.0f - a);
            auto mix = [&](float c, float u) {
                // Dividing by outA takes the alpha weight back out. Over a fully transparent pixel
                // this returns the new colour unchanged, so the rim does not pick up the
                // background; the test guards the case where both alphas are zero.
                return outA > 0.0f ? (c * a + u * under.a * (1.0f - a)) / outA : c;
            };
            image.setPixel(x, y,
                           Color(mix(color.r, under.r), mix(color.g, under.g), mix(color.b, under.b), outA));
        }
    }
}

// A coloured disc with a white rim and the item's white glyph outlined in dark ink. Painted when
// first drawn: a headless race never shows one.
TexturePtr icon(Color disc, Shape glyph) {
    // The glyph functions and the two radii below are written in pixels of a 128 icon centred on
    // 64, so this size can't change alone.
    constexpr int kSize = 128;
    // The painter runs after icon() has returned, so it owns the glyph and a copy of the disc
    // colour rather than referring to them.
    auto paintIcon = [disc, glyph = std::move(glyph)] {
        constexpr float c = kSize * 0.5f;
        Image image(kSize, kSize, Color(disc.r, disc.g, disc.b, 0.0f));
        const Color ink = Color::fromHex(0x1B1F3B);
        // Radius 62 leaves two pixels to the border, enough for the soft edge. The disc of radius
        // 54 goes on top and leaves 8 pixels of white as the rim.
        paint(
            image, [c](float x, float y) { return std::hypot(x - c, y - c) - 62.0f; }, Color::white());
        paint(
            image, [c](float x, float y) { return std::hypot(x - c, y - c) - 54.0f; }, disc);
        // The glyph grown by 5 pixels goes down first, in ink; the white glyph painted after it
        // leaves that margin showing as the outline.
        paint(
            image, [&glyph](float x, float y) { return glyph(x, y) - 5.0f; }, ink);
        paint(image, glyph, Color::white());
        return image;
    };
    return std::make_shared<Texture>(LazyImage::make(kSize, kSize, std::move(paintIcon)));
}

} // namespace

void buildSpeedIcon(SceneObject& root) {
    // Two parallel slabs, shifted to opposite sides, read as the zigzag of a bolt. The tip's 155
    // degrees is the slabs' -25 plus a half turn, so the cone points down along the same slant.
    const MaterialPtr bolt = glowing(kSpeedColor, 0.9f);
    addPart(root, "BoltTop", unitBox(), bolt, {0.1f, 0.25f, 0.0f}, {0.22f, 0.6f, 0.22f},
            Quat::euler(0.0f, 0.0f, -25.0f));
    addPart(root, "BoltBottom", unitBox(), bolt, {-0.1f, -0.25f, 0.0f}, {0.22f, 0.6f, 0.22f},
            Quat::euler(0.0f, 0.0f, -25.0f));
    addPart(root, "Tip", unitCone(), bolt, {-0.2f, -0.6f, 0.0f}, {0.3f, 0.35f, 0.3f},
            Quat::euler(0.0f, 0.0f, 155.0f));
    addPart(root, "Halo", unitSphere(), glowing(Color::fromHex(0xFFF1B0), 0.4f), {}, Vec3::one() * 0.35f);
}

void buildFreezeIcon(SceneObject& root) {
    const MaterialPtr ice = glowing(kFreezeColor, 0.8f);
    // The bars run through the centre, so three of them at 0, 60 and 120 degrees make six arms.
    for (int i = 0; i < 3; ++i) {
        addPart(root, "Arm", unitBox(), ice, {}, {0.12f, 1.0f, 0.12f},
                Quat::euler(0.0f, 0.0f, static_cast<float>(i) * 60.0f));
    }
    addPart(root, "Core", unitSphere(), shiny(Color::fromHex(0xE8FAFF), 0.9f), {}, Vec3::one() * 0.32f);
}

void buildRocketIcon(SceneObject& root) {
    SceneObject& body = addGroup(root, "Rocket", {}, Quat::euler(0.0f, 0.0f, 0.0f));
    // The same rocket as buildRocket() makes for any caller, scaled at its root so that all its
    // parts grow together.
    buildRocket(body).node().setLocalScale(Vec3::one() * 1.2f);
}

SceneObject& buildRocket(SceneObject& root) {
    SceneObject& model = addGroup(root, "RocketModel");
    // Cylinders and cones stand along Y; this lays them along +Z. Scale applies before the turn,
    // so the middle number of a part's scale is its length along the rocket.
    const Quat alongZ = Quat::euler(90.0f, 0.0f, 0.0f);
    addPart(model, "Body", unitCylinder(), shiny(Color::fromHex(0xF2F4F7), 0.6f), {}, {0.34f, 1.0f, 0.34f},
            alongZ);
    addPart(model, "Nose", unitCone(), shiny(kRocketColor, 0.6f), {0.0f, 0.0f, 0.68f}, {0.34f, 0.38f, 0.34f},
            alongZ);
    addPart(model, "Band", unitCylinder(), solid(kRocketColor), {0.0f, 0.0f, 0.15f}, {0.36f, 0.12f, 0.36f},
            alongZ);
    // Turning a group per fin lets one offset along its Y serve all four, at 45, 135, 225 and 315
    // degrees. A fin reaches from 0.14 to 0.40 off the axis, so its root is buried in the body of
    // radius 0.17.
    for (int i = 0; i < 4; ++i) {
        SceneObject& arm = addGroup(model, "FinArm", {0.0f, 0.0f, -0.4f},
                                    Quat::euler(0.0f, 0.0f, static_cast<float>(i) * 90.0f + 45.0f));
        addPart(arm, "Fin", unitBox(), solid(kRocketColor), {0.0f, 0.27f, 0.0f}, {0.05f, 0.26f, 0.3f});
    }
    // Turned the opposite way to the nose, so it points backwards. As a child of the model it
    // disappears together with the rocket.
    addPart(model, "Flame", unitCone(), glowing(Color::fromHex(0xFFB020), 1.0f), {0.0f, 0.0f, -0.68f},
            {0.26f, 0.4f, 0.26f}, Quat::euler(-90.0f, 0.0f, 0.0f));
    return model;
}

ParticleEffectSettings rocketSmoke() {
    ParticleEffectSettings s;
    s.looping = true;
    s.playOnEnable = true;
    // At 60 puffs a second living at most 1 second, about 60 are alive at once, well under the cap
    // of 120.
    s.ratePerSecond = 60.0f;
    s.startSpeedMin = 0.2f;
    s.startSpeedMax = 0.8f;
    s.lifetimeMin = 0.6f;
    s.lifetimeMax = 1.0f;
    s.startSizeMin = 0.35f;
    s.startSizeMax = 0.55f;
    s.endSizeFactor = 3.0f;
    s.spreadDegrees = 180.0f;
    s.dragPerSecond = 1.0f;
    // The orange lasts for the first 12 percent of a puff's life, about a tenth of a second, so
    // the glow stays close to the rocket and the rest of the trail is grey.
    s.colorOverLife = Gradient::withAlpha({{0.0f, Color::fromHex(0xFF9A2E, 0.95f)},
                                           {0.12f, Color::fromHex(0xB8B8BC, 0.85f)},
                                           {1.0f, Color(0.45f, 0.45f, 0.48f, 0.0f)}});
    s.maxParticles = 120;
    s.seed = 601u;
    return s;
}

ParticleEffectSettings rocketExplosion() {
    ParticleEffectSettings s =
        ParticleEffectSettings::triggeredBursts(0.8f, {ParticleBurst{0.0f, 70}, ParticleBurst{0.08f, 30}});
    s.startSpeedMin = 4.0f;
    s.startSpeedMax = 13.0f;
    s.lifetimeMin = 0.4f;
    s.lifetimeMax = 0.9f;
    s.startSizeMin = 0.6f;
    s.startSizeMax = 1.3f;
    s.endSizeFactor = 0.3f;
    s.spreadDegrees = 180.0f;
    s.dragPerSecond = 2.5f;
    s.gravityModifier = 0.3f;
    // Not additive: over a bright sky and asphalt an additive blast washes out to white.
    s.additive = false;
    s.colorOverLife = Gradient::withAlpha({{0.0f, Color::fromHex(0xFFE066)},
                                           {0.25f, Color::fromHex(0xFF7A1A)},
                                           {0.6f, Color::fromHex(0xD8341E, 0.9f)},
                                           {1.0f, Color(0.25f, 0.2f, 0.2f, 0.0f)}});
    // Must hold both bursts together: 70 + 30 = 100 particles, as the second starts before the
    // first ones die.
    s.maxParticles = 150;
    s.seed = 602u;
    return s;
}

void buildIceBlock(SceneObject& root, float width, float height, float length) {
    const MaterialPtr ice = glowing(Color::fromHex(0xA8E8FF, 0.55f), 0.5f);
    // Raised by half its height so that the block stands on the node's y = 0.
    addPart(root, "Ice", unitBox(), ice, {0.0f, height * 0.5f, 0.0f}, {width, height, length});
    const MaterialPtr crystal = glowing(Color::fromHex(0xE8FAFF), 0.8f);
    // Fractions of the block: x of its full width, y of its height, z of half its length. So x =
    // -0.5 is a side edge and y = 1 the top face.
    const std::array<Vec3, 4> spots{Vec3(-0.5f, 1.0f, 0.4f), Vec3(0.45f, 1.0f, -0.3f), Vec3(0.1f, 1.0f, 0.8f),
                                    Vec3(-0.2f, 1.0f, -0.7f)};
    for (size_t i = 0; i < spots.size(); ++i) {
        // For a block 1.5 wide, 1.2 high and 2.5 long the first crystal lands at (-0.75, 1.2,
        // 0.5). Crystals move with the block's size but keep their own.
        const Vec3 at(spots[i].x * width, height * spots[i].y, spots[i].z * length * 0.5f);
        addPart(
            root, "Crystal", unitCone(), crystal, at, {0.25f, 0.55f, 0.25f},
            Quat::euler(static_cast<float>(i) * 12.0f - 18.0f, 0.0f, static_cast<float>(i) * 17.0f - 25.0f));
    }
}

ParticleEffectSettings frostMist() {
    ParticleEffectSettings s;
    s.ratePerSecond = 14.0f;
    s.startSpeedMin = 0.3f;
    s.startSpeedMax = 0.9f;
    s.lifetimeMin = 0.8f;
    s.lifetimeMax = 1.3f;
    s.startSizeMin = 0.2f;
    s.startSizeMax = 0.4f;
    s.endSizeFactor = 1.8f;
    s.spreadDegrees = 60.0f;
    s.emitRadius = 1.0f;
    // The alphas passed in are kept, so the mist starts at 0.8, is down to 0.5 at half life and
    // then vanishes.
    s.colorOverLife = fadeFrom(Color::fromHex(0xFFFFFF, 0.8f), Color::fromHex(0xBDEEFF, 0.5f));
    s.seed = 603u;
    return s;
}

ParticleEffectSettings boostBurst() {
    ParticleEffectSettings s = ParticleEffectSettings::triggeredBursts(0.3f, {ParticleBurst{0.0f, 40}});
    s.startSpeedMin = 6.0f;
    s.startSpeedMax = 11.0f;
    s.lifetimeMin = 0.25f;
    s.lifetimeMax = 0.5f;
    s.startSizeMin = 0.25f;
    s.startSizeMax = 0.45f;
    s.endSizeFactor = 0.2f;
    s.spreadDegrees = 70.0f;
    s.emitRadius = 0.6f;
    s.additive = true;
    s.colorOverLife = fadeFrom(Color::fromHex(0xFFF6C0), kSpeedColor);
    s.seed = 604u;
    return s;
}

ParticleEffectSettings boxIdleSparkles() {
    ParticleEffectSettings s;
    // With lives of 0.6 to 1 second, some 5 to 8 sparkles are in the air at a time.
    s.ratePerSecond = 8.0f;
    s.startSpeedMin = 0.4f;
    s.startSpeedMax = 1.0f;
    s.lifetimeMin = 0.6f;
    s.lifetimeMax = 1.0f;
    s.startSizeMin = 0.12f;
    s.startSizeMax = 0.25f;
    s.spreadDegrees = 50.0f;
    s.emitRadius = 0.8f;
    s.additive = true;
    s.colorOverLife = fadeFrom(Color::fromHex(0xF4E3FF), Color::fromHex(0xB47CFF));
    s.seed = 605u;
    return s;
}

ParticleEffectSettings boxPickupBurst() {
    ParticleEffectSettings s = ParticleEffectSettings::triggeredBursts(0.3f, {ParticleBurst{0.0f, 36}});
    s.startSpeedMin = 4.0f;
    s.startSpeedMax = 8.0f;
    s.lifetimeMin = 0.3f;
    s.lifetimeMax = 0.6f;
    s.startSizeMin = 0.2f;
    s.startSizeMax = 0.4f;
    s.endSizeFactor = 0.4f;
    s.spreadDegrees = 180.0f;
    s.emitRadius = 0.5f;
    s.additive = true;
    // Ends on the same violet as boxIdleSparkles(); change the two together to keep the box and
    // its flash matched.
    s.colorOverLife = fadeFrom(Color::fromHex(0xFFFFFF), Color::fromHex(0xB47CFF));
    s.seed = 606u;
    return s;
}

TexturePtr speedIconTexture() {
    static const TexturePtr texture = icon(kSpeedColor, [](float x, float y) {
        // The smallest distance joins the shapes into one. The upper two meet at y = 60, between
        // two pixel rows, so the centres at 59.5 and 60.5 are both fully covered and no seam
        // shows; the lower point overlaps the middle by 4 pixels.
        return std::min(
            polygon(x, y, {{70.0f, 22.0f}, {80.0f, 22.0f}, {66.0f, 60.0f}, {52.0f, 60.0f}}),
            std::min(polygon(x, y, {{46.0f, 60.0f}, {84.0f, 60.0f}, {62.0f, 70.0f}, {44.0f, 70.0f}}),
                     polygon(x, y, {{62.0f, 66.0f}, {76.0f, 66.0f}, {50.0f, 108.0f}})));
    });
    return texture;
}

TexturePtr freezeIconTexture() {
    static const TexturePtr texture = icon(Color::fromHex(0x2E8FE0), [](float x, float y) {
        float d = 1e9f;
        // Strokes through the centre, 36 pixels to either side plus a radius of 5, reach 41 and
        // stay well within the disc of 54.
        for (int i = 0; i < 3; ++i) {
            const float a = static_cast<float>(i) * mathf::kPi / 3.0f;
            const float dx = std::cos(a) * 36.0f;
            const float dy = std::sin(a) * 36.0f;
            d = std::min(d, segment(x, y, 64.0f - dx, 64.0f - dy, 64.0f + dx, 64.0f + dy) - 5.0f);
        }
        // Twigs need all six directions, since they fork outwards from 26 pixels along an arm. At
        // 0.6 radians to either side and 12 long, their ends come out about level with the arm's
        // tip.
        for (int i = 0; i < 6; ++i) {
            const float a = static_cast<float>(i) * mathf::kPi / 3.0f;
            const float tx = 64.0f + std::cos(a) * 26.0f;
            const float ty = 64.0f + std::sin(a) * 26.0f;
            for (const float side : {-0.6f, 0.6f}) {
                d = std::min(d, segment(x, y, tx, ty, tx + std::cos(a + side) * 12.0f,
                                        ty + std::sin(a + side) * 12.0f) -
                                    4.0f);
            }
        }
        return d;
    });
    return texture;
}

TexturePtr rocketIconTexture() {
    static const TexturePtr texture = icon(kRocketColor, [](float x, float y) {
        // Tilted up to the right: rotate the point into the rocket's frame.
        const float a = mathf::kPi * 0.25f;
        // A rotation keeps lengths, so distances measured in u and v are still icon pixels and the
        // outline keeps its width.
        const float u = (x - 64.0f) * std::cos(a) - (y - 64.0f) * std::sin(a);
        const float v = (x - 64.0f) * std::sin(a) + (y - 64.0f) * std::cos(a);
        const float body = segment(u, v, 0.0f, -22.0f, 0.0f, 22.0f) - 11.0f;
        const float nose = polygon(u, v, {{-11.0f, -24.0f}, {0.0f, -44.0f}, {11.0f, -24.0f}});
        // One trapezoid passes behind the body and shows on both sides as fins; it is convex, as
        // polygon() requires.
        const float fins = polygon(u, v, {{-11.0f, 8.0f}, {-24.0f, 32.0f}, {24.0f, 32.0f}, {11.0f, 8.0f}});
        return std::min({body, nose, fins});
    });
    return texture;
}

} // namespace kr::item_models
