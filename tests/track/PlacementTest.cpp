/*
 * Checks where utilities and scenery end up on the track surface. Each test races on a 1000-unit
 * straight, flat or banked, and most of them call build() on its mesh, which makes the utilities
 * place themselves again: first along the path, then by a ray down to the surface if they ask for
 * it. Scenery under a SurfaceLocator is dropped by a direct call instead. The last test compares
 * the two ways a ray can find the surface, through the physics world and through the track meshes,
 * since placement relies on both giving the same answer.
 */
#include "TrackFixture.h"

#include "platform/physics/PhysicsWorld.h"
#include "track/SurfaceLocator.h"
#include "track/SurfaceRaycast.h"

#include <cmath>
#include <set>

using namespace kr;
using namespace kr::test;

namespace {

class Placement : public TrackTest {
protected:
    // A race on a straight (optionally banked) track; nothing is populated.
    void buildTrack(float bankDegrees = 0.0f) {
        const float bank = bankDegrees * mathf::kDegToRad;
        PlayableLevel level;
        level.level = Template{"Level", [bank](SceneObject& root) {
                                   Level& component = root.addComponent<Level>();
                                   SceneObject& main = root.scene().createObject("MainTrack", &root.node());
                                   std::vector<SplinePoint> points = straightPoints(1000.0f, 14.0f);
                                   for (SplinePoint& p : points) {
                                       // Tilts the up direction sideways and keeps its length at
                                       // 1: no bank gives (0, 1, 0), 20 degrees about (0.342,
                                       // 0.940, 0).
                                       p.normal = Vec3(std::sin(bank), std::cos(bank), 0.0f);
                                   }
                                   SplinePath& path = main.addComponent<SplinePath>();
                                   path.setPoints(points);
                                   // Sits on the object that holds the path, because mesh() looks
                                   // it up through the published track.
                                   main.addComponent<TrackMesh>();
                                   component.trackSpline = Ref<SplinePath>(&path);
                               }};
        buildRace({level}, {});
    }
    TrackMesh& mesh() { return *levels().TrackSpline()->object().getComponent<TrackMesh>(); }

    // Creates a utility from a recipe, so that its fields are set by author while the object is
    // being made, before a test asks for the next build. The children callback may be left empty;
    // it is checked first because calling an empty std::function throws.
    SceneObject& utility(const std::function<void(RacingUtility&)>& author,
                         const std::function<void(SceneObject&)>& children = {}) {
        const Template recipe{"Utility", [author, children](SceneObject& root) {
                                  author(root.addComponent<RacingUtility>());
                                  if (children) {
                                      children(root);
                                  }
                              }};
        return scene().instantiate(recipe);
    }
};

} // namespace

TEST_F(Placement, OffsetsPutTheUtilityBesideTheCentreLineFacingAlongTheTrack) {
    buildTrack();
    for (const bool grounding : {false, true}) {
        SCOPED_TRACE(grounding ? "grounded" : "not grounded");
        SceneObject& object = utility([grounding](RacingUtility& u) {
            // The two numbers are the ends of a range across the track, from which a new sideways
            // place is drawn at each build; defaultOffset is a fixed shift on top.
            u.horizontalOffset = Vec2(-2.0f, 2.0f);
            u.defaultOffset = Vec3(0.0f, 1.0f, 0.0f);
            u.trackPercent = 0.5f;
            u.raycastGrounding = grounding;
            u.flipX = true;
        });
        std::vector<float> sideways;
        std::set<float> mirrors;
        for (int build = 0; build < 8; ++build) {
            ASSERT_TRUE(mesh().build());
            const Vec3 p = object.node().position();
            // Half of the 1000-unit straight. The height tells the two turns apart: the authored
            // offset keeps the utility at 1, while the ray brings it down to 0.
            EXPECT_NEAR(p.z, 500.0f, 0.01f);
            EXPECT_LE(std::fabs(p.x), 2.0f + 1e-4f);
            EXPECT_NEAR(p.y, grounding ? 0.0f : 1.0f, 1e-3f);
            EXPECT_NEAR(Vec3::dot(object.node().forward(), Vec3::forward()), 1.0f, 1e-4f);
            sideways.push_back(p.x);
            mirrors.insert(object.node().localScale().x);
        }
        // The scale is collected over eight rebuilds of the same object. Exactly two values may
        // appear; a scale that grew or shrank from build to build would add a third.
        EXPECT_EQ(mirrors, (std::set<float>{-1.0f, 1.0f})); // mirrored at random, never rescaled
        // Every build draws afresh.
        EXPECT_GT(*std::max_element(sideways.begin(), sideways.end()) -
                      *std::min_element(sideways.begin(), sideways.end()),
                  0.5f);
    }
}

