/*
 * Builds a still crown from simple shapes: one group under the root holds the band, and a loop
 * places a cone and a jewel at each of five evenly spaced rim positions. The parts share two
 * materials.
 */
#include "content/models/CrownModel.h"

#include "content/models/ModelParts.h"
#include "platform/math/Quat.h"
#include "platform/scene/SceneObject.h"

#include <cmath>

namespace kr {

using namespace model_parts;

void buildCrownModel(SceneObject& root) {
    constexpr int kPoints = 5;
    constexpr float kRadius = 0.45f;
    const MaterialPtr gold = glowing(Color::fromHex(0xFFC933), 0.35f);
    const MaterialPtr jewel = glowing(Color::fromHex(0xE8304A), 0.5f);
    SceneObject& crown = addGroup(root, "CrownModel");
    addPart(crown, "Band", unitCylinder(), gold, {0.0f, 0.15f, 0.0f}, {kRadius * 2.0f, 0.3f, kRadius * 2.0f});
    for (int i = 0; i < kPoints; ++i) {
        const float degrees = 360.0f * static_cast<float>(i) / kPoints;
        const float radians = degrees * 3.14159265f / 180.0f;
        // Angle 0 lies on +Z. For i = 1 the angle is 72 degrees, giving x = 0.43 and z = 0.14; the
        // cone is turned by the same angle so each faces outward alike.
        const Vec3 rim{std::sin(radians) * kRadius, 0.0f, std::cos(radians) * kRadius};
        addPart(crown, "Point", unitCone(), gold, rim + Vec3{0.0f, 0.5f, 0.0f}, {0.28f, 0.4f, 0.28f},
                Quat::angleAxis(degrees, Vec3::up()));
        addPart(crown, "Jewel", unitSphere(), jewel, rim + Vec3{0.0f, 0.72f, 0.0f}, {0.13f, 0.13f, 0.13f});
    }
}

} // namespace kr
