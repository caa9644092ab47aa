/*
 * Builds real races from the game's own assets and measures what comes out: track length, utility
 * placement, finish, landing lane, ground, report text, AI waypoints and railings. The fixture
 * loads the assets once and shares them between tests; a race is then made by storing a level
 * number, registering a scene builder, loading the scene and running frames. Population and
 * placement happen in those frames, so the controllers hold nothing worth checking before them.
 * Layouts are random, which is why the tests assert limits and relations and fix the seed where
 * two layouts are compared.
 */
#include "TrackFixture.h"

#include "core/ScopedABSwitchOverride.h"

#include "content/track/TrackContent.h"
#include "content/track/TrackManagers.h"
#include "content/track/TrackReport.h"
#include "content/track/UtilityInfo.h"
#include "core/ScopedABSwitchOverride.h"
#include "landing/LandingPad.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsLayers.h"
#include "track/RacingUtilityAIInstance.h"
#include "track/Railing.h"
#include "track/SurfaceRaycast.h"
#include "track/TrackJunction.h"

#include <cmath>
#include <iostream>
#include <sstream>
#include <tuple>

using namespace kr;
using namespace kr::test;

namespace {

// Turns track length into race time: the 40 to 70 seconds allowed below mean a main track of 1200
// to 2100 units.
constexpr float kCruiseSpeed = 30.0f;       // units per second, the karts' authored cruise speed
constexpr float kStandingTolerance = 0.05f; // how far above the surface a grounded utility may stand
constexpr float kCoinHeightLimit = 4.0f;    // coins hang at their authored height over the track

class AuthoredLevels : public TrackTest {
protected:
    // The static runs the load once per process, and a failed load stays null for each later call.
    // race() dereferences the result, so a null here has to stop a test before it starts a race.
    static std::shared_ptr<const TrackContent> content() {
        static std::shared_ptr<const TrackContent> loaded = [] {
            auto result = TrackContent::load(KARTRACE_SOURCE_ASSETS);
            EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().text());
            return result.ok() ? result.value() : nullptr;
        }();
        return loaded;
    }

    // A race on level `index` of the default set, late enough that every kind and the jump pads race.
    void race(int index) {
        // Index 0 stores level 20 and index 3 stores level 35. The first test asserts that
        // LevelController turns the stored number back into the index, so this formula has to
        // change together with the stages per level.
        store().setInt("level", 20 + 5 * index);
        std::shared_ptr<const TrackContent> track = content();
        // The builder holds its own shared_ptr to the content, because the scene can be loaded
        // again by name long after this call has returned.
        engine().scenes().add("Race", [track](Scene& scene) { buildTrackManagers(scene, *track); });
        engine().loadSceneNow("Race");
        runFrames(2); // population on the first frame, placement on the mesh build after it
    }

    // The distance down to the track surface from just above `point`, or a miss.
    std::optional<float> heightAboveTrack(const Vec3& point) {
        // The ray starts one unit above the point, so a point sunk slightly into the track still
        // finds the surface below the start. That unit is taken off again: a hit at 1.03 gives
        // 0.03 above the track, a hit at 0.98 gives -0.02, just under it.
        const auto hit = SurfaceRaycast::castDown(scene(), point + Vec3::up(), SurfaceRaycast::trackMask());
        return hit ? std::optional<float>(hit->distance - 1.0f) : std::nullopt;
    }
};

} // namespace

