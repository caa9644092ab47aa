/*
 * Builds a race level with a side branch and checks that a position on the branch converts to
 * progress along the whole main track.
 */
#include "TrackFixture.h"

using namespace kr;
using namespace kr::test;

namespace {
class SplineHelperTest : public TrackTest {};
} // namespace

TEST_F(SplineHelperTest, PercentTotalSubtractsTheBranchStillAheadFromTheJoin) {
    // A 100-unit branch that runs into a 1000-unit main track at 600.
    SplineHelper* helper = nullptr;
    // The lambda writes to the local helper when the level is instantiated, so that has to happen
    // while this test is still running.
    const Template level = straightLevel(1000.0f, [&helper](SceneObject& root, SplinePath& main) {
        SceneObject& branch = root.scene().createObject("Branch", &root.node());
        branch.node().setLocalPosition(Vec3(0.0f, 0.0f, 500.0f));
        branch.addComponent<SplinePath>().setPoints(straightPoints(100.0f, 12.0f, 3));
        helper = &branch.addComponent<SplineHelper>();
        helper->parentSpline = Ref<SplinePath>(&main);
    });
    PlayableLevel p;
    p.level = level;
    buildRace({p}, {});
    runFrames(1);
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(population().secondaryTracks().size(), 1u); // registered while the level was created
    EXPECT_NEAR(helper->parentSplineConnectionPercent, 0.6f, 1e-5f);
    const SplinePath& branch = *helper->spline();
    struct Case {
        double along;
        float total;
    };
    // At 0.25 along, 75 of the branch's 100 units remain, or 0.075 of the main track, so the total
    // is 0.6 - 0.075 = 0.525.
    for (const Case& c : {Case{0.25, 0.525f}, Case{1.0, 0.6f}, Case{0.0, 0.5f}}) {
        EXPECT_NEAR(helper->GetPercentTotal(branch.evaluatePosition(c.along)), c.total, 1e-5f)
            << "at " << c.along;
    }
}
