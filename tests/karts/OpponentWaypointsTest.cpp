/*
 * Follows the waypoints that utilities carry for opponents from placement to steering. Placement
 * turns local points into world points with a percent along their spline;
 * OpponentWaypointPaths::Build then rolls them against an AIDifficulty into one sorted list per
 * spline, and Refresh and Advance choose the index an opponent steers for. The tests take these
 * stages one at a time, mostly with hand-written percents so that a later stage does not depend on
 * an earlier one, and the last test drives a real opponent through a race. Build has to come
 * before Refresh, and Refresh before Advance, because each works on what the one before it left.
 */
#include "KartFixture.h"

#include "core/ScopedABSwitchOverride.h"
#include "opponents/OpponentWaypointPaths.h"
#include "track/RacingUtility.h"
#include "track/RacingUtilityAIInstance.h"

#include <cmath>
#include <set>
#include <tuple>

namespace kr::test {
namespace {

// Takes the default switches and changes ImprovedAI alone, so a difference between two cohorts can
// come from that switch only.
ABSwitchValues improvedAI(bool on) {
    ABSwitchValues values;
    values.ImprovedAI = on;
    return values;
}

// The default percent of 0 marks a waypoint that has not been measured yet; the placement test
// expects to find it untouched when ImprovedAI is off.
AIWaypoint waypoint(AIWaypointType type, Vec3 position, float size, double percent = 0.0) {
    return AIWaypoint{type, position, size, percent};
}

class OpponentWaypointsTest : public KartTest {
protected:
    // Splines made here share the same points, so a test can tell them apart only by address. That
    // is enough for Build and listFor, which are handed the spline itself.
    SplinePath& straightSpline(const char* name) {
        SceneObject& object = scene().createObject(name);
        SplinePath& path = object.addComponent<SplinePath>();
        path.setPoints(trackPoints(600.0f));
        return path;
    }

    // A utility's waypoints as placement left them, on a node turned by `yawDegrees`.
    RacingUtilityAIInstance& carrier(std::vector<AIPath> paths, float yawDegrees = 0.0f) {
        SceneObject& object = scene().createObject("Utility");
        object.node().setRotation(Quat::angleAxis(yawDegrees, Vec3::up()));
        RacingUtilityAIInstance& ai = object.addComponent<RacingUtilityAIInstance>();
        // Written straight into the component without a call to Apply, so positions, sizes and
        // percents stay exactly as the test gave them.
        ai.waypointPaths = std::move(paths);
        return ai;
    }

