#include "content/models/KartModel.h"

#include "content/models/ModelParts.h"
#include "platform/scene/SceneObject.h"

#include <array>

namespace kr {

using namespace model_parts;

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
    const size_t i = static_cast<size_t>(index < 0 ? -index : index) % bodies.size();
    KartLook look;
    look.body = Color::fromHex(bodies[i]);
    look.accent = Color::fromHex(accents[i]);
    look.suit = Color::fromHex(suits[i]);
    look.helmet = Color::fromHex(accents[i] == 0x1F2A44 ? 0xF7F7F7 : accents[i]);
    return look;
}

void buildKartModel(SceneObject& visualsRoot, const KartLook& look) {
    const MaterialPtr body = look.rimHighlight ? shiny(look.body, 0.55f) : solid(look.body);
    const MaterialPtr accent = solid(look.accent);
    const MaterialPtr dark = solid(Color::fromHex(0x22252B));
    const MaterialPtr tyre = solid(Color::fromHex(0x1B1C20));

    SceneObject& kart = addGroup(visualsRoot, "KartModel");
    addPart(kart, "Chassis", unitBox(), body, {0.0f, 0.42f, 0.0f}, {1.1f, 0.32f, 2.2f});
    addPart(kart, "Floor", unitBox(), dark, {0.0f, 0.24f, 0.0f}, {1.3f, 0.08f, 2.4f});
    addPart(kart, "Nose", unitBox(), body, {0.0f, 0.36f, 1.25f}, {0.9f, 0.22f, 0.5f},
            Quat::euler(8.0f, 0.0f, 0.0f));
    addPart(kart, "NoseStripe", unitBox(), accent, {0.0f, 0.49f, 1.1f}, {0.25f, 0.04f, 0.8f});
    addPart(kart, "BumperFront", unitBox(), dark, {0.0f, 0.28f, 1.55f}, {1.3f, 0.14f, 0.16f});
    for (const float side : {-1.0f, 1.0f}) {
        addPart(kart, side < 0 ? "PodLeft" : "PodRight", unitBox(), body, {side * 0.62f, 0.38f, 0.05f},
                {0.26f, 0.26f, 1.1f});
    }
    addPart(kart, "Seat", unitBox(), dark, {0.0f, 0.68f, -0.35f}, {0.62f, 0.5f, 0.22f});
    addPart(kart, "EngineCover", unitBox(), dark, {0.0f, 0.55f, -0.9f}, {0.8f, 0.3f, 0.5f});
    addPart(kart, "SpoilerLeg", unitBox(), dark, {0.0f, 0.78f, -1.08f}, {0.12f, 0.36f, 0.12f});
    addPart(kart, "Spoiler", unitBox(), accent, {0.0f, 0.98f, -1.12f}, {1.4f, 0.07f, 0.36f},
            Quat::euler(-8.0f, 0.0f, 0.0f));
    for (const float side : {-1.0f, 1.0f}) {
        addPart(kart, "Exhaust", unitCylinder(), solid(Color::fromHex(0x8E939B)), {side * 0.25f, 0.5f, -1.2f},
                {0.14f, 0.3f, 0.14f}, Quat::euler(90.0f, 0.0f, 0.0f));
    }

    // Front wheels are a little narrower than the rear ones, like a real kart's.
    const struct {
        const char* name;
        Vec3 position;
        float width;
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

    SceneObject& driver = addGroup(kart, "Driver", {0.0f, 0.62f, -0.15f});
    const MaterialPtr suit = solid(look.suit);
    addPart(driver, "Torso", unitCylinder(), suit, {0.0f, 0.3f, -0.05f}, {0.5f, 0.5f, 0.38f},
            Quat::euler(-12.0f, 0.0f, 0.0f));
    for (const float side : {-1.0f, 1.0f}) {
        addPart(driver, "Arm", unitBox(), suit, {side * 0.27f, 0.32f, 0.25f}, {0.13f, 0.13f, 0.55f},
                Quat::euler(25.0f, side * -12.0f, 0.0f));
    }
    addPart(driver, "SteeringWheel", unitCylinder(), dark, {0.0f, 0.28f, 0.5f}, {0.34f, 0.05f, 0.34f},
            Quat::euler(-60.0f, 0.0f, 0.0f));
    addPart(driver, "Helmet", unitSphere(), shiny(look.helmet, 0.5f), {0.0f, 0.76f, 0.0f},
            {0.46f, 0.46f, 0.5f});
    addPart(driver, "Visor", unitBox(), solid(Color::fromHex(0x1A2233)), {0.0f, 0.78f, 0.2f},
            {0.34f, 0.13f, 0.12f});
    addPart(driver, "HelmetStripe", unitBox(), accent, {0.0f, 0.99f, 0.0f}, {0.1f, 0.06f, 0.42f});
}

void buildGliderModel(SceneObject& gliderRoot, const KartLook& look) {
    const MaterialPtr wing = solid(Color::fromHex(0xF4F4F2));
    const MaterialPtr trim = solid(look.accent);
    const MaterialPtr strut = solid(Color::fromHex(0x3A3F47));
    SceneObject& glider = addGroup(gliderRoot, "GliderModel");
    for (const float side : {-1.0f, 1.0f}) {
        addPart(glider, "Wing", unitBox(), wing, {side * 1.35f, 0.0f, 0.0f}, {2.5f, 0.07f, 1.1f},
                Quat::euler(0.0f, 0.0f, side * -8.0f));
        addPart(glider, "WingTip", unitBox(), trim, {side * 2.55f, 0.22f, -0.1f}, {0.08f, 0.45f, 0.8f});
        addPart(glider, "Strut", unitBox(), strut, {side * 0.45f, -0.45f, 0.0f}, {0.06f, 0.9f, 0.06f},
                Quat::euler(0.0f, 0.0f, side * 20.0f));
    }
    addPart(glider, "Centre", unitBox(), trim, {0.0f, 0.04f, 0.0f}, {0.5f, 0.1f, 1.2f});
}

} // namespace kr
