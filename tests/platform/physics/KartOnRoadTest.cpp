/*
 * Drives a box at 40 units/s along a generated triangle road and checks that it neither lifts off
 * nor sinks in. After each frame the kart's position is matched to the nearest road row, and its
 * underside is compared with the road's height there.
 */
#include "PhysicsFixture.h"

#include "RoadScenario.h"

#include "platform/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>

using kr::Vec3;

namespace {

using roadscenario::Road;
using roadscenario::RoadDriver;
using KartOnRoadTest = PhysicsFixture;

TEST_F(KartOnRoadTest, FastBoxStaysOnACurvedHillyMeshRoad) {
    const Road road;
    ASSERT_EQ(road.indices.size() / 3, 4800u);

    kr::SceneObject& track = scene().createObject("track");
    track.setLayer(kr::PhysicsLayers::Track);
    ASSERT_TRUE(track.addComponent<kr::MeshCollider>().setMesh(road.vertices, road.indices));

    kr::SceneObject& kart = scene().createObject("kart");
    kart.setLayer(kr::PhysicsLayers::Cart);
    kart.node().setPosition(road.centre[2] + Vec3{0, 0.55f, 0});
    auto& body = kart.addComponent<kr::PhysicsBody>();
    // Without rotation the box stays level, so its bottom is always 0.5 below its centre.
    body.setFreezeRotation(true);
    kart.addComponent<kr::BoxCollider>(Vec3{1.5f, 1.0f, 2.5f});
    auto& driver = kart.addComponent<RoadDriver>(road, 40.0f);

    // The box's centre sits half its height above the road; measure how far its bottom strays.
    float highest = -1.0f;
    float lowest = 1.0f;
    float highestAt = 0.0f;
    // Each frame covers 40 / 60 = 0.67 units, so the run ends about 10 units before the road does.
    const int steps = static_cast<int>((road.length - 10.0f) / 40.0f * 60.0f);
    for (int i = 0; i < steps; ++i) {
        frames(1);
        const Vec3 p = kart.node().position();
        // The search is given the driver's current row; the result is a whole row, so the height
        // limits must also absorb the slope between rows.
        const size_t row = road.nearestRow(p, driver.row());
        const float s = static_cast<float>(row) * road.step;
        if (i > 30) { // settled after the drop onto the road
            const float clearance = p.y - 0.5f - Road::height(s);
            if (clearance > highest) {
                highest = clearance;
                highestAt = s;
            }
            lowest = std::min(lowest, clearance);
        }
    }
    EXPECT_GT(static_cast<float>(driver.row()) * road.step, road.length - 15.0f) << "drove the whole road";
    EXPECT_LT(highest, 0.15f) << "lifted off at s = " << highestAt;
    EXPECT_GT(lowest, -0.15f) << "sank into the road";
}

} // namespace
