/*
 * Assembles the scenery of the race's end from scaled and placed primitive shapes, and supplies
 * the settings for the landing pads' particles. Each builder adds its parts under the root it is
 * given, in that node's local space, and returns nothing, so the builders can be called separately
 * and in any order. The textured materials are function-local statics shared by the models that
 * use them. The colour and particle functions only compute values and leave applying them to the
 * caller.
 */
#include "content/models/FinishModels.h"

#include "content/models/ModelParts.h"
#include "content/models/Spinner.h"
#include "platform/render/TextLabel3D.h"
#include "platform/render/TextureBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace kr::finish_models {

using namespace model_parts;

namespace {

// The static is built on the first call and returned by later ones, so the ramp's lip and the
// arch's banner use the same Material: a change to it shows on both. Nearest filtering keeps the
// edges of the squares hard.
MaterialPtr checkerMaterial() {
    static const MaterialPtr material = [] {
        auto m = std::make_shared<Material>();
        m->texture = TextureBuilder::checker(64, 8, Color::fromHex(0x1C1C1E), Color::fromHex(0xF4F4F4));
        m->texture->setFilter(TextureFilter::Nearest);
        return m;
    }();
    return material;
}

// The position is local to the parent. The label is returned by reference so that a caller can
// adjust it further, as the arch does to stop it turning to the camera.
TextLabel3D& addLabel(SceneObject& parent, const std::string& text, const Vec3& position, float lineHeight,
                      Color color) {
    SceneObject& object = parent.scene().createObject("Label", &parent.node());
    object.node().setLocalPosition(position);
    TextLabel3D& label = object.addComponent<TextLabel3D>();
    label.text = text;
    label.lineHeight = lineHeight;
    label.color = color;
    return label;
}

MaterialPtr asphaltMaterial() {
    static const MaterialPtr material = [] {
        auto m = std::make_shared<Material>();
        // Painted when first drawn: a headless race never draws it.
        m->texture = std::make_shared<Texture>(LazyImage::make(256, 256, [] {
            // This lambda captures nothing, so it can run long after the function has returned.
            // Its size matches the 256 by 256 given to LazyImage::make; change them together.
            return TextureBuilder::noise(256, 72.0f, Color::fromHex(0x3B4252), Color::fromHex(0x565E6E), 77u)
                ->image();
        }));
        return m;
    }();
    return material;
}

MaterialPtr kerbMaterial() {
    static const MaterialPtr material = [] {
        auto m = std::make_shared<Material>();
        m->texture =
            TextureBuilder::stripes(64, 12, Color::fromHex(0xE33B2E), Color::fromHex(0xF4F4F4), true);
        m->texture->setFilter(TextureFilter::Nearest);
        return m;
    }();
    return material;
}

} // namespace

