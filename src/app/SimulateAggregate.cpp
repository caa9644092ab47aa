/*
 * Sums up simulated races. add() counts each race three times, for its level, for its stage and
 * overall, and keeps a copy of those without a report; rates, intervals and quantiles are worked
 * out from these sums when asked for.
 */
#include "app/SimulateAggregate.h"

#include <algorithm>
#include <cmath>

namespace kr {

SimulateAggregate::Interval SimulateAggregate::wilson(int successes, int trials) {
    if (trials <= 0) {
        return {0.0, 1.0};
    }
    constexpr double z = 1.959963984540054; // two-sided 95 %
    const double n = trials;
    const double p = static_cast<double>(successes) / n;
    const double z2 = z * z;
    const double centre = (p + z2 / (2.0 * n)) / (1.0 + z2 / n);
    // For 5 wins in 10 races the centre is 0.5 and half is about 0.263, so the interval runs from
    // 0.237 to 0.763.
    const double half = z / (1.0 + z2 / n) * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n));
    // At 0 and n successes the bound lands on 0 or 1 up to rounding; keep it exactly there.
    return {successes == 0 ? 0.0 : std::max(0.0, centre - half),
            successes == trials ? 1.0 : std::min(1.0, centre + half)};
}

double SimulateAggregate::Figures::lengthQuantile(double q) const {
    if (lengths.empty()) {
        return 0.0;
    }
    std::vector<double> sorted = lengths;
    std::sort(sorted.begin(), sorted.end());
    // A position between two sorted values: with 4 lengths and q = 0.5 it is 1.5, halfway between
    // sorted[1] and sorted[2].
    const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
    const size_t below = static_cast<size_t>(std::floor(at));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

void SimulateAggregate::add(const SimulateRace& race) {
    count(levels_[race.level], race);
    count(stages_[race.stage], race);
    count(all_, race);
    if (race.status != SimulateRace::Status::Ok) {
        failures_.push_back(race);
    }
}

void SimulateAggregate::count(Figures& figures, const SimulateRace& race) {
    // A race without a report stops here, so it lowers neither the win rate nor the averages per
    // race.
    if (race.status != SimulateRace::Status::Ok) {
        ++figures.failed;
        return;
    }
    ++figures.races;
    figures.wins += race.won() ? 1 : 0;
    figures.landed += race.landed ? 1 : 0;
    figures.timeOuts += race.timedOut ? 1 : 0;
    const auto bump = [](std::vector<int>& histogram, int at) {
        // The histogram grows to the highest index met; anything below 0 is counted in slot 0.
        const size_t index = static_cast<size_t>(std::max(at, 0));
        if (histogram.size() <= index) {
            histogram.resize(index + 1, 0);
        }
        ++histogram[index];
    };
    bump(figures.places, race.place - 1);
    bump(figures.knockOuts, race.knockOuts);
    figures.coins += race.coins;
    figures.airCoins += race.airCoins;
    figures.offTrackSeconds += race.offTrackSeconds;
    if (race.lengthSeconds >= 0.0) {
        figures.lengths.push_back(race.lengthSeconds);
    }
    for (const auto& [kind, n] : race.utilities) {
        figures.utilities[kind] += n;
    }
    for (const auto& [kind, n] : race.items) {
        figures.items[kind] += n;
    }
}

} // namespace kr