    // Keeps the order of the list, so comparing the result with an expected vector checks the
    // sorting as well as the content.
    static std::vector<double> percents(const std::vector<AIWaypointInstance>& list) {
        std::vector<double> out;
        for (const AIWaypointInstance& w : list) {
            out.push_back(w.trackPercent);
        }
        return out;
    }
};

// ---- conversion at placement ------------------------------------------------------------------

TEST_F(OpponentWaypointsTest, PlacementTurnsWaypointsIntoWorldPointsScaledWithTheUtility) {
    struct Case {
        float scale;
        bool improved;
    };
    // Scale 2 appears with the switch on and off: the same utility must be converted in one case
    // and left in local units in the other.
    for (const Case c : {Case{1.0f, true}, Case{2.0f, true}, Case{2.0f, false}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.improved ? " on" : " off"));
        restart();
        // Set before buildRace and alive to the end of the iteration, so that building, placing
        // and checking all see the same switch.
        ScopedABSwitchOverride cohort(improvedAI(c.improved));
        buildRace(ScenarioLevel{}, simpleKarts());
        const Template recipe{"Utility", [c](SceneObject& root) {
                                  root.node().setLocalScale(Vec3::one() * c.scale);
                                  RacingUtility& utility = root.addComponent<RacingUtility>();
                                  // Halfway along the track, which the checks below expect at z =
                                  // 300.
                                  utility.trackPercent = 0.5f;
                                  utility.horizontalOffset = Vec2(3.0f, 3.0f);
                                  // Two paths of one point each, one to the side and one ahead, so
                                  // that the scaling of x and of z is checked separately.
                                  root.addComponent<RacingUtilityAIInstance>().waypointPaths = {
                                      AIPath{{waypoint(AIWaypointType::Slow, {2.0f, 0.0f, 0.0f}, 1.5f)}},
                                      AIPath{{waypoint(AIWaypointType::Boost, {0.0f, 0.0f, 6.0f}, 2.0f)}}};
                              }};
        SceneObject& utility = scene().instantiate(recipe);
        TrackMesh& mesh = *mainTrack().object().getComponentInChildren<TrackMesh>();
        // Placed twice, as every mesh build places it: the waypoints follow it, converted once.
        ASSERT_TRUE(mesh.build());
        ASSERT_TRUE(mesh.build());

        const auto& paths = utility.getComponent<RacingUtilityAIInstance>()->waypointPaths;
        const AIWaypoint& beside = paths[0][0];
        const AIWaypoint& ahead = paths[1][0];
        // With the switch off even the doubled scale leaves no mark: position and size are still
        // the local ones and the percent is still the default 0.
        if (!c.improved) {
            EXPECT_EQ(beside.position, Vec3(2.0f, 0.0f, 0.0f));
            EXPECT_EQ(beside.size, 1.5f);
            EXPECT_EQ(beside.trackPercent, 0.0);
            continue;
        }
        const Vec3 origin = utility.node().position();
        EXPECT_NEAR(origin.z, 300.0f, 0.01f);
        // The utility stands 3 to the right and the local offset of 2 grows with it: x = 5 at
        // scale 1 and x = 7 at scale 2. A second conversion by the repeated build would push the
        // point further out.
        EXPECT_NEAR(beside.position.x, 3.0f + 2.0f * c.scale, 1e-3f);
        EXPECT_NEAR(beside.position.z, 300.0f, 1e-3f);
        EXPECT_NEAR(ahead.position.z, 300.0f + 6.0f * c.scale, 1e-3f);
        EXPECT_FLOAT_EQ(beside.size, 1.5f * c.scale);
        EXPECT_FLOAT_EQ(ahead.size, 2.0f * c.scale);
        // This point lies straight beside the utility, so moving it sideways must not change its
        // percent.
        EXPECT_NEAR(beside.trackPercent, 0.5, 1e-4);
        EXPECT_NEAR(ahead.trackPercent, mainTrack().project(ahead.position).percent, 1e-9);
        // Guards against a waypoint that merely inherits the utility's own 0.5. At scale 2 the
        // point lies 12 units ahead, about 0.52 of 600 units, and the bound is 0.5 + 10 / 600,
        // about 0.517.
        EXPECT_GT(ahead.trackPercent, 0.5 + 5.0 * c.scale / 600.0);
    }
}

TEST_F(OpponentWaypointsTest, WaypointsOfAUtilityOnABranchAreMeasuredAlongTheBranch) {
    ScenarioLevel level;
    level.branch = true;
    buildRace(level, simpleKarts());
    SplinePath& branch = *scene().findObject("Branch")->getComponent<SplinePath>();
    // A local position of zero puts the waypoint on the node itself, so its expected percent is
    // that of the spot where the node is set down.
    RacingUtilityAIInstance& ai = carrier({AIPath{{waypoint(AIWaypointType::Slow, Vec3::zero(), 1.0f)}}});
    const PathSample middle = branch.evaluate(0.5);
    // The node has to stand on the branch before Apply runs, since the waypoint's world position
    // is derived from it.
    ai.node().setPosition(middle.position);
    ai.Apply(1.0f, &branch);
    EXPECT_NEAR(ai.waypointPaths[0][0].trackPercent, 0.5, 1e-3);
}

// ---- rolling an opponent's path ---------------------------------------------------------------

TEST_F(OpponentWaypointsTest, EachKindIsKeptByItsOwnSwitchAndAStrictlyLowerRoll) {
    struct Case {
        const char* name;
        AIWaypointType type;
        bool enabled;
        float probability;
        // For a fan this means aimed at rather than listed, because a fan that is not kept still
        // produces waypoints.
        bool kept;
    };
    const Case cases[] = {
        {"slow, certain", AIWaypointType::Slow, true, 1.0f, true},
        {"slow, probability 0", AIWaypointType::Slow, true, 0.0f, false},
        {"boost, certain", AIWaypointType::Boost, true, 1.0f, true},
        {"boost, never", AIWaypointType::Boost, true, -1.0f, false},
        {"item, switched off", AIWaypointType::Item, false, 1.0f, false},
        {"item, certain", AIWaypointType::Item, true, 1.0f, true},
        {"fan, certain", AIWaypointType::Fan, true, 1.0f, true},
        {"fan, probability 0", AIWaypointType::Fan, true, 0.0f, false},
        {"fan, never", AIWaypointType::Fan, true, -1.0f, false},
        {"fan, switched off", AIWaypointType::Fan, false, 1.0f, false},
    };
    // Enough points for both sides to turn up. If the sides are drawn evenly, all 24 fall on the
    // same one about once in 8 million runs.
    constexpr int kPoints = 24;
    // Gives the bands checked below: a kept point strays at most 2 / 4 = 0.5 from its place, while
    // a dodged fan lies between 2.5 + 1 = 3.5 and 5 + 1 = 6 units away.
    constexpr float kSize = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        SplinePath& track = straightSpline("Track");
        AIPath path;
        for (int i = 0; i < kPoints; ++i) {
            // The percents rise with i, so sorting leaves the order alone and entry i of the
            // result can be compared with point i of the path.
            path.waypoints.push_back(waypoint(c.type, {0.0f, 0.0f, 10.0f * i}, kSize, i / 100.0));
        }
        // Turned a quarter to the right: the node's right axis is world -z.
        RacingUtilityAIInstance& ai = carrier({path}, 90.0f);
        // Every other kind stays off: only the waypoint's own kind may keep it.
        AIDifficulty difficulty;
        switch (c.type) {
        case AIWaypointType::Slow:
            difficulty.avoidObstalces = c.enabled;
            difficulty.avoidObstaclesProbability = c.probability;
            break;
        case AIWaypointType::Boost:
            difficulty.targetBoosts = c.enabled;
            difficulty.targetBoostsProbability = c.probability;
            break;
        case AIWaypointType::Fan:
            difficulty.targetFans = c.enabled;
            difficulty.targetFansProbability = c.probability;
            break;
        case AIWaypointType::Item:
            difficulty.targetItems = c.enabled;
            difficulty.targetItemsProbability = c.probability;
            break;
        }

        OpponentWaypointPaths paths;
        paths.Build({{Ref<SplinePath>(&track), {Ref<RacingUtilityAIInstance>(&ai)}}}, difficulty,
                    Random::global());
        const std::vector<AIWaypointInstance>* list = paths.listFor(&track);
        // A spline whose points were all dropped has no list at all, so callers get null and not
        // an empty list.
        if (!c.kept && c.type != AIWaypointType::Fan) {
            EXPECT_EQ(list, nullptr);
            continue;
        }
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->size(), static_cast<size_t>(kPoints));
        int left = 0;
        for (int i = 0; i < kPoints; ++i) {
            // Subtracting the authored position leaves only the shift that the roll added.
            const Vec3 offset =
                (*list)[static_cast<size_t>(i)].position - path[static_cast<size_t>(i)].position;
            // The shift must follow the utility's own right axis. Had it been taken along world x,
            // it would show up here because of the quarter turn.
            EXPECT_NEAR(offset.x, 0.0f, 1e-4f);
            EXPECT_NEAR(offset.y, 0.0f, 1e-4f);
            const float along = -offset.z; // along the node's right
            if (c.kept) {
                EXPECT_LE(std::fabs(along), kSize / 4.0f + 1e-4f);
            } else {
                // Kept clear of the fan, on a side drawn for each point.
                EXPECT_GE(std::fabs(along), 2.5f + 0.5f * kSize - 1e-4f);
                EXPECT_LE(std::fabs(along), 5.0f + 0.5f * kSize + 1e-4f);
                left += along < 0.0f ? 1 : 0;
            }
        }
        if (!c.kept) {
            // Both sides must occur; a single draw shared by the whole path would give 0 or 24.
            EXPECT_GT(left, 0);
            EXPECT_LT(left, kPoints);
        }
    }
}

