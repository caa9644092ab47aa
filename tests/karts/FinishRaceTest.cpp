#include "KartFixture.h"

#include "content/karts/HeadlessRace.h"
#include "content/track/TrackContent.h"
#include "landing/LandingPad.h"

#include <cstdlib>

namespace kr::test {
namespace {

const std::filesystem::path kAssets = std::getenv("KARTRACE_ASSETS_DIR") != nullptr
                                          ? std::getenv("KARTRACE_ASSETS_DIR")
                                          : KARTRACE_SOURCE_ASSETS;

class FinishRaceTest : public KartTest {};

// Every authored level, a few seeds each: the bot's race ends with the player's finish glide and its
// landing on the row's best pad, the race is won, the states run PostGame then EndGame, and the stage counter
// in the store has gone up by one.
TEST_F(FinishRaceTest, EveryLevelEndsWithThePlayersLandingAndAWin) {
    ContentResult<std::shared_ptr<const TrackContent>> track = TrackContent::load(kAssets);
    ASSERT_TRUE(track.ok()) << track.error().text();
    ContentResult<KartContent> karts = KartContent::load(kAssets);
    ASSERT_TRUE(karts.ok()) << karts.error().text();
    const int levels = static_cast<int>(track.value()->levelManager->DefaultLevelSet.levels.size());
    const int stagesPerLevel = std::max(track.value()->levelSets.stagesPerLevel, 1);
    for (int index = 0; index < levels; ++index) {
        for (const uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("level " + std::to_string(index) + " seed " + std::to_string(seed));
            restart();
            HeadlessRace::Options options;
            options.seed = seed;
            options.levelIndex = index;
            HeadlessRace::load(engine(), *track.value(), karts.value(), options);
            const RaceReport report = HeadlessRace::run(engine(), options);
            SCOPED_TRACE(report.toJson());
            EXPECT_EQ(report.result, "won");
            // The glide reaches the row's best pad, wherever the row puts it, and the bot finds it.
            float best = 0.0f;
            for (const LandingPad* pad : scene().findObjectsOfType<LandingPad>()) {
                best = std::max(best, pad->Multiplier());
            }
            EXPECT_FLOAT_EQ(report.landingMultiplier, best);
            EXPECT_EQ(report.gameStates,
                      (std::vector<std::string>{"PreGame", "InGame", "PostGame", "EndGame"}));
            EXPECT_EQ(report.storedLevel, index * stagesPerLevel + 1);
            EXPECT_TRUE(GameState::Instance()->postGameSuccess);
            const auto player = std::find_if(report.ranking.begin(), report.ranking.end(),
                                             [](const RaceReport::Kart& k) { return k.isPlayer; });
            ASSERT_NE(player, report.ranking.end());
            EXPECT_TRUE(player->finishGlide);
            EXPECT_TRUE(player->landed);
        }
    }
}

} // namespace
} // namespace kr::test
