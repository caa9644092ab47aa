/*
 * Assembles the track's props from scaled primitive parts with colours set in code. The build
 * functions hang parts directly under the given root, or under a group node where several must
 * turn or tilt together. Item boxes and coins get a Spinner on such a group, while the fan hands
 * its group back for the caller to turn. The last function gives a kart its particle bursts and
 * returns references through which they can be played.
 */
#include "content/models/TrackObjectModels.h"

#include "content/models/ModelParts.h"
#include "content/models/Spinner.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextureBuilder.h"
#include "platform/scene/SceneObject.h"

#include <cmath>

namespace kr::track_models {

using namespace model_parts;

namespace {

// Built on the first call and shared by every crate, so changing it at run time would alter them
// all. The language makes initialising a local static thread-safe.
MaterialPtr crateMaterial() {
    static const MaterialPtr material = [] {
        auto m = std::make_shared<Material>();
        m->texture = TextureBuilder::stripes(32, 3, Color::fromHex(0xC98A45), Color::fromHex(0xA86B32));
        return m;
    }();
    return material;
}

MaterialPtr hazardMaterial() {
    static const MaterialPtr material = [] {
        auto m = std::make_shared<Material>();
        m->texture = TextureBuilder::stripes(32, 3, Color::fromHex(0xE33B2E), Color::fromHex(0xF6F6F6));
        // Nearest filtering keeps the stripe edges hard instead of blending red into white.
        m->texture->setFilter(TextureFilter::Nearest);
        return m;
    }();
    return material;
}

// One mesh serves the barrel hoops and the fan rim. Both scale it uniformly, which thickens the
// tube along with the radius.
const MeshPtr& ringMesh() {
    static const MeshPtr mesh = MeshBuilder::share(MeshBuilder::torus(0.5f, 0.06f, 24, 6));
    return mesh;
}

} // namespace

void buildBoostPad(SceneObject& root, float width, float length) {
    addPart(root, "PadBase", unitBox(), solid(Color::fromHex(0x1D3E8C)), {0.0f, 0.03f, 0.0f},
            {width, 0.06f, length});
    // The rim is 0.3 larger overall and its top lies at 0.04, below the pad's 0.06, so it shows
    // only as a glowing border 0.15 wide.
    addPart(root, "PadRim", unitBox(), glowing(Color::fromHex(0x39D0FF), 0.5f), {0.0f, 0.02f, 0.0f},
            {width + 0.3f, 0.04f, length + 0.3f});
    const MaterialPtr arrow = glowing(Color::fromHex(0xFFE14D), 0.85f);
    for (int i = 0; i < 3; ++i) {
        // Centres the three arrows on the pad: a length of 5 puts them at z = -1.5, 0 and 1.5.
        // Their height of 0.07 clears the pad's top at 0.06.
        const float z = (static_cast<float>(i) - 1.0f) * length * 0.3f;
        addPart(root, "Arrow", arrowPlate(), arrow, {0.0f, 0.07f, z}, {width * 0.8f, 1.0f, length * 0.35f});
    }
}

// Three overlapping discs whose tops lie at 0.04, 0.055 and 0.05. The heights must stay different,
// or the coplanar faces would flicker where they overlap.
void buildPuddle(SceneObject& root, float radius) {
    addPart(root, "Puddle", unitCylinder(), shiny(Color::fromHex(0x6B4A2B), 0.35f), {0.0f, 0.02f, 0.0f},
            {radius * 2.0f, 0.04f, radius * 1.6f});
    // The offset is fixed while the size follows the radius, so below a radius of 0.75 this patch
    // reaches past the outer edge (0.3 + 0.6r exceeds r).
    addPart(root, "PuddleInner", unitCylinder(), shiny(Color::fromHex(0x4E331C), 0.4f), {0.3f, 0.035f, 0.2f},
            {radius * 1.2f, 0.04f, radius * 0.9f});
    addPart(root, "Splash", unitCylinder(), solid(Color::fromHex(0x7E5A36)),
            {-radius * 0.7f, 0.03f, -radius * 0.4f}, {radius * 0.6f, 0.04f, radius * 0.5f});
}

void buildCrate(SceneObject& root, float size) {
    addPart(root, "Crate", unitBox(), crateMaterial(), {0.0f, size * 0.5f, 0.0f}, Vec3::one() * size);
    const MaterialPtr band = solid(Color::fromHex(0x6E4521));
    // The bands are 3% wider than the crate so that they stand out from its faces: 0.024 per side
    // at size 1.6. Their centres are fractions of the height, so they move with the size.
    for (const float y : {0.12f, 0.88f}) {
        addPart(root, "Band", unitBox(), band, {0.0f, size * y, 0.0f},
                {size * 1.03f, size * 0.1f, size * 1.03f});
    }
}

void buildBarrier(SceneObject& root, float width) {
    addPart(root, "Board", unitBox(), hazardMaterial(), {0.0f, 0.85f, 0.0f}, {width, 0.55f, 0.18f});
    const MaterialPtr leg = solid(Color::fromHex(0x3A3F47));
    // Only the spacing of the legs follows the width: a width of 4 puts them at x = -1.6 and 1.6.
    // Their tops at 0.7 run into the board, which starts at 0.575, so no gap shows.
    for (const float side : {-1.0f, 1.0f}) {
        addPart(root, "Leg", unitBox(), leg, {side * width * 0.4f, 0.35f, 0.0f}, {0.14f, 0.7f, 0.14f});
        addPart(root, "Foot", unitBox(), leg, {side * width * 0.4f, 0.04f, 0.0f}, {0.3f, 0.08f, 0.9f});
    }
}

void buildBarrel(SceneObject& root, float height) {
    const float radius = height * 0.36f;
    addPart(root, "Barrel", unitCylinder(), shiny(Color::fromHex(0xD8342C), 0.3f),
            {0.0f, height * 0.5f, 0.0f}, {radius * 2.0f, height, radius * 2.0f});
    const MaterialPtr hoop = solid(Color::fromHex(0x2E3238));
    for (const float y : {0.2f, 0.8f}) {
        // The scale is 2.05 radii against the barrel's 2, which lifts the hoops just off its side.
        addPart(root, "Hoop", ringMesh(), hoop, {0.0f, height * y, 0.0f}, Vec3::one() * (radius * 2.05f));
    }
    // Sunk 0.005 into the barrel and rising 0.025 above it, so the lid's underside never shares a
    // plane with the barrel's top.
    addPart(root, "Lid", unitCylinder(), solid(Color::fromHex(0xF2C230)), {0.0f, height + 0.01f, 0.0f},
            {radius * 1.6f, 0.03f, radius * 1.6f});
}

void buildCone(SceneObject& root, float height) {
    addPart(root, "Base", unitBox(), solid(Color::fromHex(0xE0601A)), {0.0f, 0.03f, 0.0f},
            {height * 0.75f, 0.06f, height * 0.75f});
    addPart(root, "Cone", unitCone(), solid(Color::fromHex(0xFF7A1A)), {0.0f, height * 0.5f, 0.0f},
            {height * 0.55f, height, height * 0.55f});
    // With a cone tapering to a point, the width at the band's lower edge (0.49 of the height) is
    // 0.55 * 0.51 = 0.28 heights, the same as the band. It therefore starts flush and stands out
    // further up.
    addPart(root, "Band", unitCylinder(), solid(Color::fromHex(0xF6F6F6)), {0.0f, height * 0.55f, 0.0f},
            {height * 0.28f, height * 0.12f, height * 0.28f});
}

// The centre is 0.9 sizes up because a tilted cube reaches 0.87 sizes from its centre to a corner,
// so no corner touches the ground as it turns.
void buildItemBox(SceneObject& root, float size) {
    SceneObject& spin = addGroup(root, "ItemBoxSpin", {0.0f, size * 0.9f, 0.0f});
    spin.addComponent<Spinner>().degreesPerSecond = 70.0f;
    // The tilt needs a node of its own below the spinning one. On the same node, Spinner would
    // turn the box about the tilted axis instead of the vertical.
    SceneObject& tilt = addGroup(spin, "Tilt", {}, Quat::euler(35.0f, 0.0f, 45.0f));
    addPart(tilt, "Shell", unitBox(), shiny(Color::fromHex(0x8E5CF2), 0.9f), {}, Vec3::one() * size);
    // Slightly longer than the shell, so at size 1.4 its ends poke out 0.028 on two opposite
    // faces.
    addPart(tilt, "Core", unitBox(), glowing(Color::fromHex(0xFFE66B), 0.9f), {},
            {size * 0.3f, size * 1.04f, size * 0.3f});
    // Hangs from the root, not from the spinning group, so it stays flat on the ground.
    addPart(root, "Shadow", unitCylinder(), solid(Color::fromHex(0x2A2C33)), {0.0f, 0.02f, 0.0f},
            {size * 0.9f, 0.02f, size * 0.9f});
}

void buildCoin(SceneObject& root, float radius, float hoverHeight) {
    SceneObject& spin = addGroup(root, "CoinSpin", {0.0f, hoverHeight, 0.0f});
    spin.addComponent<Spinner>().degreesPerSecond = 180.0f;
    // Face toward the kart (+Z is travel, so the disc stands across it).
    addPart(spin, "Coin", unitCylinder(), glowing(Color::fromHex(0xFFC83A), 0.35f), {},
            {radius * 2.0f, 0.14f, radius * 2.0f}, Quat::euler(90.0f, 0.0f, 0.0f));
    // Narrower but thicker than the coin (0.17 against 0.14), so it stands 0.015 proud on both
    // sides.
    addPart(spin, "Face", unitCylinder(), glowing(Color::fromHex(0xFFE58A), 0.5f), {},
            {radius * 1.3f, 0.17f, radius * 1.3f}, Quat::euler(90.0f, 0.0f, 0.0f));
}

// Housing, rim and hub stay on the root; only the returned group is meant to turn. No Spinner is
// added here, so the blades stand still until the caller rotates them.
SceneObject& buildFan(SceneObject& root, float radius) {
    addPart(root, "Housing", unitCylinder(), solid(Color::fromHex(0x4A505A)), {0.0f, 0.15f, 0.0f},
            {radius * 2.2f, 0.3f, radius * 2.2f});
    addPart(root, "Rim", ringMesh(), solid(Color::fromHex(0x39D0FF)), {0.0f, 0.32f, 0.0f},
            Vec3::one() * (radius * 2.15f));
    addPart(root, "Hub", unitCylinder(), solid(Color::fromHex(0xE6E8EC)), {0.0f, 0.36f, 0.0f},
            {radius * 0.35f, 0.12f, radius * 0.35f});
    SceneObject& blades = addGroup(root, "Blades", {0.0f, 0.34f, 0.0f});
    const MaterialPtr blade = solid(Color::fromHex(0xF2F4F7));
    for (int i = 0; i < 4; ++i) {
        const float yaw = static_cast<float>(i) * 90.0f;
        // Each arm carries the yaw (0, 90, 180, 270) so that all blades can share one offset and
        // one 18 degree twist in the arm's own space.
        SceneObject& arm = addGroup(blades, "BladeArm", {}, Quat::euler(0.0f, yaw, 0.0f));
        // Runs from 0.075 to 0.925 of the radius, so the inner end is hidden inside the hub, whose
        // own radius is 0.175 of the fan's.
        addPart(arm, "Blade", unitBox(), blade, {0.0f, 0.0f, radius * 0.5f},
                {radius * 0.35f, 0.05f, radius * 0.85f}, Quat::euler(0.0f, 0.0f, 18.0f));
    }
    return blades;
}

void buildJumpPad(SceneObject& root, float width, float length, float height) {
    // A wedge: a box tilted up so its top face rises from the track to `height`.
    const float slope = std::atan2(height, length) * mathf::kRadToDeg;
    addPart(root, "Ramp", unitWedge(), hazardMaterial(), {}, {width, height, length});
    for (const float side : {-1.0f, 1.0f}) {
        // The offset puts the rail's inner face exactly on the ramp's edge: at width 6 it spans
        // 3.0 to 3.2. Being a taller wedge, it rises gradually above the ramp up to 0.15 at the
        // high end.
        addPart(root, "Rail", unitWedge(), solid(Color::fromHex(0x3A3F47)),
                {side * (width * 0.5f + 0.1f), 0.0f, 0.0f}, {0.2f, height + 0.15f, length});
    }
    const MaterialPtr arrow = glowing(Color::fromHex(0xFFE14D), 0.8f);
    for (int i = 0; i < 2; ++i) {
        // t is the fraction of the way up the ramp, and height and z both derive from it so that
        // the arrows follow the slope. With the default sizes t = 0.3 gives y = 0.41, z = -1 and t
        // = 0.65 gives y = 0.83, z = 0.75.
        const float t = 0.3f + static_cast<float>(i) * 0.35f;
        addPart(root, "Arrow", arrowPlate(), arrow, {0.0f, height * t + 0.05f, (t - 0.5f) * length},
                {width * 0.6f, 1.0f, 1.4f}, Quat::euler(-slope, 0.0f, 0.0f));
    }
}

namespace {

// A one-shot burst of chunks or drops thrown up and out, falling back under gravity.
ParticleEffectSettings burstSettings(Color color, int count, float speed, float size) {
    ParticleEffectSettings s = ParticleEffectSettings::triggeredBursts(0.2f, {ParticleBurst{0.0f, count}});
    s.startSpeedMin = speed * 0.6f;
    s.startSpeedMax = speed;
    s.lifetimeMin = 0.5f;
    s.lifetimeMax = 0.9f;
    s.startSizeMin = size * 0.6f;
    s.startSizeMax = size;
    s.endSizeFactor = 0.5f;
    s.gravityModifier = 1.0f;
    s.spreadDegrees = 60.0f;
    s.emitRadius = 0.6f;
    // Leaves room for overlapping bursts: the largest used here has 30 particles, so four fit at
    // once.
    s.maxParticles = 120;
    // The colour holds until 80% of the lifetime and only then fades, so pieces stay solid for
    // most of their flight.
    s.colorOverLife =
        Gradient::withAlpha({{0.0f, color}, {0.8f, color}, {1.0f, Color(color.r, color.g, color.b, 0.0f)}});
    return s;
}

// Gives the effect its own child object, so it has its own position and follows the parent. The
// object owns the component; the result only refers to it.
Ref<ParticleEffect> addEffect(SceneObject& parent, const char* name, ParticleEffectSettings settings,
                              Vec3 position) {
    SceneObject& holder = addGroup(parent, name, position);
    return Ref<ParticleEffect>(&holder.addComponent<ParticleEffect>(std::move(settings)));
}

} // namespace

CartUtilityEffects buildCartUtilityEffects(SceneObject& kartVisuals) {
    CartUtilityEffects effects;
    // Two splashes, one off each side of the kart.
    for (const float side : {-1.0f, 1.0f}) {
        ParticleEffectSettings splash = burstSettings(Color::fromHex(0x8FD3FF), 24, 7.0f, 0.35f);
        // Different seeds keep the two splashes from throwing identical drops.
        splash.seed = side < 0.0f ? 401u : 402u;
        effects.waterSplashVFX.push_back(
            addEffect(kartVisuals, "WaterSplash", splash, {side * 0.9f, 0.1f, 0.0f}));
    }
    effects.crateDestructionVFX =
        addEffect(kartVisuals, "CrateBurst", burstSettings(Color::fromHex(0xC98A45), 18, 9.0f, 0.45f),
                  {0.0f, 0.6f, 1.2f});
    effects.barrierDestructionVFX =
        addEffect(kartVisuals, "BarrierBurst", burstSettings(Color::fromHex(0xE33B2E), 18, 9.0f, 0.4f),
                  {0.0f, 0.6f, 1.2f});
    ParticleEffectSettings barrel = burstSettings(Color::fromHex(0xFF9A2E), 30, 12.0f, 0.55f);
    barrel.additive = true;
    effects.barrelDestructionVFX = addEffect(kartVisuals, "BarrelBurst", barrel, {0.0f, 0.6f, 1.2f});
    // A single particle: one piece is knocked away where the other obstacles burst into many.
    effects.coneDestructionVFX = addEffect(
        kartVisuals, "ConeBurst", burstSettings(Color::fromHex(0xFF7A1A), 1, 8.0f, 0.5f), {0.0f, 0.4f, 1.2f});
    return effects;
}

} // namespace kr::track_models