// Within a utility the paths are alternatives, of which one is drawn per Build; across the
// utilities of a spline the drawn paths are merged and sorted.
TEST_F(OpponentWaypointsTest, EachSplineGetsOneListSortedByPercentFromOnePathPerUtility) {
    SplinePath& main = straightSpline("Main");
    SplinePath& branch = straightSpline("Branch");
    // Size 0 leaves a kept point no room to stray, and the position plays no part, as only
    // percents are compared.
    const auto boost = [](double percent) {
        return waypoint(AIWaypointType::Boost, Vec3::zero(), 0.0f, percent);
    };
    // Two alternatives: one path keeps percents in the tenths, the other in the hundredths.
    RacingUtilityAIInstance& first = carrier({AIPath{{boost(0.5), boost(0.2)}}, AIPath{{boost(0.05)}}});
    RacingUtilityAIInstance& second = carrier({AIPath{{boost(0.4), boost(0.1), boost(0.3)}}});
    RacingUtilityAIInstance& onBranch = carrier({AIPath{{boost(0.9), boost(0.6)}}});
    AIDifficulty difficulty;
    difficulty.targetBoosts = true;
    difficulty.targetBoostsProbability = 1.0f;

    // Collects the distinct results, so its size tells how many of the alternatives have come up.
    std::set<std::vector<double>> seen;
    // If both alternatives are equally likely, 16 rolls all give the same one about once in 32768
    // runs.
    for (int roll = 0; roll < 16; ++roll) {
        OpponentWaypointPaths paths;
        paths.Build({{Ref<SplinePath>(&main),
                      {Ref<RacingUtilityAIInstance>(&first), Ref<RacingUtilityAIInstance>(&second)}},
                     {Ref<SplinePath>(&branch), {Ref<RacingUtilityAIInstance>(&onBranch)}}},
                    difficulty, Random::global());
        // One entry per spline, not per utility: three utilities went in, two of them on the same
        // spline.
        ASSERT_EQ(paths.waypointPaths().size(), 2u);
        const std::vector<double> onMain = percents(*paths.listFor(&main));
        // The second utility always adds 0.1, 0.3 and 0.4. The first adds either 0.2 and 0.5 or
        // just 0.05, never a mixture of its two paths.
        EXPECT_TRUE(onMain == (std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.5}) ||
                    onMain == (std::vector<double>{0.05, 0.1, 0.3, 0.4}));
        EXPECT_EQ(percents(*paths.listFor(&branch)), (std::vector<double>{0.6, 0.9}));
        seen.insert(onMain);
    }
    EXPECT_EQ(seen.size(), 2u); // both alternatives come up
}

