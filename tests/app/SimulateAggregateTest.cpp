#include "app/SimulateAggregate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kr::test {
namespace {

// A race report as a headless race writes it, cut down to what the balance report reads: six karts,
// the player at `place`, knocked out karts named in `victims`.
std::string report(int level, int place, const std::string& result, double reachedAt,
                   const std::vector<std::string>& victims = {}) {
    std::string ranking;
    for (int i = 1; i <= 6; ++i) {
        const bool player = i == place;
        ranking += std::string(i > 1 ? "," : "") + "{\"name\":\"" + (player ? "player" : "opponent") +
                   "\",\"isPlayer\":" + (player ? "true" : "false") +
                   ",\"reachedEnd\":" + (reachedAt >= 0.0 ? "true" : "false") +
                   ",\"reachedAtSeconds\":" + std::to_string(reachedAt) +
                   ",\"offSurfaceFrames\":" + (player ? "30" : "0") +
                   ",\"items\":{\"speed\":" + (player ? "2" : "1") + "}}";
    }
    std::string knockOuts;
    for (const std::string& victim : victims) {
        knockOuts +=
            std::string(knockOuts.empty() ? "" : ",") + "{\"atSeconds\":3.0,\"victim\":\"" + victim + "\"}";
    }
    return "{\"levelIndex\":" + std::to_string(level) + ",\"result\":\"" + result +
           "\",\"coinsThisRace\":40,\"airCoins\":12,\"playerUtilitiesTouched\":{\"boostPad\":3},"
           "\"knockOuts\":[" +
           knockOuts + "],\"ranking\":[" + ranking + "]}";
}

SimulateRace fromReport(int stage, int level, const std::string& json) {
    SimulateRace race;
    race.stage = stage;
    race.level = level;
    std::string error;
    EXPECT_TRUE(race.readReport(json, error)) << error;
    return race;
}

TEST(SimulateAggregate, ReportsSumUpToPlacesWinsAndLengthsPerLevelAndStage) {
    SimulateAggregate figures;
    // Level 0, stage 0: first and landed (a win), first but lost on landing (no win), third.
    figures.add(fromReport(0, 0, report(0, 1, "won", 50.0, {"opponent-1", "opponent-2"})));
    figures.add(fromReport(0, 0, report(0, 1, "lost", 40.0)));
    figures.add(fromReport(1, 0, report(0, 3, "won", 60.0, {"opponent-3"})));
    // Level 1: knocked out on the way (last, never reached the end); the player's own knock-out is
    // not one of its knock-outs.
    figures.add(fromReport(5, 1, report(1, 6, "lost", -1.0, {"player"})));
    SimulateRace crashed;
    crashed.stage = 5;
    crashed.level = 1;
    crashed.seed = 9;
    crashed.status = SimulateRace::Status::Crashed;
    figures.add(crashed);

    const SimulateAggregate::Figures& level0 = figures.levels().at(0);
    EXPECT_EQ(level0.races, 3);
    EXPECT_EQ(level0.wins, 1);
    EXPECT_EQ(level0.landed, 2);
    EXPECT_EQ(level0.places, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(level0.knockOuts, (std::vector<int>{1, 1, 1}));
    EXPECT_DOUBLE_EQ(level0.lengthQuantile(0.5), 50.0);
    EXPECT_DOUBLE_EQ(level0.perRace(level0.coins), 40.0);
    EXPECT_DOUBLE_EQ(level0.perRace(level0.offTrackSeconds), 0.5);
    EXPECT_EQ(level0.items.at("speed"), 6); // the player's, not the field's
    EXPECT_EQ(level0.utilities.at("boostPad"), 9);

    EXPECT_EQ(figures.stages().at(0).races, 2);
    EXPECT_EQ(figures.stages().at(1).places, (std::vector<int>{0, 0, 1}));

    const SimulateAggregate::Figures& level1 = figures.levels().at(1);
    EXPECT_EQ(level1.races, 1);
    EXPECT_EQ(level1.failed, 1);
    EXPECT_EQ(level1.places, (std::vector<int>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(level1.knockOuts, (std::vector<int>{1}));
    EXPECT_TRUE(level1.lengths.empty());

    ASSERT_EQ(figures.failures().size(), 1u);
    EXPECT_EQ(figures.failures()[0].seed, 9u);
    EXPECT_EQ(figures.all().races + figures.all().failed, 5);
}

TEST(SimulateAggregate, ReportOfAnotherLevelOrWithoutThePlayerIsRefused) {
    struct Case {
        const char* what;
        std::string json;
    };
    const Case cases[] = {
        {"another level", report(2, 1, "won", 50.0)},
        {"no player", "{\"levelIndex\":0,\"ranking\":[{\"isPlayer\":false}]}"},
        {"not JSON", "{\"levelIndex\":0,"},
        {"wrong type", "{\"levelIndex\":0,\"coinsThisRace\":\"many\",\"ranking\":[{\"isPlayer\":true}]}"},
    };
    for (const Case& c : cases) {
        SimulateRace race;
        std::string error;
        EXPECT_FALSE(race.readReport(c.json, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(SimulateAggregate, WilsonIntervalHoldsItsKnownValuesAndEnds) {
    struct Case {
        int successes;
        int trials;
        double low;
        double high;
    };
    // z = 1.96: with none won the upper bound is z^2 / (n + z^2), with all won the lower one n / (n + z^2).
    const Case cases[] = {
        {0, 10, 0.0, 0.27753}, {10, 10, 0.72247, 1.0},      {5, 10, 0.23659, 0.76341}, {0, 1, 0.0, 0.79345},
        {1, 1, 0.20655, 1.0},  {60, 100, 0.50200, 0.69060}, {0, 0, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        const SimulateAggregate::Interval interval = SimulateAggregate::wilson(c.successes, c.trials);
        EXPECT_NEAR(interval.low, c.low, 1e-4) << c.successes << "/" << c.trials;
        EXPECT_NEAR(interval.high, c.high, 1e-4) << c.successes << "/" << c.trials;
    }
}

} // namespace
} // namespace kr::test
