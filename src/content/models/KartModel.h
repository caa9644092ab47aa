#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"

#include <array>
#include <vector>

namespace kr {

class MeshRenderer;
class SceneObject;

// The colours of one kart and its driver.
struct KartLook {
    Color body = Color::fromHex(0xE8412C);   // chassis and side pods
    Color accent = Color::fromHex(0xFFD23F); // nose stripe, spoiler, glider trim
    Color suit = Color::fromHex(0x2B59C3);   // driver
    Color helmet = Color::fromHex(0xF7F7F7);
    bool rimHighlight = false; // the player's kart gets a rim light so it reads against the track

    // The player's look, and a distinct look per opponent index (wrapping round a palette).
    static KartLook player();
    static KartLook opponent(int index);
};

// What the kart's looks change on a built model.
struct KartModelParts {
    static constexpr int kStages = 4;

    MeshRenderer* body = nullptr;    // chassis, nose and side pods in one mesh: takes the paint
    std::vector<MeshRenderer*> suit; // the driver's suit (torso and arms): takes the skin
    SceneObject* driver = nullptr;   // the seated driver, who leans
    std::array<SceneObject*, 2> tailpipes{};
    std::array<Vec3, 2> tailpipeSmall{}; // the pipes' local positions, close together
    std::array<Vec3, 2> tailpipeBig{};   // and spread wide
    // Per upgrade stage: the parts bolted on from that stage, and the stock parts it takes off.
    std::array<std::vector<SceneObject*>, kStages> addedAt;
    std::array<std::vector<SceneObject*>, kStages> removedAt;
};

// A kart about 1.5 wide and 2.5 long with its wheels standing on y = 0 at the node: chassis, nose,
// side pods, engine, tail pipes, four wheels and a seated driver, with the parts of every upgrade
// stage (all shown until the looks pick a stage). Every part stays inside the stock kart's outline,
// so the collider fitted to the model is the same whatever the kart wears. Built under
// `visualsRoot` (the node that carries the kart's heading and tilt).
KartModelParts buildKartModel(SceneObject& visualsRoot, const KartLook& look);
// Glider wings and their struts, centred on `gliderRoot` (shown while the kart glides).
void buildGliderModel(SceneObject& gliderRoot, const KartLook& look);

} // namespace kr