// The length must not be zero, since deckPoint divides by it and by the run. With length 40 and
// height 9 the run is 41 and the slope about 12.7 degrees. Parts lying on the deck take their
// length from the run, not from the length, or they would stop short of the edge.
void buildFinishRamp(SceneObject& root, float length, float height, float width) {
    const float slope = std::atan2(height, length) * mathf::kRadToDeg;
    const float run = std::sqrt(length * length + height * height);
    const Quat onSlope = Quat::euler(-slope, 0.0f, 0.0f);
    // A point on the deck `along` units up the slope and `across` from the centre, `lift` above it.
    const auto deckPoint = [&](float along, float across, float lift) {
        // Converts distance along the slope to distance along the ground. On the 40 by 9 ramp,
        // 20.5 along gives z = 20 and y = 4.5. The lift is added straight up, not at right angles
        // to the deck.
        const float z = along / run * length;
        return Vec3(across, height * z / length + lift, z);
    };

    // The body under the deck: dark, so the painted deck reads against it.
    addPart(root, "RampBody", unitWedge(), solid(Color::fromHex(0x2E3440)), {0.0f, 0.0f, length * 0.5f},
            {width, height, length});
    addPart(root, "RampDeck", unitBox(), asphaltMaterial(), deckPoint(run * 0.5f, 0.0f, 0.02f),
            {width * 0.92f, 0.04f, run}, onSlope);

    // Red and white kerbs down both edges and yellow chevrons up the middle: the deck shows its slope
    // and which way to go even when it fills the screen.
    const float kerbWidth = std::max(0.6f, width * 0.05f);
    // The deck leaves 4% of the width bare on each side, and a kerb covers at least 5%, so no gap
    // shows between them. Below a width of 12 the 0.6 minimum takes over. The kerb's outer edge is
    // flush with the ramp's.
    for (const float s : {-1.0f, 1.0f}) {
        addPart(root, "RampKerb", unitBox(), kerbMaterial(),
                deckPoint(run * 0.5f, s * (width * 0.5f - kerbWidth * 0.5f), 0.05f), {kerbWidth, 0.06f, run},
                onSlope);
    }
    const MaterialPtr chevron = glowing(Color::fromHex(0xFFC62E), 0.5f);
    const float chevronStep = 4.0f;
    // Stopping 3 units early keeps the arrows clear of the checkered lip. A run of 41 gives nine
    // rows, at 2, 6 and so on up to 34; a run of 5 or less gives none.
    for (float along = 2.0f; along < run - 3.0f; along += chevronStep) {
        for (const float s : {-0.22f, 0.22f}) {
            addPart(root, "RampChevron", arrowPlate(), chevron, deckPoint(along, s * width, 0.06f),
                    {width * 0.16f, 1.0f, 1.6f}, onSlope);
        }
    }
    const MaterialPtr laneLine = solid(Color::fromHex(0xF4F4F4));
    // Same step as the chevrons but starting 1 unit earlier, so the dashes keep a fixed offset
    // from the rows beside them.
    for (float along = 1.0f; along < run - 2.5f; along += chevronStep) {
        addPart(root, "RampDash", unitBox(), laneLine, deckPoint(along, 0.0f, 0.05f), {0.3f, 0.05f, 1.6f},
                onSlope);
    }

    // The checkered lip lies on the slope just before the edge the karts fly off.
    addPart(root, "RampLip", unitBox(), checkerMaterial(), deckPoint(run - 1.0f, 0.0f, 0.06f),
            {width * 0.98f, 0.06f, 1.6f}, onSlope);

    // Side walls with a guard rail on posts and running lights along the top.
    const MaterialPtr side = solid(Color::fromHex(0xE33B2E));
    const MaterialPtr rail = shiny(Color::fromHex(0xDADDE2), 0.5f);
    const MaterialPtr light = glowing(Color::fromHex(0x7FE3FF), 0.9f);
    for (const float s : {-1.0f, 1.0f}) {
        // Half the wall's 0.5 thickness beyond the deck's edge, so the wall's inner face meets the
        // deck without narrowing it.
        const float x = s * (width * 0.5f + 0.25f);
        // The extra 0.4 of height grows along the wedge: the wall starts level with the deck and
        // ends 0.4 above it. Halfway up a ramp 9 high it stands at 4.7 beside a deck at 4.5.
        addPart(root, "RampSide", unitWedge(), side, {x, 0.0f, length * 0.5f}, {0.5f, height + 0.4f, length});
        addPart(root, "RampRail", unitBox(), rail, deckPoint(run * 0.5f, x, 1.1f), {0.18f, 0.18f, run},
                onSlope);
        // Posts are not given the slope's rotation, so they stand upright. Each is 1.1 tall and
        // centred at 0.55, which puts its foot on the deck line and its top at the rail's centre.
        for (float along = 0.5f; along < run; along += 3.0f) {
            addPart(root, "RampPost", unitBox(), rail, deckPoint(along, x, 0.55f), {0.14f, 1.1f, 0.14f});
            addPart(root, "RampLight", unitSphere(), light, deckPoint(along, x, 1.25f), Vec3::one() * 0.3f);
        }
    }
}

void buildFinishArch(SceneObject& root, float width, Color color) {
    const float height = 7.5f;
    const MaterialPtr pillar = shiny(color, 0.4f);
    const MaterialPtr band = solid(Color::fromHex(0xE33B2E));
    for (const float s : {-1.0f, 1.0f}) {
        // The pillars are 1.2 wide, so their inner faces stand 0.2 outside the given width and the
        // whole track width stays open between them.
        const float x = s * (width * 0.5f + 0.8f);
        addPart(root, "ArchPillar", unitBox(), pillar, {x, height * 0.5f, 0.0f}, {1.2f, height, 1.2f});
        for (const float y : {1.5f, 3.5f, 5.5f}) {
            // Slightly thicker than the pillar, 1.3 against 1.2, so the band stands 0.05 proud on
            // each side instead of sharing its faces.
            addPart(root, "ArchBand", unitBox(), band, {x, y, 0.0f}, {1.3f, 0.5f, 1.3f});
        }
        addPart(root, "ArchBeacon", unitSphere(), glowing(Color::fromHex(0xFFC62E), 0.8f),
                {x, height + 2.9f, 0.0f}, Vec3::one() * 0.9f);
    }
    // Spans 6.3 to 7.5 in height, so the clearance under the arch is 6.3.
    addPart(root, "ArchBanner", unitBox(), checkerMaterial(), {0.0f, height - 0.6f, 0.0f},
            {width, 1.2f, 0.2f});
    // A dark board with big white letters: readable from far down the track.
    const float boardHeight = 2.6f;
    // The extra 2.8 takes the board to the pillars' outer faces: 0.8 to the centre plus 0.6 of
    // half thickness on each side. It rests on the pillar tops and reaches 10.1.
    addPart(root, "ArchBoard", unitBox(), solid(Color::fromHex(0x1B2A4A)),
            {0.0f, height + boardHeight * 0.5f, 0.0f}, {width + 2.8f, boardHeight, 0.6f});
    addPart(root, "ArchBoardTrim", unitBox(), solid(Color::fromHex(0xFFC62E)), {0.0f, height + 0.05f, 0.0f},
            {width + 3.0f, 0.25f, 0.8f});
    addPart(root, "ArchBoardTrim", unitBox(), solid(Color::fromHex(0xFFC62E)),
            {0.0f, height + boardHeight - 0.05f, 0.0f}, {width + 3.0f, 0.25f, 0.8f});
    // Read from behind by the karts driving through; the label faces back along the track.
    TextLabel3D& label =
        addLabel(root, "FINISH", {0.0f, height + boardHeight * 0.5f, -0.4f}, 2.0f, Color::white());
    label.faceCamera = false;
}