// The first failed ASSERT ends the whole test, so it guards values that later lines dereference or
// depend on; EXPECT lets the remaining checks and levels go on.
TEST_F(AuthoredLevels, EveryLevelIsARaceOfTheRightLengthWithItsUtilitiesOnTheSurface) {
    ASSERT_NE(content(), nullptr);
    const auto& levelSet = content()->levelManager->DefaultLevelSet.levels;
    ASSERT_GE(levelSet.size(), 4u);
    // The junction counts run across all levels and are checked after the loop, so a single level
    // may have no junction of either sort.
    int openJunctions = 0;
    int closedJunctions = 0;
    for (size_t index = 0; index < levelSet.size(); ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        race(static_cast<int>(index));
        // With another level active, every figure below would be measured on the wrong track.
        ASSERT_EQ(LevelController::activeLevelIndex, static_cast<int>(index));
        const RacingUtilityController& c = population();
        ASSERT_TRUE(c.populated());

        const float seconds = c.trackLength / kCruiseSpeed;
        std::cout << "[ level    ] " << levels().levelObject()->name() << ": main track " << c.trackLength
                  << " units, " << seconds << " s at " << kCruiseSpeed << " units/s, "
                  << c.placedUtilities().size() << " utilities" << std::endl;
        EXPECT_GE(seconds, 40.0f);
        EXPECT_LE(seconds, 70.0f);
        // Placement is random, yet each kind must turn up at least once in every level.
        for (const ObjectEnum kind : UtilityObject::kAllKinds) {
            EXPECT_GT(c.placedCount(kind), 0) << UtilityObject::name(kind);
        }
        EXPECT_EQ(c.placedJumpPads(), 3);

        // Standing on the surface.
        for (const auto& placed : c.placedUtilities()) {
            SceneObject& object = *placed.object;
            const RacingUtility* utility = object.getComponent<RacingUtility>();
            std::vector<SceneNode*> standing;
            // Without a RacingUtility, or with childGrounding set, the parent node is only a
            // holder and its children are measured one by one; otherwise the object's own node
            // must stand on the track.
            if (utility == nullptr || utility->childGrounding) {
                standing = object.node().children(); // coins of a row, parts of a group
            } else {
                standing.push_back(&object.node());
            }
            for (SceneNode* node : standing) {
                const std::optional<float> height = heightAboveTrack(node->position());
                ASSERT_TRUE(height.has_value())
                    << node->object().name() << " of " << object.name() << " has no track below";
                // A coin floats at its authored height; everything else stands on the track.
                const float allowed = utility == nullptr ? kCoinHeightLimit : kStandingTolerance;
                EXPECT_LE(*height, allowed) << object.name();
                EXPECT_GE(*height, -kStandingTolerance) << object.name();
            }
        }

        // No two slot-placed utilities of the main track overlap along it.
        const auto& placed = c.placedUtilities();
        // Starting b after a compares each pair once and never an object with itself.
        for (size_t a = 0; a < placed.size(); ++a) {
            for (size_t b = a + 1; b < placed.size(); ++b) {
                // Only pairs in which both came from a slot are held to this spacing.
                if (!placed[a].slotPlaced || !placed[b].slotPlaced) {
                    continue;
                }
                // Percent is a fraction of the track, not a number up to 100: 0.50 and 0.52 on a
                // 1500 unit track are 30 units apart.
                const float apart = std::fabs(placed[a].percent - placed[b].percent) * c.trackLength;
                // Each footprint reaches half its length to either side of its centre, so
                // footprints of 20 and 30 need more than 25 units between centres.
                const float needed = (placed[a].object->getComponent<UtilityInfo>()->footprint +
                                      placed[b].object->getComponent<UtilityInfo>()->footprint) *
                                     0.5f;
                EXPECT_GT(apart, needed) << placed[a].object->name() << " and " << placed[b].object->name();
            }
        }

        for (const TrackJunction* junction : scene().findObjectsOfType<TrackJunction>()) {
            // The conditional picks which of the two counters is incremented.
            ++(junction->openJunction ? openJunctions : closedJunctions);
            EXPECT_NE(junction->junctionTargetTrack.get(), nullptr);
        }

        // The finish: a ramp on the track layer and the finish-jump volume at its lip.
        const SceneObject* jump = nullptr;
        // The tagged piece sits two levels below the finish parent, so both levels are walked. If
        // several pieces carry the tag, the last one is checked.
        for (SceneNode* child : c.finishVisualsParent->node().children()) {
            for (SceneNode* piece : child->children()) {
                if (piece->object().compareTag("FinishJump")) {
                    jump = &piece->object();
                }
            }
        }
        ASSERT_NE(jump, nullptr);
        ASSERT_NE(jump->getComponent<Collider>(), nullptr);
        EXPECT_TRUE(jump->getComponent<Collider>()->isTrigger());

        // The landing lane: one authored row of pads, with the landing target over the lane.
        const LandingLane* lane = levels().landingLane();
        ASSERT_NE(lane, nullptr);
        ASSERT_EQ(lane->LandingPadParent()->childCount(), 1u);
        EXPECT_GE(lane->LandingPadParent()->child(0)->object().getComponentsInChildren<LandingPad>().size(),
                  3u);
        // The cast begins five units over the target and takes all layers, since pads and lane are
        // told apart here by tag, not by layer.
        const auto onLane = SurfaceRaycast::castDown(
            scene(), c.landingTarget->node().position() + Vec3::up() * 5.0f, SurfaceRaycast::kAllLayers);
        ASSERT_TRUE(onLane.has_value());
        EXPECT_TRUE(onLane->object->compareTag("LandingPad") || onLane->object->compareTag("Landing"));
        // The controller and the lane each hold a landing target, and the two must be at the same
        // spot.
        EXPECT_NEAR(
            Vec3::distance(c.landingTarget->node().position(), lane->landingTarget->node().position()), 0.0f,
            1e-3f);

        // Off-track ground under the whole track and the landing lane.
        const SplinePath& main = *levels().TrackSpline();
        // 41 samples cover the track in steps of 2.5 percent, both ends included. Dividing by 40.0
        // matters, as integer division would give 0 for every i below 40.
        for (int i = 0; i <= 40; ++i) {
            const Vec3 beside = main.evaluate(i / 40.0).position + main.evaluate(i / 40.0).right * 30.0f;
            for (const Vec3& probe : {main.evaluatePosition(i / 40.0), beside}) {
                // The mask leaves only off-track colliders, so the road above the ground cannot
                // answer for it.
                const auto ground =
                    SurfaceRaycast::castDown(scene(), probe, PhysicsLayers::maskOf(PhysicsLayers::OffTrack));
                ASSERT_TRUE(ground.has_value()) << "no ground under percent " << i / 40.0;
                EXPECT_TRUE(ground->object->compareTag("OutOfBounds"));
            }
        }
        EXPECT_TRUE(SurfaceRaycast::castDown(scene(), c.landingTarget->node().position(),
                                             PhysicsLayers::maskOf(PhysicsLayers::OffTrack))
                        .has_value());
    }
    EXPECT_GE(openJunctions, 2);
    EXPECT_GE(closedJunctions, 1);
}

