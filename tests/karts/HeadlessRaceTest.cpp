/*
 * Runs whole bot races through HeadlessRace::run and judges them by the RaceReport that comes
 * back, instead of stepping frames and looking at karts. Scenario races use the fixture's
 * buildRace with a hilly, bending, branching level, while the authored levels go through
 * HeadlessRace::load. Both paths call restart() first, so one race leaves no engine behind for the
 * next. The seed goes into the run's options, which lets two reports be compared field for field.
 */
#include "KartFixture.h"

#include "content/karts/HeadlessRace.h"
#include "content/track/TrackContent.h"

#include <algorithm>
#include <cstdlib>

namespace kr::test {
namespace {

// The game's convention: KARTRACE_ASSETS_DIR points at another copy of the assets.
const std::filesystem::path kAssets = std::getenv("KARTRACE_ASSETS_DIR") != nullptr
                                          ? std::getenv("KARTRACE_ASSETS_DIR")
                                          : KARTRACE_SOURCE_ASSETS;

// This returns a value, so it can't use ASSERT, which needs a void function. A failed load marks
// the test as failed and carries on with simpleKarts().
KartContent authoredKarts() {
    ContentResult<KartContent> loaded = KartContent::load(kAssets);
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().text());
    return loaded.ok() ? std::move(loaded).value() : simpleKarts();
}

// `karts` counts the player too: five opponents make a ranking of six. The JSON trace puts the
// entire report beside a failed check.
void expectSoundRace(const RaceReport& report, size_t karts) {
    SCOPED_TRACE(report.toJson());
    EXPECT_FALSE(report.timedOut);
    EXPECT_EQ(report.ranking.size(), karts);
    EXPECT_EQ(report.rankingMismatchFrames, 0);
    for (const RaceReport::Kart& kart : report.ranking) {
        SCOPED_TRACE(kart.name);
        // Each kart needs an outcome; one that neither reached the end nor was knocked out fails
        // here.
        EXPECT_TRUE(kart.reachedEnd || kart.knockedOut);
        EXPECT_EQ(kart.offSurfaceFrames, 0);
    }
}

class HeadlessRaceTest : public KartTest {
protected:
    RaceReport scenarioRace(uint64_t seed) {
        restart();
        // Seeded after restart() and before buildRace, so that draws made while the race is being
        // built also follow `seed`.
        Random::global().seed(seed);
        ScenarioLevel level;
        level.length = 900.0f;
        level.bendDegrees = 70.0f;
        level.hills = true;
        level.branch = true;
        level.branchFrom = 0.2;
        level.branchTo = 0.45;
        KartContent karts = authoredKarts();
        karts.roster.opponentCount = 5;
        buildRace(level, karts);
        HeadlessRace::Options options;
        options.seed = seed;
        options.monitor.timeLimitSeconds = 90.0;
        return HeadlessRace::run(engine(), options);
    }
};

TEST_F(HeadlessRaceTest, BotRaceOnAHillyCurvedTrackWithABranchKeepsEveryKartOnTheTrackToTheEnd) {
    const RaceReport report = scenarioRace(7);
    expectSoundRace(report, 6);
    // Some karts drove the branch and came back from it to the end.
    EXPECT_TRUE(std::any_of(report.ranking.begin(), report.ranking.end(),
                            [](const RaceReport::Kart& k) { return k.tookBranch && k.reachedEnd; }));
}

TEST_F(HeadlessRaceTest, TheReportNamesTheKnockedOutAndRanksThemAfterTheKartsStillRacing) {
    const RaceReport report = scenarioRace(7);
    ASSERT_FALSE(report.knockOuts.empty());
    // The number of karts still racing is also the index of the first knocked-out one. With six
    // karts and two knocked out it is 4: entries 0 to 3 must be running, 4 and 5 out.
    size_t racing = 0;
    for (const RaceReport::Kart& kart : report.ranking) {
        racing += kart.knockedOut ? 0 : 1;
    }
    for (size_t i = 0; i < report.ranking.size(); ++i) {
        SCOPED_TRACE(report.ranking[i].name);
        EXPECT_EQ(report.ranking[i].knockedOut, i >= racing);
    }
    EXPECT_EQ(report.ranking.size() - racing, report.knockOuts.size());
    for (size_t i = 0; i < report.knockOuts.size(); ++i) {
        const std::string& victim = report.knockOuts[i].victim;
        EXPECT_TRUE(std::any_of(report.ranking.begin() + static_cast<long>(racing), report.ranking.end(),
                                [&](const RaceReport::Kart& k) { return k.name == victim; }));
        // Knock-outs are listed in time order; two at the same moment are allowed.
        if (i > 0) {
            EXPECT_GE(report.knockOuts[i].atSeconds, report.knockOuts[i - 1].atSeconds);
        }
    }
    // Integer division: one fever start for every three knock-outs, so two give 0 and five give 1.
    EXPECT_EQ(report.feverStarts, static_cast<int>(report.knockOuts.size()) / 3);
}

TEST_F(HeadlessRaceTest, SameSeedGivesTheSameRaceAndAnotherSeedAnotherOne) {
    const RaceReport first = scenarioRace(11);
    const RaceReport again = scenarioRace(11);
    const RaceReport other = scenarioRace(12);
    EXPECT_EQ(first.toJson(), again.toJson());
    EXPECT_EQ(first.stateHash, again.stateHash);
    // Only the hash has to differ between seeds.
    EXPECT_NE(first.stateHash, other.stateHash);
}

TEST_F(HeadlessRaceTest, EveryAuthoredLevelRacesSoundlyWithFiveOpponents) {
    ContentResult<std::shared_ptr<const TrackContent>> track = TrackContent::load(kAssets);
    ASSERT_TRUE(track.ok()) << track.error().text();
    // Track and karts are loaded once and reused for each level; restart() replaces the engine but
    // not these. engine() must be called anew after it.
    const KartContent karts = authoredKarts();
    const int levels = static_cast<int>(track.value()->levelManager->DefaultLevelSet.levels.size());
    ASSERT_GE(levels, 1);
    for (int index = 0; index < levels; ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        restart();
        HeadlessRace::Options options;
        options.seed = 100 + static_cast<uint64_t>(index);
        options.levelIndex = index;
        options.opponentCount = 5;
        HeadlessRace::load(engine(), *track.value(), karts, options);
        const RaceReport report = HeadlessRace::run(engine(), options);
        EXPECT_EQ(report.levelIndex, index);
        expectSoundRace(report, 6);
    }
}

} // namespace
} // namespace kr::test
