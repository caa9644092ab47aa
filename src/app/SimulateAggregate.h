#pragma once

#include "app/SimulateRace.h"

#include <map>
#include <string>
#include <vector>

namespace kr {

// The balance figures of a simulation, race by race as they come in: per level and per stage
// counter, and the races that gave no report.
class SimulateAggregate {
public:
    // A binomial proportion's 95 % confidence interval (Wilson score): unlike the plain p +- 1.96 sd
    // it stays within [0, 1] and is not empty at 0 or n successes, which small stages often show.
    struct Interval {
        double low = 0.0;
        double high = 1.0;
    };
    static Interval wilson(int successes, int trials);

    struct Figures {
        int races = 0;  // with a report
        int failed = 0; // without one (crashed, hung, failed)
        int wins = 0;
        int landed = 0;
        int timeOuts = 0;
        std::vector<int> places;    // [place - 1] -> races
        std::vector<int> knockOuts; // [knock-outs in the race] -> races
        double coins = 0.0;         // summed over the races
        double airCoins = 0.0;
        double offTrackSeconds = 0.0;
        std::vector<double> lengths;          // seconds, of the races in which the player reached the end
        std::map<std::string, int> utilities; // summed over the races
        std::map<std::string, int> items;

        double winRate() const { return races > 0 ? static_cast<double>(wins) / races : 0.0; }
        Interval winInterval() const { return wilson(wins, races); }
        double perRace(double total) const { return races > 0 ? total / races : 0.0; }
        // The q-quantile (0.5: the median) of the lengths, interpolated; 0 without any.
        double lengthQuantile(double q) const;
    };

    void add(const SimulateRace& race);

    const std::map<int, Figures>& levels() const { return levels_; }
    const std::map<int, Figures>& stages() const { return stages_; }
    const Figures& all() const { return all_; }
    const std::vector<SimulateRace>& failures() const { return failures_; }
    int racesAdded() const { return all_.races + all_.failed; }

private:
    static void count(Figures& figures, const SimulateRace& race);

    std::map<int, Figures> levels_;
    std::map<int, Figures> stages_;
    Figures all_;
    std::vector<SimulateRace> failures_;
};

} // namespace kr