TEST_F(AuthoredLevels, TheRaceReportIsWrittenOnceWhenPopulationIsDone) {
    TrackReport report;
    std::ostringstream before;
    // A poll before any race must return false without using up the single report.
    EXPECT_FALSE(report.poll(before)); // no race yet
    race(1);
    std::ostringstream out;
    EXPECT_TRUE(report.poll(out));
    const RacingUtilityController& c = population();
    // Built from the live controller rather than fixed figures, so new content does not break the
    // test. The index is 1 because race(1) ran; the kinds follow in the order of kAllKinds, one
    // line each.
    std::string expected = "level: index=1 utilities=" + std::to_string(c.placedUtilities().size()) + "\n";
    for (const ObjectEnum kind : UtilityObject::kAllKinds) {
        expected += "utility: " + std::string(UtilityObject::name(kind)) + "=" +
                    std::to_string(c.placedCount(kind)) + "\n";
    }
    EXPECT_EQ(out.str(), expected);
    std::ostringstream again;
    // The race is still running here, so the same report object has to remember that it has
    // already written.
    EXPECT_FALSE(report.poll(again));
    EXPECT_TRUE(again.str().empty());
}

TEST_F(AuthoredLevels, TheSameSeedLaysOutTheSameRace) {
    // Height is left out of the comparison, and a utility without a kind is recorded as -1. Floats
    // are compared exactly, because the same seed must repeat the same arithmetic.
    const auto layout = [this] {
        std::vector<std::tuple<int, int, float, float, float>> placed;
        for (const auto& p : population().placedUtilities()) {
            const Vec3 at = p.object->node().position();
            placed.emplace_back(p.kind ? static_cast<int>(*p.kind) : -1, p.slot, p.percent, at.x, at.z);
        }
        return placed;
    };
    // Seed directly before the load: any draw from the global generator in between would shift the
    // layout.
    Random::global().seed(77);
    race(2);
    const auto first = layout();
    Random::global().seed(77);
    // The builder and the stored level are still in place from race(2), so loading by name is
    // enough, followed by the same two frames.
    engine().loadSceneNow("Race");
    runFrames(2);
    EXPECT_EQ(layout(), first);
    // A different seed must change the result; without this check a layout that ignored the seed
    // would pass.
    Random::global().seed(78);
    engine().loadSceneNow("Race");
    runFrames(2);
    EXPECT_NE(layout(), first);
}