// ---- the active waypoint ----------------------------------------------------------------------

TEST_F(OpponentWaypointsTest, TheTargetIsTheFirstWaypointAheadShortOfTheLast) {
    SplinePath& main = straightSpline("Main");
    // Never handed to Build, so it stands for a track without any waypoints.
    SplinePath& bare = straightSpline("Bare");
    RacingUtilityAIInstance& ai =
        carrier({AIPath{{waypoint(AIWaypointType::Boost, Vec3::zero(), 0.0f, 0.2),
                         waypoint(AIWaypointType::Boost, Vec3::zero(), 0.0f, 0.4),
                         waypoint(AIWaypointType::Boost, Vec3::zero(), 0.0f, 0.6)}}});
    AIDifficulty difficulty;
    difficulty.targetBoosts = true;
    difficulty.targetBoostsProbability = 1.0f;
    OpponentWaypointPaths paths;
    paths.Build({{Ref<SplinePath>(&main), {Ref<RacingUtilityAIInstance>(&ai)}}}, difficulty,
                Random::global());

    // Ahead means strictly greater: at 0.2 the first waypoint counts as reached and the target is
    // 1. Past the last one, as at 0.9, the index stays at 2 instead of running off the list.
    const std::pair<double, int> cases[] = {{0.1, 0}, {0.2, 1}, {0.3, 1}, {0.5, 2}, {0.6, 2}, {0.9, 2}};
    for (const auto& [percent, target] : cases) {
        paths.Refresh(&main, percent);
        EXPECT_EQ(paths.activeWaypointTarget(), target) << "at " << percent;
    }
    paths.Refresh(&bare, 0.1);
    EXPECT_EQ(paths.activeWaypointTarget(), -1);
    EXPECT_EQ(paths.Active(&bare), nullptr);

    // Frame by frame: (previous percent, percent) and the target after the step.
    paths.Refresh(&main, 0.0);
    const std::tuple<double, double, int> frames[] = {
        {0.0, 0.19, 0}, // short of the first
        {0.19, 0.2, 1}, // reached it
        {0.2, 0.45, 2}, // the second crossed: on to the last
        {0.45, 0.7, 2}, // the last is never left
    };
    for (const auto& [previous, now, target] : frames) {
        // Advance takes the new percent before the previous one, the reverse of the order in the
        // table.
        paths.Advance(&main, now, previous);
        EXPECT_EQ(paths.activeWaypointTarget(), target) << previous << " -> " << now;
    }
    // Two crossed in one frame: one step, to a waypoint now behind the kart, which it then keeps.
    paths.Refresh(&main, 0.1);
    paths.Advance(&main, 0.45, 0.1);
    EXPECT_EQ(paths.activeWaypointTarget(), 1);
    // The target at 0.4 was already behind at 0.45, so this step does not cross it and the index
    // cannot move on. Only another Refresh would find the point at 0.6.
    paths.Advance(&main, 0.5, 0.45);
    EXPECT_EQ(paths.activeWaypointTarget(), 1);
}

