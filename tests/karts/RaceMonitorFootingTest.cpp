// The race monitor's footing check, which the seed sweep relies on: a kart counts as off the track
// when nothing of the track lies under it, and also when it stands on something beside the track it
// follows.
#include "KartFixture.h"

#include "race/RaceMonitor.h"

namespace kr::test {
namespace {

class RaceMonitorFootingTest : public KartTest {};

TEST_F(RaceMonitorFootingTest, AKartBesideItsTrackCountsAsOffEvenWithASurfaceUnderIt) {
    struct Case {
        const char* name;
        float lateral; // from the main track's centre line; the track is 14 wide
        float height;  // of the body's centre above the track's surface
        bool slabUnderKart;
        bool expectOff;
    };
    const Case cases[] = {
        {"near the edge, on the track", 6.0f, 0.5f, false, false},
        {"beside the track on a slab", 9.0f, 0.5f, true, true},
        {"beside the track over nothing", 9.0f, 0.5f, false, true},
        {"fallen through the track", 0.0f, -2.0f, false, true},
        {"high above the track", 0.0f, 6.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        buildRace(ScenarioLevel{}, simpleKarts());
        RaceMonitor monitor(engine());
        startRace();
        const PathSample at = mainTrack().evaluate(0.5);
        const Vec3 spot = at.position + at.right * c.lateral;
        if (c.slabUnderKart) {
            // Something solid on the track's layer that is not a track the kart could follow.
            SceneObject& slab = scene().createObject("Slab");
            slab.setLayer(PhysicsLayers::Track);
            slab.node().setPosition(spot - Vec3::up() * 0.5f);
            slab.addComponent<BoxCollider>(Vec3(4.0f, 1.0f, 8.0f));
        }
        Cart& cart = *player().cart;
        cart.SetActive(true, true, true); // held still, still racing
        cart.SetPosition(spot + Vec3::up() * c.height);
        for (int frame = 0; frame < 10; ++frame) {
            runFrames(1);
            monitor.afterFrame();
        }
        const RaceReport report = monitor.report();
        ASSERT_EQ(report.ranking.size(), 1u);
        EXPECT_EQ(report.ranking.front().offSurfaceFrames > 0, c.expectOff);
    }
}

} // namespace
} // namespace kr::test