TEST_F(AuthoredLevels, WithImprovedAIEveryAuthoredWaypointLeadsOntoOrAroundItsUtility) {
    ASSERT_NE(content(), nullptr);
    ABSwitchValues switches;
    switches.ImprovedAI = true;
    // Has to be in scope before the first load and stay alive through all levels, as the switches
    // are consulted while the races are built.
    ScopedABSwitchOverride cohort(switches);
    // Looks for the UtilityInfo on the object or its parents, so a collider on a child part gets
    // its role; no info gives no role.
    const auto roleAt = [](const SceneNode& node) {
        const UtilityInfo* info = node.object().getComponentInParent<UtilityInfo>();
        return info != nullptr ? std::optional<UtilityRole>(info->role) : std::nullopt;
    };
    const size_t levelCount = content()->levelManager->DefaultLevelSet.levels.size();
    for (size_t index = 0; index < levelCount; ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        store().setInt("level", 20 + 5 * static_cast<int>(index));
        std::shared_ptr<const TrackContent> track = content();
        engine().scenes().add("Race", [track](Scene& scene) { buildTrackManagers(scene, *track); });
        // The manager starts in a scene of its own and moves on to the scene named in
        // mainSceneName, which is why three frames are run below and not the two of race().
        engine().scenes().add("Preload", [](Scene& scene) {
            scene.createObject("ABTestManager").addComponent<ABTestManager>().mainSceneName = "Race";
        });
        ABTestManager::ResetProcessWideState();
        engine().loadSceneNow("Preload");
        runFrames(3); // on to the race; population on its first frame, placement on the mesh build after
        const RacingUtilityController& c = population();
        ASSERT_TRUE(c.populated());

        // Carriers are counted from the placed objects and registered from the waypoint map. Equal
        // totals show that no AI instance was left out or entered twice.
        size_t carriers = 0;
        for (const auto& placed : c.placedUtilities()) {
            carriers += placed.object->getComponent<RacingUtilityAIInstance>() != nullptr ? 1 : 0;
        }
        size_t registered = 0;
        for (const auto& [spline, instances] : c.utilityWaypoints) {
            for (const Ref<RacingUtilityAIInstance>& ref : instances) {
                ++registered;
                const RacingUtilityAIInstance& ai = *ref;
                const RacingUtility* utility = ai.object().getComponent<RacingUtility>();
                ASSERT_NE(utility, nullptr);
                // An instance filed under another spline would have its track percents read
                // against the wrong track.
                EXPECT_EQ(utility->targetSpline.get(), spline.get());
                std::vector<std::pair<const BoxCollider*, UtilityRole>> volumes;
                for (const BoxCollider* box : ai.object().getComponentsInChildren<BoxCollider>()) {
                    if (box->isTrigger() && roleAt(box->node())) {
                        volumes.emplace_back(box, *roleAt(box->node()));
                    }
                }
                const auto inside = [&volumes](const Vec3& point, UtilityRole role) {
                    for (const auto& [box, boxRole] : volumes) {
                        // A waypoint may lie at the surface, below the bottom of a trigger box, so
                        // three heights are tried and one inside is enough.
                        for (const float up : {0.2f, 0.6f, 1.0f}) {
                            if (boxRole == role && box->containsPoint(point + Vec3::up() * up)) {
                                return true;
                            }
                        }
                    }
                    return false;
                };
                for (const AIPath& path : ai.waypointPaths) {
                    for (const AIWaypoint& w : path.waypoints) {
                        const std::string what = ai.object().name() + " waypoint of type " +
                                                 std::to_string(static_cast<int>(w.type));
                        // The stored percent must match a fresh projection; on a 2000 unit track
                        // the tolerance of 1e-6 is 2 thousandths of a unit.
                        EXPECT_NEAR(w.trackPercent, spline->project(w.position).percent, 1e-6) << what;
                        switch (w.type) {
                        // The one reversed case: a Slow waypoint leads around its volume and must
                        // lie outside, while the other types must lie inside a volume of their own
                        // role.
                        case AIWaypointType::Slow:
                            EXPECT_FALSE(inside(w.position, UtilityRole::Slow)) << what;
                            break;
                        case AIWaypointType::Boost:
                            EXPECT_TRUE(inside(w.position, UtilityRole::Boost)) << what;
                            break;
                        case AIWaypointType::Fan:
                            EXPECT_TRUE(inside(w.position, UtilityRole::Fan)) << what;
                            break;
                        case AIWaypointType::Item:
                            EXPECT_TRUE(inside(w.position, UtilityRole::Item)) << what;
                            break;
                        }
                    }
                }
            }
        }
        // Without this, a level with no AI instances would pass the next line as 0 equals 0.
        EXPECT_GT(registered, 0u);
        EXPECT_EQ(registered, carriers);
    }
}

