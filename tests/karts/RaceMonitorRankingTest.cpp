// The race monitor's ranking check: the roster's order must follow the karts' order along the track.
#include "KartFixture.h"

#include "race/RaceMonitor.h"

#include <algorithm>

namespace kr::test {
namespace {

class RaceMonitorRankingTest : public KartTest {};

TEST_F(RaceMonitorRankingTest, ARosterOutOfOrderAlongTheTrackIsCounted) {
    struct Case {
        const char* name;
        bool reverseRoster; // after every frame, before the monitor looks
        bool expectMismatch;
    };
    const Case cases[] = {
        {"as the roster ranks them", false, false},
        {"the roster turned round", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        KartContent content = simpleKarts();
        content.roster.opponentCount = 1;
        buildRace(ScenarioLevel{}, content);
        RaceMonitor monitor(engine());
        startRace();
        // Held still on the main track, far enough apart that no tolerance can blur their order.
        Cart& ahead = *player().cart;
        Cart& behind = *roster().opponentCarts.front()->cart;
        for (auto [cart, percent] : {std::pair{&ahead, 0.6}, std::pair{&behind, 0.3}}) {
            cart->SetActive(true, true, true);
            cart->SetPosition(mainTrack().evaluate(percent).position + Vec3::up() * 0.5f);
        }
        for (int frame = 0; frame < 10; ++frame) {
            runFrames(1);
            if (c.reverseRoster) {
                std::reverse(roster().activeCarts.begin(), roster().activeCarts.end());
            }
            monitor.afterFrame();
        }
        EXPECT_EQ(monitor.report().rankingMismatchFrames > 0, c.expectMismatch);
    }
}

} // namespace
} // namespace kr::test
