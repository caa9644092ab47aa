/*
 * Both tests let a BotDriver steer the player's kart through the engine's Input and judge it by
 * what happens in the race. The first fills a bending track with boosts and slows, records each
 * one's position before the start, then measures how far to the side the kart is as it passes. The
 * second puts a slower opponent ahead, once on each side, and expects a knockout. In both, the
 * input source is set before the race starts.
 */
#include "KartFixture.h"

#include "content/karts/HeadlessRace.h"
#include "track/ObjectUtilityDatas.h"
#include "track/RacingUtility.h"

namespace kr::test {
namespace {

Template utility(const std::string& name) {
    return Template{name, [](SceneObject& root) {
                        RacingUtility& placement = root.addComponent<RacingUtility>();
                        placement.horizontalOffset = {-4.5f, 4.5f}; // anywhere across the track
                    }};
}

ObjectData kind(ObjectEnum which) {
    ObjectData data;
    data.name = std::string(UtilityObject::name(which));
    data.objectLinked = which;
    auto group = std::make_shared<ObjectGroupScriptable>();
    group->templates = {utility(data.name)};
    data.objectGroup = group;
    data.utilityDistribution = 0.5f;
    return data;
}

class BotDriverTest : public KartTest {};

// Where the player's kart crossed each utility's spot on the track, as a lateral distance.
struct Pass {
    ObjectEnum kind;
    float lateralGap;
    bool nearOtherUtility; // another utility within 40 units: the bot may have had to choose
};

TEST_F(BotDriverTest, BotSteersAroundSlowingObstaclesAndThroughBoostPads) {
    ScenarioLevel level;
    level.length = 1500.0f;
    level.bendDegrees = 40.0f;
    buildRace(level, simpleKarts(), {}, [](RacingUtilityController& population) {
        population.utilityCount = 16;
        auto datas = std::make_shared<ObjectUtilityDatas>();
        datas->objectDatas = {kind(ObjectEnum::Boosts), kind(ObjectEnum::Slows)};
        population.objectUtilityDatas = datas;
    });
    struct Spot {
        ObjectEnum kind;
        double percent;
        Vec3 position;
    };
    std::vector<Spot> spots;
    for (const auto& placed : population().placedUtilities()) {
        // Both are dereferenced below, so a placement lacking either is left out.
        if (placed.kind && placed.object) {
            const Vec3 at = placed.object->node().position();
            spots.push_back({*placed.kind, mainTrack().project(at).percent, at});
        }
    }
    ASSERT_GE(spots.size(), 8u);

    Input::of(engine()).setSource(std::make_shared<BotDriver>());
    GameState::Instance()->StartGame();
    std::vector<Pass> passes;
    double previous = 0.0;
    // At 60 frames per second this allows 90 seconds, and it stops early once 99% of the track is
    // done.
    for (int frame = 0; frame < 60 * 90 && previous < 0.99; ++frame) {
        runFrames(1);
        const double now = player().activeTrackSample.percent;
        const Vec3 kart = player().cart->body->position();
        for (const Spot& spot : spots) {
            // The interval excludes its start and includes its end, so a spot at exactly 0.402
            // counts in the frame that reaches 0.402 and not again in the next.
            if (previous < spot.percent && spot.percent <= now) {
                const PathSample at = mainTrack().evaluate(spot.percent);
                // Measuring only along the track's right keeps the distance driven past the spot
                // within the frame out of the gap.
                const float gap = std::fabs(Vec3::dot(kart - spot.position, at.right));
                bool crowded = false;
                for (const Spot& other : spots) {
                    // Percent is a fraction of the track, and 1500 must match level.length: 0.02
                    // apart is 30 units and crowded, 0.03 is 45 and not. A spot is skipped against
                    // itself, as its distance of 0 would always count.
                    crowded = crowded ||
                              (&other != &spot && std::fabs(other.percent - spot.percent) * 1500.0 < 40.0);
                }
                passes.push_back({spot.kind, gap, crowded});
            }
        }
        previous = now;
    }
    int dodged = 0;
    int boosts = 0;
    for (const Pass& pass : passes) {
        if (pass.nearOtherUtility) {
            continue;
        }
        if (pass.kind == ObjectEnum::Slows) {
            EXPECT_GT(pass.lateralGap, 3.0f);
            ++dodged;
        } else {
            // Only two kinds are placed, so whatever is not a slow is a boost.
            EXPECT_LT(pass.lateralGap, 1.5f);
            ++boosts;
        }
    }
    // Crowded passes are skipped, so without this minimum the test could succeed having checked
    // nothing.
    EXPECT_GE(dodged + boosts, 4);
}

TEST_F(BotDriverTest, BotRamsASlowerOpponentAheadHardEnoughToKnockItOut) {
    // Steering merely onto the opponent's line would end in a gentle bump that slows the bot down.
    for (const float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side < 0.0f ? "opponent on the left" : "opponent on the right");
        restart();
        KartContent content = simpleKarts();
        content.roster.opponentCount = 1;
        content.opponent.acceleration = {15.0f, 15.0f};
        content.opponent.steeringMultiplier = 0.0f;
        content.opponent.steeringClamp = 0.0f;
        buildRace(ScenarioLevel{}, content);
        Input::of(engine()).setSource(std::make_shared<BotDriver>());
        startRace();
        OpponentCartController& opponent = *roster().opponentCarts.front();
        const PathSample at = player().activeTrackSample;
        opponent.cart->SetPosition(at.position + at.forward * 8.0f + at.right * (2.5f * side) +
                                   Vec3::up() * 0.5f);
        // Stopping at the first kill means the boost value below is read right after the knockout
        // frame.
        for (int frame = 0; frame < 180 && roster().playerKills == 0; ++frame) {
            runFrames(1);
        }
        EXPECT_EQ(roster().playerKills, 1);
        EXPECT_EQ(player().cart->accelerationAdditions, 0.0f); // not slowed by a bump
    }
}

} // namespace
} // namespace kr::test