TEST_F(AuthoredLevels, RailingsStandBeyondTheTrackEdgeInTheirCohortAndNowhereElse) {
    ASSERT_NE(content(), nullptr);
    scene().createObject("ABTestManager").addComponent<ABTestManager>();
    // The same four levels run with the switch off and then on, so the railings are tied to the
    // switch and not to the level.
    for (const bool cohort : {false, true}) {
        ABSwitchValues values;
        values.Railing = cohort;
        ScopedABSwitchOverride override(values);
        for (int index = 0; index < 4; ++index) {
            SCOPED_TRACE(std::string(cohort ? "Railing" : "product") + ", level " + std::to_string(index));
            race(index);
            const std::vector<Railing*> railings = scene().findObjectsOfType<Railing>();
            if (!cohort) {
                EXPECT_TRUE(railings.empty());
                continue;
            }
            EXPECT_GE(railings.size(), 2u);
            const SplinePath& track = *levels().TrackSpline();
            for (const Railing* railing : railings) {
                for (const SceneNode* part : railing->node().children()) {
                    // The part is projected onto the main track and its offset measured along the
                    // right vector there; fabs treats both sides alike. With a size of 12 the part
                    // must be more than 7 units from the centre line.
                    const PathSample at = track.project(part->position());
                    const float lateral = std::fabs(Vec3::dot(part->position() - at.position, at.right));
                    // Clear of the driving surface and of its curb or wall.
                    EXPECT_GT(lateral, at.size * 0.5f + 1.0f)
                        << part->object().name() << " at " << at.percent;
                }
            }
        }
    }
}
