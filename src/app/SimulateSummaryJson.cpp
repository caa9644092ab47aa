/*
 * Builds one JSON document from the aggregated figures, the run's description and the balance
 * targets, and returns it as indented text. The same block of figures is produced for the whole
 * run and for each level, while stages get a shorter one. The ordered JSON type keeps keys in the
 * order they are inserted, so the order of the assignments is the layout of the output. Nothing is
 * written to disk here; the caller gets the string.
 */
#include "app/SimulateSummaryJson.h"

#include <nlohmann/json.hpp>

namespace kr {
namespace {

using Json = nlohmann::ordered_json;

// Turns totals by kind into averages, leaving the division to the figures so that these share
// their divisor with the other per-race values.
Json perRace(const SimulateAggregate::Figures& f, const std::map<std::string, int>& totals) {
    Json out = Json::object();
    for (const auto& [kind, n] : totals) {
        out[kind] = f.perRace(n);
    }
    return out;
}

Json figuresJson(const SimulateAggregate::Figures& f) {
    const SimulateAggregate::Interval interval = f.winInterval();
    Json out;
    out["races"] = f.races;
    out["failed"] = f.failed;
    out["wins"] = f.wins;
    out["winRate"] = f.winRate();
    // Two plain numbers in braces become a JSON array, [low, high]; the nested pairs further down
    // become objects because each starts with a string.
    out["winRate95"] = {interval.low, interval.high};
    out["landed"] = f.landed;
    out["timeOuts"] = f.timeOuts;
    out["places"] = f.places;
    out["knockOutsHistogram"] = f.knockOuts;
    // The index is the number of knock-outs and the entry the number of races that had it: {3, 2,
    // 1} gives 0*3 + 1*2 + 2*1 = 4 in all.
    int knockOuts = 0;
    for (size_t n = 0; n < f.knockOuts.size(); ++n) {
        knockOuts += static_cast<int>(n) * f.knockOuts[n];
    }
    out["perRace"] = {{"knockOuts", f.perRace(knockOuts)},
                      {"coins", f.perRace(f.coins)},
                      {"airCoins", f.perRace(f.airCoins)},
                      {"offTrackSeconds", f.perRace(f.offTrackSeconds)}};
    // reachedEnd is the number of lengths held, which tells a reader how many races the quantiles
    // rest on.
    out["raceSeconds"] = {{"reachedEnd", f.lengths.size()},
                          {"p10", f.lengthQuantile(0.1)},
                          {"median", f.lengthQuantile(0.5)},
                          {"p90", f.lengthQuantile(0.9)}};
    out["utilitiesPerRace"] = perRace(f, f.utilities);
    out["itemsPerRace"] = perRace(f, f.items);
    return out;
}

} // namespace

std::string SimulateSummaryJson::write(const SimulateAggregate& figures, const SimulateRunInfo& run,
                                       const SimulateBalanceTargets& targets) {
    Json root;
    const int races = figures.racesAdded();
    root["run"] = {{"command", run.command},
                   {"seeds", run.seeds},
                   {"jobs", run.jobs},
                   {"races", races},
                   {"wallSeconds", run.wallSeconds},
                   {"racesPerSecond", run.wallSeconds > 0.0 ? races / run.wallSeconds : 0.0},
                   {"timeLimitSeconds", run.timeLimitSeconds},
                   {"switches", run.switches},
                   {"upgrades", run.upgrades}};
    root["definitions"] = {
        {"won", "the player's bot is first in the final ranking and landed on a pad"},
        {"landed", "the race ended won for the game: the player landed, the stage counter advances"},
        {"raceSeconds", "from the release to the player's kart reaching the end of the main track"},
        {"winRate95", "95 % Wilson score interval of the win rate"}};
    // Created as an array explicitly, since a default Json would be written as null when there are
    // no entries. The lists below do the same.
    Json checks = Json::array();
    // Starts true, so a run with no checks counts as having met its targets; one unmet check turns
    // it false for good.
    bool allMet = true;
    for (const SimulateBalanceTargets::Check& c : targets.check(figures)) {
        checks.push_back(
            {{"what", c.what}, {"value", c.value}, {"low", c.low}, {"high", c.high}, {"met", c.met}});
        allMet = allMet && c.met;
    }
    root["balanceTargets"] = {{"met", allMet}, {"checks", checks}};
    root["all"] = figuresJson(figures.all());
    Json levels = Json::array();
    for (const auto& [level, f] : figures.levels()) {
        Json entry = {{"level", level}, {"name", run.levelName(level)}};
        // Merges the figures into the entry, after level and name, so they sit beside these keys
        // instead of in a nested object.
        entry.update(figuresJson(f));
        levels.push_back(entry);
    }
    root["levels"] = levels;
    Json stages = Json::array();
    for (const auto& [stage, f] : figures.stages()) {
        const SimulateAggregate::Interval interval = f.winInterval();
        stages.push_back({{"stage", stage},
                          {"races", f.races},
                          {"failed", f.failed},
                          {"wins", f.wins},
                          {"winRate", f.winRate()},
                          {"winRate95", {interval.low, interval.high}},
                          {"landed", f.landed},
                          {"medianRaceSeconds", f.lengthQuantile(0.5)}});
    }
    root["stages"] = stages;
    Json failures = Json::array();
    for (const SimulateRace& race : figures.failures()) {
        failures.push_back({{"stage", race.stage},
                            {"level", race.level},
                            {"seed", race.seed},
                            {"status", SimulateRace::statusName(race.status)},
                            {"detail", race.detail}});
    }
    root["failures"] = failures;
    // dump throws on strings that are not valid UTF-8, so names, details and the command line must
    // be UTF-8.
    return root.dump(2) + "\n";
}

} // namespace kr
