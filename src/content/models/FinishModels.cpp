#include "content/models/FinishModels.h"

#include "content/models/ModelParts.h"
#include "content/models/Spinner.h"
#include "platform/render/TextLabel3D.h"
#include "platform/render/TextureBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <cmath>

namespace kr::finish_models {

using namespace model_parts;

namespace {

MaterialPtr checkerMaterial() {
    static const MaterialPtr material = [] {
        auto m = std::make_shared<Material>();
        m->texture = TextureBuilder::checker(64, 8, Color::fromHex(0x1C1C1E), Color::fromHex(0xF4F4F4));
        m->texture->setFilter(TextureFilter::Nearest);
        return m;
    }();
    return material;
}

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

} // namespace

void buildFinishRamp(SceneObject& root, float length, float height, float width) {
    const float slope = std::atan2(height, length) * mathf::kRadToDeg;
    addPart(root, "RampDeck", unitWedge(), solid(Color::fromHex(0x5A5D63)), {0.0f, 0.0f, length * 0.5f},
            {width, height, length});
    // The checkered lip lies on the slope just before the edge the karts fly off.
    const float lipZ = length - 1.0f;
    addPart(root, "RampLip", unitBox(), checkerMaterial(), {0.0f, height * lipZ / length + 0.03f, lipZ},
            {width * 0.98f, 0.06f, 1.6f}, Quat::euler(-slope, 0.0f, 0.0f));
    const MaterialPtr side = solid(Color::fromHex(0xE33B2E));
    for (const float s : {-1.0f, 1.0f}) {
        addPart(root, "RampSide", unitWedge(), side, {s * (width * 0.5f + 0.25f), 0.0f, length * 0.5f},
                {0.5f, height + 0.4f, length});
    }
}

void buildFinishArch(SceneObject& root, float width, Color color) {
    const float height = 7.5f;
    const MaterialPtr pillar = shiny(color, 0.4f);
    for (const float s : {-1.0f, 1.0f}) {
        addPart(root, "ArchPillar", unitBox(), pillar, {s * (width * 0.5f + 0.6f), height * 0.5f, 0.0f},
                {0.9f, height, 0.9f});
    }
    addPart(root, "ArchBeam", unitBox(), pillar, {0.0f, height + 0.4f, 0.0f}, {width + 2.1f, 0.8f, 0.9f});
    addPart(root, "ArchBanner", unitBox(), checkerMaterial(), {0.0f, height - 0.8f, 0.0f},
            {width, 1.2f, 0.2f});
    // Read from behind by the karts driving through; the label faces back along the track.
    TextLabel3D& label =
        addLabel(root, "FINISH", {0.0f, height + 0.4f, -0.5f}, 0.65f, Color::fromHex(0x1C1C1E));
    label.faceCamera = false;
}

void buildLandingLane(SceneObject& root, float width, float length, Color color) {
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

void buildLandingPad(SceneObject& root, float width, float depth, const std::string& label, Color color) {
    addPart(root, "PadTop", unitBox(), solid(color), {0.0f, 0.05f, 0.0f},
            {width * 0.94f, 0.1f, depth * 0.94f});
    addPart(root, "PadBorder", unitBox(), solid(Color::fromHex(0xF4F4F4)), {0.0f, 0.02f, 0.0f},
            {width, 0.06f, depth});
    if (!label.empty()) {
        addLabel(root, label, {0.0f, 1.6f, 0.0f}, 1.5f, Color::white());
    }
}

void buildCrown(SceneObject& root) {
    SceneObject& crown = addGroup(root, "CrownModel", {0.0f, 0.0f, 0.0f});
    crown.addComponent<Spinner>().degreesPerSecond = 60.0f;
    const MaterialPtr gold = shiny(Color::fromHex(0xFFC62E), 0.8f);
    addPart(crown, "Band", unitCylinder(), gold, {0.0f, 0.18f, 0.0f}, {0.9f, 0.36f, 0.9f});
    const MaterialPtr gem = glowing(Color::fromHex(0xE8324A), 0.5f);
    for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(i) * 72.0f * mathf::kDegToRad;
        const Vec3 at{std::sin(a) * 0.38f, 0.5f, std::cos(a) * 0.38f};
        addPart(crown, "Spike", unitCone(), gold, at, {0.22f, 0.34f, 0.22f});
        addPart(crown, "Gem", unitSphere(), gem, {at.x * 1.12f, 0.2f, at.z * 1.12f}, Vec3::one() * 0.14f);
    }
}

} // namespace kr::finish_models
