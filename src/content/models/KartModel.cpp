/*
 * Assembles the kart, its driver and the glider from primitive parts, and chooses the colours they
 * wear. The parts of all upgrade stages are built at once, and KartModelParts records which ones a
 * stage adds or removes, so a later change of looks is a matter of showing, hiding, moving and
 * repainting. Its entries are raw pointers into the tree under the given root and are of use only
 * while that tree exists. Body and suit meshes are built once and shared between karts; what
 * differs per kart is in the materials.
 */
#include "content/models/KartModel.h"

#include "content/models/KartPaint.h"
#include "content/models/ModelParts.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

#include <array>
#include <memory>

namespace kr {

using namespace model_parts;

// Keeps the default colours of KartLook; the flag is what selects the shiny body finish in
// buildKartModel().
KartLook KartLook::player() {
    KartLook look;
    look.rimHighlight = true;
    return look;
}

KartLook KartLook::opponent(int index) {
    // Saturated, mid-bright colours: they stay readable against asphalt by day and under a dark sky.
    static constexpr std::array<unsigned, 6> bodies{0x2F9BFF, 0x38C172, 0xB455E0,
                                                    0xFF8A1F, 0x18C5C8, 0xF25FA8};
    static constexpr std::array<unsigned, 6> accents{0xFFFFFF, 0xFFE066, 0xFFFFFF,
                                                     0x1F2A44, 0xFFFFFF, 0xFFE066};
    static constexpr std::array<unsigned, 6> suits{0x1F2A44, 0x20304A, 0x3A2050,
                                                   0x20304A, 0x1F2A44, 0x3A2050};
    // Wraps round the palette, with a negative index taken by its size: 7 and -1 both give entry
    // 1. The three tables are read with this one index, so they must stay the same length.
    const size_t i = static_cast<size_t>(index < 0 ? -index : index) % bodies.size();
    KartLook look;
    look.body = Color::fromHex(bodies[i]);
    look.accent = Color::fromHex(accents[i]);
    look.suit = Color::fromHex(suits[i]);
    // The helmet takes the accent colour, except for entry 3, whose accent is the dark one: that
    // driver gets a near-white helmet.
    look.helmet = Color::fromHex(accents[i] == 0x1F2A44 ? 0xF7F7F7 : accents[i]);
    return look;
}

namespace {

// Chassis, nose and side pods as one mesh, so one renderer carries the body's paint.
const MeshPtr& bodyMesh() {
    // Built on first use and shared by all karts, which works because the mesh holds no colour of
    // its own.
    static const MeshPtr mesh = [] {
        Mesh body;
        MeshBuilder::append(body, MeshBuilder::box({1.1f, 0.32f, 2.2f}),
                            Mat4::translation({0.0f, 0.42f, 0.0f}));
        MeshBuilder::append(body, MeshBuilder::box({0.9f, 0.22f, 0.5f}),
                            Mat4::trs({0.0f, 0.36f, 1.25f}, Quat::euler(8.0f, 0.0f, 0.0f), Vec3::one()));
        // The pods run from 0.49 to 0.75 off the centre line and so sink a little into the
        // chassis, whose side is at 0.55.
        for (const float side : {-1.0f, 1.0f}) {
            MeshBuilder::append(body, MeshBuilder::box({0.26f, 0.26f, 1.1f}),
                                Mat4::translation({side * 0.62f, 0.38f, 0.05f}));
        }
        return MeshBuilder::share(std::move(body));
    }();
    return mesh;
}

// The driver's torso and arms as one mesh: a skin is a texture, and every mesh that wears one is
// a draw call of its own per skin in the race.
const MeshPtr& suitMesh() {
    // Laid out relative to the Driver group, not the kart, so that the suit leans with the driver.
    static const MeshPtr mesh = [] {
        Mesh suit;
        MeshBuilder::append(
            suit, MeshBuilder::cylinder(0.5f, 1.0f, 16),
            Mat4::trs({0.0f, 0.3f, -0.05f}, Quat::euler(-12.0f, 0.0f, 0.0f), {0.5f, 0.5f, 0.38f}));
        // The yaw takes the opposite sign of the side, so both arms turn inwards, and the pitch
        // lowers the hands towards the steering wheel at z = 0.5.
        for (const float side : {-1.0f, 1.0f}) {
            MeshBuilder::append(suit, MeshBuilder::box(Vec3::one()),
                                Mat4::trs({side * 0.27f, 0.32f, 0.25f},
                                          Quat::euler(25.0f, side * -12.0f, 0.0f), {0.13f, 0.13f, 0.55f}));
        }
        return MeshBuilder::share(std::move(suit));
    }();
    return mesh;
}

// One tail pipe: a group the looks move about, with the pipe and, from the last stage, its flame.
SceneObject& addTailpipe(SceneObject& kart, const char* name, const Vec3& at, const MaterialPtr& chrome,
                         KartModelParts& parts) {
    // Pipe and flame hang under one group, so moving the group between the narrow and the wide
    // position carries both.
    SceneObject& pipe = addGroup(kart, name, at);
    addPart(pipe, "Pipe", unitCylinder(), chrome, {}, {0.14f, 0.3f, 0.14f}, Quat::euler(90.0f, 0.0f, 0.0f));
    parts.addedAt[3].push_back(&addPart(pipe, "Flame", unitCylinder(),
                                        glowing(Color::fromHex(0xFF7A1A), 0.9f), {0.0f, 0.0f, -0.1f},
                                        {0.1f, 0.08f, 0.1f}, Quat::euler(90.0f, 0.0f, 0.0f)));
    return pipe;
}

} // namespace

// Expects a root without an earlier KartModel, as it adds a new group and replaces nothing.
KartModelParts buildKartModel(SceneObject& visualsRoot, const KartLook& look) {
    KartModelParts parts;
    // The paint carries the colour; the material only the finish.
    auto paint = std::make_shared<Material>(
        *(look.rimHighlight ? shiny(Color::white(), 0.55f) : solid(Color::white())));
    // The material above is a copy made for this kart, so setting its texture leaves the one it
    // was copied from alone. The picture itself is shared by karts with equal body and accent
    // colours. A new kart starts in the stage 1 coat until the looks choose another.
    paint->texture = KartPaint::body(look, 1);
    const MaterialPtr accent = solid(look.accent);
    const MaterialPtr dark = solid(Color::fromHex(0x22252B));
    const MaterialPtr tyre = solid(Color::fromHex(0x1B1C20));
    const MaterialPtr chrome = shiny(Color::fromHex(0xB8BEC7), 0.7f);

    SceneObject& kart = addGroup(visualsRoot, "KartModel");
    // The renderer is kept because the paint is swapped on it later.
    parts.body = addPart(kart, "Body", bodyMesh(), paint, {}).getComponent<MeshRenderer>();
    addPart(kart, "Floor", unitBox(), dark, {0.0f, 0.24f, 0.0f}, {1.3f, 0.08f, 2.4f});
    addPart(kart, "Seat", unitBox(), dark, {0.0f, 0.68f, -0.35f}, {0.62f, 0.5f, 0.22f});
    addPart(kart, "EngineCover", unitBox(), dark, {0.0f, 0.55f, -0.9f}, {0.8f, 0.3f, 0.5f});

    // Stage 0 is a kart off the scrap heap: a plain bumper and a boxy stock air filter.
    parts.removedAt[2].push_back(
        &addPart(kart, "BumperFront", unitBox(), dark, {0.0f, 0.28f, 1.55f}, {1.3f, 0.14f, 0.16f}));
    // The air filter already goes at stage 1, while the bumper stays until the front wing replaces
    // it at stage 2.
    parts.removedAt[1].push_back(&addPart(kart, "StockAirbox", unitBox(), solid(Color::fromHex(0x6A6E75)),
                                          {0.28f, 0.78f, -0.92f}, {0.3f, 0.2f, 0.3f}));
    // Stage 1: a spoiler.
    parts.addedAt[1].push_back(
        &addPart(kart, "SpoilerLeg", unitBox(), dark, {0.0f, 0.78f, -1.08f}, {0.12f, 0.36f, 0.12f}));
    parts.addedAt[1].push_back(&addPart(kart, "Spoiler", unitBox(), accent, {0.0f, 0.98f, -1.12f},
                                        {1.4f, 0.07f, 0.36f}, Quat::euler(-8.0f, 0.0f, 0.0f)));
    // Stage 2: a front wing instead of the bumper, endplates on the spoiler, skirts on the pods.
    parts.addedAt[2].push_back(
        &addPart(kart, "FrontWing", unitBox(), accent, {0.0f, 0.22f, 1.5f}, {1.5f, 0.06f, 0.2f}));
    // The wing and its plates end at z = 1.61 at most, just behind the 1.63 of the bumper they
    // replace, so the kart's outline does not grow.
    for (const float side : {-1.0f, 1.0f}) {
        parts.addedAt[2].push_back(&addPart(kart, "FrontWingPlate", unitBox(), dark,
                                            {side * 0.74f, 0.3f, 1.5f}, {0.05f, 0.2f, 0.22f}));
        parts.addedAt[2].push_back(&addPart(kart, "SpoilerPlate", unitBox(), dark,
                                            {side * 0.7f, 0.98f, -1.12f}, {0.05f, 0.3f, 0.4f}));
        // The skirts reach 0.805 from the centre line, inside the outer face of the rear wheels at
        // 0.96.
        parts.addedAt[2].push_back(
            &addPart(kart, "Skirt", unitBox(), accent, {side * 0.78f, 0.3f, 0.05f}, {0.05f, 0.12f, 1.0f}));
    }
    // Stage 3: intake stacks on the engine and flames at the pipes.
    for (int i = 0; i < 4; ++i) {
        // Gives -0.27, -0.09, 0.09 and 0.27: centred on the engine, with 0.06 between stacks 0.12
        // wide.
        const float x = -0.27f + 0.18f * static_cast<float>(i);
        parts.addedAt[3].push_back(
            &addPart(kart, "IntakeStack", unitCylinder(), chrome, {x, 0.82f, -0.85f}, {0.12f, 0.26f, 0.12f}));
    }
    // Both sets are positions local to the kart group. They must be filled in before the pipes are
    // built, since those start at the narrow one.
    parts.tailpipeSmall = {Vec3{-0.22f, 0.5f, -1.2f}, Vec3{0.22f, 0.5f, -1.2f}};
    parts.tailpipeBig = {Vec3{-0.48f, 0.58f, -1.2f}, Vec3{0.48f, 0.58f, -1.2f}};
    // Each call also appends its flame to the stage 3 list in parts, left before right.
    parts.tailpipes = {&addTailpipe(kart, "TailpipeLeft", parts.tailpipeSmall[0], chrome, parts),
                       &addTailpipe(kart, "TailpipeRight", parts.tailpipeSmall[1], chrome, parts)};

    // Front wheels are a little narrower than the rear ones, like a real kart's.
    const struct {
        const char* name;
        Vec3 position;
        float width;
        // Used as the scale in y and z, so it is the wheel's full height: 0.6 with the centre at
        // 0.3, or 0.68 at 0.34, puts the tyre on y = 0.
        float radius;
    } wheels[] = {
        {"WheelFrontLeft", {-0.72f, 0.3f, 0.85f}, 0.3f, 0.6f},
        {"WheelFrontRight", {0.72f, 0.3f, 0.85f}, 0.3f, 0.6f},
        {"WheelRearLeft", {-0.76f, 0.34f, -0.8f}, 0.4f, 0.68f},
        {"WheelRearRight", {0.76f, 0.34f, -0.8f}, 0.4f, 0.68f},
    };
    for (const auto& w : wheels) {
        addPart(kart, w.name, wheel(), tyre, w.position, {w.width, w.radius, w.radius});
    }

    // Parts below are placed relative to this group, so tilting it leans the whole driver,
    // steering wheel included.
    SceneObject& driver = addGroup(kart, "Driver", {0.0f, 0.62f, -0.15f});
    parts.driver = &driver;
    parts.suit.push_back(
        addPart(driver, "Suit", suitMesh(), solid(look.suit), {}).getComponent<MeshRenderer>());
    // The tilt turns the flat face of the disc back and up, towards the driver.
    addPart(driver, "SteeringWheel", unitCylinder(), dark, {0.0f, 0.28f, 0.5f}, {0.34f, 0.05f, 0.34f},
            Quat::euler(-60.0f, 0.0f, 0.0f));
    addPart(driver, "Helmet", unitSphere(), shiny(look.helmet, 0.5f), {0.0f, 0.76f, 0.0f},
            {0.46f, 0.46f, 0.5f});
    // Sticks out 0.01 beyond the helmet's front, which is at 0.25; sunk any deeper it would
    // disappear into the sphere.
    addPart(driver, "Visor", unitBox(), solid(Color::fromHex(0x1A2233)), {0.0f, 0.78f, 0.2f},
            {0.34f, 0.13f, 0.12f});
    addPart(driver, "HelmetStripe", unitBox(), accent, {0.0f, 0.99f, 0.0f}, {0.1f, 0.06f, 0.42f});
    return parts;
}

// Takes just the accent from the look, so the trim matches the kart's spoiler while wing and
// struts keep fixed colours.
void buildGliderModel(SceneObject& gliderRoot, const KartLook& look) {
    const MaterialPtr wing = solid(Color::fromHex(0xF4F4F2));
    const MaterialPtr trim = solid(look.accent);
    const MaterialPtr strut = solid(Color::fromHex(0x3A3F47));
    SceneObject& glider = addGroup(gliderRoot, "GliderModel");
    for (const float side : {-1.0f, 1.0f}) {
        addPart(glider, "Wing", unitBox(), wing, {side * 1.35f, 0.0f, 0.0f}, {2.5f, 0.07f, 1.1f},
                Quat::euler(0.0f, 0.0f, side * -8.0f));
        addPart(glider, "WingTip", unitBox(), trim, {side * 2.55f, 0.22f, -0.1f}, {0.08f, 0.45f, 0.8f});
        // The struts spread downwards: about 0.3 from the centre line at the wing and 0.6 at the
        // lower end.
        addPart(glider, "Strut", unitBox(), strut, {side * 0.45f, -0.45f, 0.0f}, {0.06f, 0.9f, 0.06f},
                Quat::euler(0.0f, 0.0f, side * 20.0f));
    }
    addPart(glider, "Centre", unitBox(), trim, {0.0f, 0.04f, 0.0f}, {0.5f, 0.1f, 1.2f});
}

} // namespace kr