void buildLandingLane(SceneObject& root, float width, float length, Color color) {
    // The box is 0.5 thick and centred at -0.25, which puts the driving surface exactly at y = 0.
    addPart(root, "LaneSurface", unitBox(), solid(color), {0.0f, -0.25f, length * 0.5f},
            {width, 0.5f, length});
    const MaterialPtr edge = solid(Color::fromHex(0xF4F4F4));
    for (const float s : {-1.0f, 1.0f}) {
        addPart(root, "LaneEdge", unitBox(), edge, {s * width * 0.5f, 0.02f, length * 0.5f},
                {0.5f, 0.06f, length});
    }
}

Color landingPadColor(float multiplier) {
    if (multiplier >= 5.0f) {
        return Color::fromHex(0xF2442E);
    }
    if (multiplier >= 3.0f) {
        return Color::fromHex(0xFF9A1F);
    }
    if (multiplier >= 2.0f) {
        return Color::fromHex(0xF7D23A);
    }
    return Color::fromHex(0x3FC46B);
}

// The coloured top is smaller than the border but stands higher, 0.1 against 0.05, so the border
// shows as a white frame 3% of the size wide on each side: 0.3 on a pad 10 wide. An empty label
// adds no text object.
void buildLandingPad(SceneObject& root, float width, float depth, const std::string& label, Color color) {
    addPart(root, "PadTop", unitBox(), solid(color), {0.0f, 0.05f, 0.0f},
            {width * 0.94f, 0.1f, depth * 0.94f});
    addPart(root, "PadBorder", unitBox(), solid(Color::fromHex(0xF4F4F4)), {0.0f, 0.02f, 0.0f},
            {width, 0.06f, depth});
    if (!label.empty()) {
        addLabel(root, label, {0.0f, 1.6f, 0.0f}, 1.5f, Color::white());
    }
}

Color landingPadTextColor(Color pad) {
    // The weights add up to 1, so components from 0 to 1 give a result from 0 to 1. Pure green
    // scores 0.7152 and takes dark letters; pure red scores 0.2126 and takes white.
    const float luminance = 0.2126f * pad.r + 0.7152f * pad.g + 0.0722f * pad.b;
    return luminance > 0.55f ? Color::fromHex(0x111318) : Color::white();
}

void buildPadRim(SceneObject& root, float width, float depth, float height) {
    const MaterialPtr rim = solid(Color::fromHex(0xF4F4F4));
    // The frame is 6% of the shorter side, capped at 0.6. A pad of 8 by 5 gets 0.3, and the cap
    // applies from a shorter side of 10 upwards.
    const float band = std::min(0.6f, std::min(width, depth) * 0.06f);
    for (const float s : {-1.0f, 1.0f}) {
        // Pulling the strip in by half its band keeps its outer edge on the pad's edge. Its top
        // ends 0.03 above the pad.
        addPart(root, "PadRim", unitBox(), rim, {0.0f, height + 0.01f, s * (depth - band) * 0.5f},
                {width, 0.04f, band});
        addPart(root, "PadRim", unitBox(), rim, {s * (width - band) * 0.5f, height + 0.01f, 0.0f},
                {band, 0.04f, depth});
    }
}

