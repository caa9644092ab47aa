/*
 * Turns the summed figures into checks against the target ranges, first a win rate per stage, then
 * a median length per level, each group in ascending order.
 */
#include "app/SimulateBalanceTargets.h"

namespace kr {

std::vector<SimulateBalanceTargets::Check>
SimulateBalanceTargets::check(const SimulateAggregate& figures) const {
    std::vector<Check> checks;
    for (const auto& [stage, stageFigures] : figures.stages()) {
        if (stageFigures.races == 0) {
            continue;
        }
        Check c;
        c.what = "stage " + std::to_string(stage) + " win rate";
        c.value = stageFigures.winRate();
        // With the default targets, stages 0 to 4 need 0.60 and stages from 5 on need 0.25.
        c.low = stage < easyStages ? easyWinRate : laterWinRate;
        c.high = 1.0;
        c.met = c.value >= c.low;
        checks.push_back(c);
    }
    for (const auto& [level, levelFigures] : figures.levels()) {
        // Races may have run without one reaching the end; their median would read 0 and count as
        // a miss.
        if (levelFigures.lengths.empty()) {
            continue;
        }
        Check c;
        c.what = "level " + std::to_string(level) + " median race seconds";
        c.value = levelFigures.lengthQuantile(0.5);
        c.low = medianLengthLow;
        c.high = medianLengthHigh;
        c.met = c.value >= c.low && c.value <= c.high;
        checks.push_back(c);
    }
    return checks;
}

} // namespace kr
