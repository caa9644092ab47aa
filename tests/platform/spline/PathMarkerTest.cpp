/*
 * Checks that a marker puts its node at a percent of a path, shifted by an offset, when it is
 * created and when it is asked to rebuild, and at no other time. The tests set the marker's
 * fields, trigger a placement or a frame, and read the result from the marker's node.
 */
#include "SplineTestPaths.h"

#include "platform/scene/SceneObject.h"
#include "platform/spline/PathMarker.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::test;

namespace {

using PathMarkerPlacement = SplineScene;

TEST_F(PathMarkerPlacement, SitsAtItsPercentWithTheOffsetInThePathFrame) {
    SplinePath& path = makePath(hillyPath());
    // The fields are filled in by the template's callback and the test never calls
    // rebuildImmediate, so the placement checked below comes from creation itself.
    const Template finish{"finish", [&path](SceneObject& root) {
                              PathMarker& marker = root.addComponent<PathMarker>();
                              marker.path = &path;
                              marker.percent = 0.4;
                              marker.offset = {1.0f, 2.0f, 0.5f};
                          }};
    SceneObject& object = engine.scene().instantiate(finish);
    const PathSample s = path.evaluate(0.4);
    const Vec3 expected = s.position + s.right * 1.0f + s.up * 2.0f + s.forward * 0.5f;
    EXPECT_LT(Vec3::distance(object.node().position(), expected), 1e-4f) << "placed when created";
    EXPECT_LT(Quat::angle(object.node().rotation(), s.rotation), 0.01f);
}

TEST_F(PathMarkerPlacement, MovesOnlyWhenAskedToRebuild) {
    SplinePath& path = makePath(straightPath(100.0f, 3));
    PathMarker& marker = engine.scene().createObject("marker").addComponent<PathMarker>();
    marker.path = &path;
    marker.percent = 0.25;
    marker.rebuildImmediate();
    EXPECT_NEAR(marker.node().position().z, 25.0f, 1e-4f);

    // The finish keeps only its yaw after placement; nothing may undo that behind its back.
    marker.node().setEulerAngles({0.0f, 45.0f, 0.0f});
    marker.percent = 0.75;
    // Percent is already 0.75 here, so a marker that placed itself every frame would show z = 75
    // and lose its yaw.
    engine.runFrame(1.0 / 60.0);
    EXPECT_NEAR(marker.node().position().z, 25.0f, 1e-4f);
    EXPECT_NEAR(marker.node().eulerAngles().y, 45.0f, 1e-3f);

    marker.rebuildImmediate();
    EXPECT_NEAR(marker.node().position().z, 75.0f, 1e-4f);
}

TEST_F(PathMarkerPlacement, WithoutAPathItStaysPut) {
    SplinePath& path = makePath(straightPath(10.0f, 2));
    PathMarker& marker = engine.scene().createObject("marker").addComponent<PathMarker>();
    marker.node().setPosition({3.0f, 4.0f, 5.0f});
    marker.rebuildImmediate();
    marker.path = &path;
    path.object().destroy();
    engine.runFrame(1.0 / 60.0); // the path is gone at the end of the frame
    // The path assigned above has been destroyed by now, so it must count as no path at all and
    // the node must not move.
    marker.rebuildImmediate();
    EXPECT_EQ(marker.node().position(), (Vec3{3.0f, 4.0f, 5.0f}));
}

} // namespace