// ---- in the race ------------------------------------------------------------------------------

TEST_F(OpponentWaypointsTest, OpponentsSteerForTheirWaypointsAndPickAgainOnEveryTrackSwitch) {
    for (const bool improved : {true, false}) {
        SCOPED_TRACE(improved ? "ImprovedAI on" : "ImprovedAI off");
        restart();
        ScopedABSwitchOverride cohort(improvedAI(improved));
        KartContent content = simpleKarts();
        content.roster.opponentCount = 1;
        content.opponent.startAdvantage = {0.1f, 0.1f};
        content.opponent.steeringMultiplier = 0.0f; // no noise: off the waypoints the kart keeps its bias
        auto difficulty = std::make_shared<AIDifficulty>();
        difficulty->targetBoosts = true;
        difficulty->targetBoostsProbability = 1.0f;
        content.difficulties = {difficulty};
        ScenarioLevel level;
        level.branch = true;
        buildRace(level, content);

        // Boost points 4 units right of the centre line, registered as population would.
        AIPath path;
        for (const double p : {0.2, 0.6, 0.8}) {
            const PathSample at = mainTrack().evaluate(p);
            // Size 0 again, so the kart has exactly 4 units to aim for and the tolerance below
            // covers only its steering.
            path.waypoints.push_back(waypoint(AIWaypointType::Boost, at.position + at.right * 4.0f, 0.0f, p));
        }
        // Registered before the start, because the target is expected to be chosen as soon as the
        // race has started.
        population().AddAIInstance(mainTrack(), carrier({path}));
        startRace();
        OpponentCartController& opponent = *roster().opponentCarts.front();
        EXPECT_EQ(opponent.activeWaypointTarget(), improved ? 0 : -1);

        while (opponent.activeTrackSample.percent < 0.2) {
            runFrames(1);
        }
        const PathSample& s = opponent.activeTrackSample;
        // Turns the offset from the track sample into the track's own frame, where x is the
        // distance to the right of the centre line.
        const float lateral = s.rotation.inverse().rotate(opponent.cart->body->position() - s.position).x;
        if (improved) {
            EXPECT_NEAR(lateral, 4.0f, 0.5f);
        } else {
            // Without the waypoints the kart keeps to its bias, under 1.8 units from the centre
            // and well short of the 4 where the boosts lie.
            EXPECT_LE(std::fabs(lateral), 5.0f / 3.0f + 0.1f);
            continue;
        }
        // Past the first waypoint at 0.2 and well before the second at 0.6, so the index must have
        // moved on by one.
        while (opponent.activeTrackSample.percent < 0.35) {
            runFrames(1);
        }
        EXPECT_EQ(opponent.activeWaypointTarget(), 1);
        SplinePath& branch = *scene().findObject("Branch")->getComponent<SplinePath>();
        opponent.SetActiveTrackSpline(&branch);
        // The switch has to take effect at once, since the targets below are read without running
        // another frame.
        ASSERT_EQ(opponent.trackSpline.get(), &branch);
        EXPECT_EQ(opponent.activeWaypointTarget(), -1); // nothing registered on the branch
        opponent.SetActiveTrackSpline(&mainTrack());
        EXPECT_EQ(opponent.activeWaypointTarget(), 1); // the first ahead again, not the last
    }
}

} // namespace
} // namespace kr::test