TEST_F(Placement, WithoutPositioningTheAuthoredPlaceStaysAndSpinAndGroundingStillApply) {
    buildTrack();
    SceneObject& object = utility([](RacingUtility& u) {
        u.positioning = false;
        u.randomizeRotation = true;
        u.raycastGrounding = true;
    });
    // Set before the build, with a height of 5 over the flat track: x and z must survive, and the
    // ray must take y down to 0.
    object.node().setPosition(Vec3(3.0f, 5.0f, 20.0f));
    ASSERT_TRUE(mesh().build());
    const Vec3 p = object.node().position();
    EXPECT_NEAR(p.x, 3.0f, 1e-4f);
    EXPECT_NEAR(p.z, 20.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    EXPECT_NEAR(object.node().up().y, 1.0f, 1e-4f); // spun about its up axis only
}

TEST_F(Placement, ChildGroundingLandsAndTiltsEachChildOnItsOwnHit) {
    buildTrack(20.0f); // banked: the surface tilts across the track
    SceneObject& object = utility(
        [](RacingUtility& u) {
            u.trackPercent = 0.3f;
            // Both flags are set: with childGrounding the rays are cast for the children, and the
            // parent keeps its place on the path.
            u.raycastGrounding = true;
            u.childGrounding = true;
        },
        [](SceneObject& root) {
            for (const float x : {-4.0f, 0.0f, 4.0f}) {
                root.scene().createObject("Part", &root.node()).node().setLocalPosition(Vec3(x, 2.0f, 0.0f));
            }
        });
    ASSERT_TRUE(mesh().build());
    const PathSample at = levels().TrackSpline()->evaluate(0.3);
    EXPECT_NEAR(Vec3::distance(object.node().position(), at.position), 0.0f,
                1e-3f); // the parent stays on the path
    for (SceneNode* child : object.node().children()) {
        // The dot product is the distance from the surface plane, so it must vanish for a part at
        // any place across the track.
        const Vec3 p = child->position();
        // On the surface plane through the centre line, with the surface's normal as up.
        EXPECT_NEAR(Vec3::dot(p - at.position, at.up), 0.0f, 2e-3f);
        EXPECT_NEAR(Vec3::dot(child->up(), at.up), 1.0f, 1e-3f);
    }
    // The outer parts are 8 units apart on a 20-degree slope. That makes 8 x sin 20 = 2.7 units of
    // height measured along the surface, or 8 x tan 20 = 2.9 measured level; parts sharing one hit
    // height would differ by nothing.
    EXPECT_GT(std::fabs(object.node().child(0)->position().y - object.node().child(2)->position().y), 2.0f);
}

TEST_F(Placement, AUtilityGoneBeforeTheNextBuildIsSkippedAndTheOthersArePlaced) {
    buildTrack();
    SceneObject& gone = utility([](RacingUtility& u) { u.raycastGrounding = true; });
    SceneObject& kept = utility([](RacingUtility& u) {
        u.trackPercent = 0.25f;
        u.raycastGrounding = true;
    });
    gone.destroy();
    runFrames(2); // the destroy lands, then the mesh's after-first-frame build notifies
    // Moves the utility far off, so the check below can pass only if this next build places it
    // again, not on the strength of an earlier one.
    kept.node().setPosition(Vec3(40.0f, 30.0f, 5.0f));
    ASSERT_TRUE(mesh().build());
    // A quarter of the 1000-unit straight, on the surface.
    EXPECT_NEAR(Vec3::distance(kept.node().position(), Vec3(0.0f, 0.0f, 250.0f)), 0.0f, 1e-3f);
}

TEST_F(Placement, SurfaceLocatorDropsChildrenAndOnlyOptionallyTheirChildren) {
    buildTrack();
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "direct children only");
        SceneObject& holder = scene().createObject("Scenery");
        SceneObject& sign = scene().createObject("Sign", &holder.node());
        sign.node().setLocalPosition(Vec3(2.0f, 6.0f, 100.0f));
        SceneObject& lamp = scene().createObject("Lamp", &sign.node());
        // The lamp hangs 3 above the sign. Once the sign is at 0, an unvisited lamp is at 0 + 3 =
        // 3.
        lamp.node().setLocalPosition(Vec3(0.0f, 3.0f, 0.0f));
        SurfaceLocator& locator = holder.addComponent<SurfaceLocator>();
        locator.relocateNestedChildren = nested;
        locator.Relocate();
        EXPECT_NEAR(sign.node().position().y, 0.0f, 1e-3f);
        // Not visited, the lamp moves with the sign; visited, it has its own ray.
        EXPECT_NEAR(lamp.node().position().y, nested ? 0.0f : 3.0f, 1e-3f);
        holder.destroy();
        runFrames(1);
    }
}

TEST_F(Placement, WithoutAPhysicsWorldRaysFindTheSameTrackSurface) {
    buildTrack(15.0f);
    ASSERT_NE(engine().service<PhysicsWorld>(), nullptr); // placement in a race goes through the physics
    for (const Vec3& origin : {Vec3(0.0f, 30.0f, 10.0f), Vec3(-5.5f, 30.0f, 400.0f),
                               Vec3(6.0f, 30.0f, 999.0f), Vec3(30.0f, 30.0f, 500.0f)}) {
        // Both ways get the same origin and mask in the same scene. The mesh search is called
        // directly, so the physics world need not be removed for the comparison.
        const auto physics = SurfaceRaycast::castDown(scene(), origin, SurfaceRaycast::trackMask());
        const auto meshes =
            SurfaceRaycast::castAgainstTrackMeshes(scene(), origin, SurfaceRaycast::trackMask());
        // A miss has to agree as well, which is why presence is compared before the points; x = 30
        // lies far to the side of the track.
        ASSERT_EQ(physics.has_value(), meshes.has_value()) << origin.x << ", " << origin.z;
        if (physics) {
            EXPECT_NEAR(Vec3::distance(physics->point, meshes->point), 0.0f, 1e-3f);
            EXPECT_NEAR(Vec3::dot(physics->normal, meshes->normal), 1.0f, 1e-4f);
        }
    }
}