// Nothing here hides the parts: keeping them out of sight until the landing is up to whoever owns
// the root.
void buildPadHighlight(SceneObject& root, float width, float depth, float height) {
    // Copies the material before changing it, so the transparency set below does not reach other
    // users of the one glowing() returned.
    auto glow = std::make_shared<Material>(*glowing(Color(1.0f, 0.93f, 0.45f, 0.4f), 1.0f));
    glow->transparent = true;
    // The plane starts 0.055 above the pad's top, clear of a rim built for the same height, which
    // ends at 0.03. Without that gap the two surfaces would overlap.
    addPart(root, "HighlightPlane", unitBox(), glow, {0.0f, height + 0.08f, 0.0f}, {width, 0.05f, depth});
    // A ring of light posts around the pad that rise with the highlight.
    const MaterialPtr post = glowing(Color::fromHex(0xFFE27A), 0.9f);
    for (const float sx : {-0.5f, 0.5f}) {
        for (const float sz : {-0.5f, 0.5f}) {
            addPart(root, "HighlightPost", unitCylinder(), post, {sx * width, height, sz * depth},
                    {0.5f, 3.0f, 0.5f});
        }
    }
}

ParticleEffectSettings padConfettiSettings(float width) {
    ParticleEffectSettings s =
        ParticleEffectSettings::triggeredBursts(2.0f, {ParticleBurst{0.0f, 160}, ParticleBurst{0.35f, 100}});
    s.startSpeedMin = 9.0f;
    s.startSpeedMax = 16.0f;
    s.lifetimeMin = 1.4f;
    s.lifetimeMax = 2.6f;
    s.startSizeMin = 0.45f;
    s.startSizeMax = 0.8f;
    s.gravityModifier = 0.55f;
    s.dragPerSecond = 0.8f;
    s.spreadDegrees = 40.0f;
    s.emitRadius = width * 0.3f;
    // Leaves room for both bursts at once: the second comes at 0.35, well before the shortest
    // lifetime of 1.4 is over, so 260 particles can be alive together.
    s.maxParticles = 400;
    // Particles live for different spans, so at any moment they sit at different points of the
    // gradient: a mix of colours rather than one colour changing.
    s.colorOverLife = Gradient::withAlpha({{0.0f, Color::fromHex(0xFF3B5C)},
                                           {0.2f, Color::fromHex(0xFFC62E)},
                                           {0.4f, Color::fromHex(0x3FC46B)},
                                           {0.6f, Color::fromHex(0x2F8CFF)},
                                           {0.8f, Color::fromHex(0xB45CFF)},
                                           {1.0f, Color(1.0f, 0.3f, 0.5f, 0.0f)}});
    s.seed = 4242u;
    return s;
}

ParticleEffectSettings padCoinBurstSettings() {
    // The burst's count is grown by the pad's multiplier when it lights up.
    ParticleEffectSettings s = ParticleEffectSettings::triggeredBursts(1.5f, {ParticleBurst{0.0f, 10}});
    s.startSpeedMin = 7.0f;
    s.startSpeedMax = 12.0f;
    s.lifetimeMin = 1.0f;
    s.lifetimeMax = 1.6f;
    s.startSizeMin = 0.5f;
    s.startSizeMax = 0.7f;
    s.gravityModifier = 1.0f;
    s.spreadDegrees = 30.0f;
    // Room for eight times the base burst of 10. Raise it if a pad's multiplier can ask for more
    // coins than that.
    s.maxParticles = 80;
    s.colorOverLife = Gradient::withAlpha({{0.0f, Color::fromHex(0xFFD54A)},
                                           {0.7f, Color::fromHex(0xFFB300)},
                                           {1.0f, Color(1.0f, 0.7f, 0.0f, 0.0f)}});
    s.seed = 777u;
    return s;
}

void buildCrown(SceneObject& root) {
    SceneObject& crown = addGroup(root, "CrownModel", {0.0f, 0.0f, 0.0f});
    // The spinner sits on the group rather than on the root, so the band, spikes and gems turn
    // together while the root's own transform is left alone.
    crown.addComponent<Spinner>().degreesPerSecond = 60.0f;
    const MaterialPtr gold = shiny(Color::fromHex(0xFFC62E), 0.8f);
    addPart(crown, "Band", unitCylinder(), gold, {0.0f, 0.18f, 0.0f}, {0.9f, 0.36f, 0.9f});
    const MaterialPtr gem = glowing(Color::fromHex(0xE8324A), 0.5f);
    for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(i) * 72.0f * mathf::kDegToRad;
        // Five steps of 72 degrees close the circle, with the first spike on +Z. Changing the
        // number of spikes means changing the step too.
        const Vec3 at{std::sin(a) * 0.38f, 0.5f, std::cos(a) * 0.38f};
        addPart(crown, "Spike", unitCone(), gold, at, {0.22f, 0.34f, 0.22f});
        // Pushed out to a radius of about 0.43, just inside the band's 0.45, so the gem looks set
        // into the band.
        addPart(crown, "Gem", unitSphere(), gem, {at.x * 1.12f, 0.2f, at.z * 1.12f}, Vec3::one() * 0.14f);
    }
}

} // namespace kr::finish_models
