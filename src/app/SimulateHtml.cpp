/*
 * Turns the aggregated figures of a simulate run into the text of one HTML page.
 * SimulateHtml::write streams the page from top to bottom: the run's settings, the check against
 * the balance targets, the charts, the tables per level and per stage, and the failed races if
 * there are some. The charts are first filled as SimulateSvgChart values by the helpers and then
 * render themselves as SVG. Inside a chart, group labels and series values are matched by position
 * alone, so the helpers walk the same map in the same order to fill both.
 */
#include "app/SimulateHtml.h"

#include "app/SimulateSvgChart.h"

#include <cstdio>
#include <set>
#include <sstream>

namespace kr {
namespace {

// Works character by character on the input, so the ampersand that a replacement brings in is not
// replaced a second time. The results are placed in element text, where these three characters are
// the ones that matter.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    }
    return out;
}

// The buffer size is passed to snprintf, so a number too long for 32 bytes would be cut short
// instead of written past the end.
std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

// Takes a fraction, not a percentage: 0.254 becomes "25.4 %".
std::string percent(double fraction) {
    return fixed(fraction * 100.0, 1) + " %";
}

// Expects a place counted from 1, so a caller holding a bucket index has to add one first.
std::string ordinal(size_t place) {
    const char* suffix = place == 1 ? "st" : place == 2 ? "nd" : place == 3 ? "rd" : "th";
    return std::to_string(place) + suffix;
}

using Levels = std::map<int, SimulateAggregate::Figures>;

// One label per level in ascending level order, the order of the map. Label i therefore belongs to
// value i of a series that was filled by walking the same map.
std::vector<std::string> levelLabels(const Levels& levels, const SimulateRunInfo& run) {
    std::vector<std::string> labels;
    for (const auto& [level, f] : levels) {
        labels.push_back(std::to_string(level) + " " + run.levelName(level));
    }
    return labels;
}

// Per race, per level, one series for each kind any level counted.
SimulateSvgChart kindsChart(const Levels& levels, const SimulateRunInfo& run, const std::string& title,
                            std::map<std::string, int> SimulateAggregate::Figures::*counts) {
    SimulateSvgChart chart;
    chart.title = title;
    chart.yLabel = "per race";
    chart.groups = levelLabels(levels, run);
    // The kinds of all levels are gathered first, because a level's map may lack a kind that
    // another level counted. The set drops duplicates and sorts the names, which also fixes the
    // order of the series.
    std::set<std::string> kinds;
    for (const auto& [level, f] : levels) {
        for (const auto& [kind, n] : f.*counts) {
            kinds.insert(kind);
        }
    }
    for (const std::string& kind : kinds) {
        SimulateSvgChart::Series s{kind, {}, {}};
        for (const auto& [level, f] : levels) {
            // A kind this level never counted still gets a value, made from 0. Skipping it would
            // shift the later values onto the wrong level. With level 0 counting only A and level
            // 1 only B, series A gets its count and then 0, series B gets 0 and then its count.
            const auto found = (f.*counts).find(kind);
            s.values.push_back(f.perRace(found != (f.*counts).end() ? found->second : 0));
        }
        chart.series.push_back(s);
    }
    return chart;
}

// Stacked shares of races per level: one series per bucket of a per-level histogram.
template <typename Name>
SimulateSvgChart shareChart(const Levels& levels, const std::vector<std::string>& labels,
                            const std::string& title, std::vector<int> SimulateAggregate::Figures::*histogram,
                            Name name) {
    SimulateSvgChart chart;
    chart.title = title;
    chart.yLabel = "share of races";
    chart.groups = labels;
    chart.percent = true;
    chart.stacked = true;
    chart.yMax = 1.0;
    // Histograms may differ in length from level to level, so the longest one sets the number of
    // series.
    size_t buckets = 0;
    for (const auto& [level, f] : levels) {
        buckets = std::max(buckets, (f.*histogram).size());
    }
    for (size_t b = 0; b < buckets; ++b) {
        SimulateSvgChart::Series s{name(b), {}, {}};
        for (const auto& [level, f] : levels) {
            const std::vector<int>& counts = f.*histogram;
            // A bucket beyond the end of a shorter histogram counts as 0, and a level without
            // races gives 0 instead of a division by zero. The cast keeps the division from being
            // an integer one: counts 3 and 1 out of 4 races give 0.75 and 0.25.
            s.values.push_back(b < counts.size() && f.races > 0 ? static_cast<double>(counts[b]) / f.races
                                                                : 0.0);
        }
        chart.series.push_back(s);
    }
    return chart;
}

// Builds the charts in the order in which they appear on the page, since write renders the vector
// from front to back. Each chart is filled completely before it is pushed, because push_back
// stores a copy.
std::vector<SimulateSvgChart> charts(const SimulateAggregate& figures, const SimulateRunInfo& run,
                                     const SimulateBalanceTargets& targets) {
    const Levels& levels = figures.levels();
    const std::vector<std::string> labels = levelLabels(levels, run);
    std::vector<SimulateSvgChart> out;

    // Bucket 0 holds the races finished in first place, hence the p + 1 for the label.
    out.push_back(shareChart(levels, labels, "Place of the player's bot, per level",
                             &SimulateAggregate::Figures::places, [](size_t p) { return ordinal(p + 1); }));

    SimulateSvgChart wins;
    wins.title = "Win rate by stage (bars: 95 % Wilson interval)";
    wins.yLabel = "races won";
    wins.percent = true;
    wins.yMax = 1.0;
    SimulateSvgChart::Series won{"won", {}, {}};
    SimulateSvgChart::Series landed{"landed", {}, {}};
    // Counts the charted stages that fall under the easy target. It serves below as a group index,
    // which relies on the stages coming in ascending order so that the easy ones are the first
    // groups.
    size_t easy = 0;
    for (const auto& [stage, f] : figures.stages()) {
        wins.groups.push_back(std::to_string(stage));
        won.values.push_back(f.winRate());
        const SimulateAggregate::Interval interval = f.winInterval();
        // Only the won series carries a range, one low and high pair per stage, pushed in step
        // with its value.
        won.range.emplace_back(interval.low, interval.high);
        landed.values.push_back(f.races > 0 ? static_cast<double>(f.landed) / f.races : 0.0);
        easy += stage < targets.easyStages ? 1 : 0;
    }
    wins.series = {won, landed};
    // The target lines are placed by group index, not by stage number. With stages 0, 1, 2, 5 and
    // 6 and easyStages 3, easy ends at 3: this line covers groups 0 to 2 and the later one starts
    // at group 3. The guard also keeps easy - 1 from wrapping around, as easy is unsigned.
    if (easy > 0) {
        wins.lines.push_back({targets.easyWinRate, "target " + percent(targets.easyWinRate), 0, easy - 1});
    }
    // Without a later stage among the groups there is nothing for this line to cover, so it is
    // left out.
    if (easy < wins.groups.size()) {
        wins.lines.push_back({targets.laterWinRate, "target " + percent(targets.laterWinRate), easy});
    }
    out.push_back(wins);

    SimulateSvgChart lengths;
    lengths.title = "Race length: median, bars from the 10th to the 90th percentile";
    lengths.yLabel = "seconds to the end of the track";
    lengths.groups = labels;
    SimulateSvgChart::Series median{"median", {}, {}};
    for (const auto& [level, f] : levels) {
        // The value is the middle of the sorted lengths and the range spans the 10th to the 90th
        // percentile, so one very long or short race hardly moves the chart.
        median.values.push_back(f.lengthQuantile(0.5));
        median.range.emplace_back(f.lengthQuantile(0.1), f.lengthQuantile(0.9));
    }
    lengths.series = {median};
    // Two lines mark the lower and upper bound of the wanted median, labelled in whole seconds.
    lengths.lines = {{targets.medianLengthLow, fixed(targets.medianLengthLow, 0) + " s"},
                     {targets.medianLengthHigh, fixed(targets.medianLengthHigh, 0) + " s"}};
    out.push_back(lengths);

    // Here the bucket index is the number of knock-outs itself, so unlike the places it is used
    // without adding one.
    out.push_back(shareChart(levels, labels, "Knock-outs by the player, per race",
                             &SimulateAggregate::Figures::knockOuts,
                             [](size_t n) { return std::to_string(n) + " KO"; }));

    SimulateSvgChart coins;
    coins.title = "Coins per race";
    coins.yLabel = "coins";
    coins.groups = labels;
    SimulateSvgChart::Series all{"all coins", {}, {}};
    SimulateSvgChart::Series air{"air coins", {}, {}};
    for (const auto& [level, f] : levels) {
        all.values.push_back(f.perRace(f.coins));
        air.values.push_back(f.perRace(f.airCoins));
    }
    coins.series = {all, air};
    out.push_back(coins);

    out.push_back(kindsChart(levels, run, "Utilities touched by the player, per race",
                             &SimulateAggregate::Figures::utilities));
    out.push_back(kindsChart(levels, run, "Items taken and used by the player, per race",
                             &SimulateAggregate::Figures::items));

    SimulateSvgChart offTrack;
    offTrack.title = "Time off the track surface, per race";
    offTrack.yLabel = "seconds";
    offTrack.groups = labels;
    SimulateSvgChart::Series off{"player", {}, {}};
    for (const auto& [level, f] : levels) {
        off.values.push_back(f.perRace(f.offTrackSeconds));
    }
    offTrack.series = {off};
    out.push_back(offTrack);
    return out;
}

} // namespace

std::string SimulateHtml::write(const SimulateAggregate& figures, const SimulateRunInfo& run,
                                const SimulateBalanceTargets& targets) {
    std::ostringstream page;
    const int races = figures.racesAdded();
    page << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
         << "<title>Balance report</title>\n<style>\n"
         << "body{font-family:sans-serif;margin:24px;color:#222;max-width:1140px}\n"
         << "table{border-collapse:collapse;margin:8px 0 24px}td,th{border:1px solid #ccc;padding:3px 8px;"
            "text-align:right}th{background:#f2f2f2}td:first-child,th:first-child{text-align:left}\n"
         << ".met{color:#161}.missed{color:#b00;font-weight:bold}code{background:#f4f4f4;padding:1px 4px}\n"
         << "section{margin-bottom:18px}\n</style></head><body>\n";
    // The command, seeds, switches and upgrade names come from the run and pass through escaped
    // before they enter the page. The rate falls back to 0.0 when no wall time was measured; 200
    // races in 40 seconds show as 5.0 races/s.
    page << "<h1>Balance report</h1>\n<p><code>" << escaped(run.command) << "</code></p>\n<p>" << races
         << " races, seeds " << escaped(run.seeds) << ", " << run.jobs << " jobs, "
         << fixed(run.wallSeconds, 1) << " s wall time ("
         << fixed(run.wallSeconds > 0 ? races / run.wallSeconds : 0.0, 1)
         << " races/s). Switches: " << (run.switches.empty() ? "as in the product" : "");
    for (const std::string& s : run.switches) {
        page << escaped(s) << ' ';
    }
    page << ". Upgrades: " << (run.upgrades.empty() ? "none" : "");
    for (const auto& [type, stage] : run.upgrades) {
        page << escaped(type) << ' ' << stage << ' ';
    }
    page
        << ".</p>\n<p>Won: the player's bot is first at the end and landed on a pad. Landed: the game counts "
           "the race as won and advances the stage counter.</p>\n";

    // The verdicts come from the targets object; this function only counts those not met, and that
    // count picks the heading.
    const std::vector<SimulateBalanceTargets::Check> checks = targets.check(figures);
    int missed = 0;
    for (const SimulateBalanceTargets::Check& c : checks) {
        missed += c.met ? 0 : 1;
    }
    // Exactly one of the two conditions holds, as missed starts at 0 and only grows, so one of the
    // two texts is printed.
    page << "<h2>Balance targets: " << (missed == 0 ? "<span class=\"met\">all met</span>" : "")
         << (missed > 0 ? "<span class=\"missed\">" + std::to_string(missed) + " missed</span>" : "")
         << "</h2>\n";
    // The sentence is built from the target values, so it stays in step with the checks above when
    // a target changes.
    page << "<p>Stages below " << targets.easyStages << " won at least " << percent(targets.easyWinRate)
         << " of the time, later stages at least " << percent(targets.laterWinRate)
         << ", every level's median race " << fixed(targets.medianLengthLow, 0) << "&ndash;"
         << fixed(targets.medianLengthHigh, 0) << " s.</p>\n";
    if (figures.all().failed > 0) {
        page << "<p class=\"missed\">" << figures.all().failed
             << " races gave no report (listed at the end).</p>\n";
    }
    for (const SimulateSvgChart& chart : charts(figures, run, targets)) {
        page << "<section>\n" << chart.svg() << "</section>\n";
    }

    page << "<h2>Levels</h2>\n<table><tr><th>level</th><th>races</th><th>won</th><th>95 %</th><th>landed</th>"
            "<th>median s</th><th>knock-outs</th><th>coins</th><th>air coins</th><th>off track s</th>"
            "<th>no report</th></tr>\n";
    // Writes one table row and is shared by the level and the stage table. Its eleven cells must
    // keep the order of both header rows, so a new column means a change in three places.
    const auto row = [&page](const std::string& name, const SimulateAggregate::Figures& f) {
        int knockOuts = 0;
        for (size_t n = 0; n < f.knockOuts.size(); ++n) {
            // Turns the histogram back into a total by weighting each bucket with its index:
            // counts 5, 3 and 2 give 0 * 5 + 1 * 3 + 2 * 2 = 7 knock-outs.
            knockOuts += static_cast<int>(n) * f.knockOuts[n];
        }
        const SimulateAggregate::Interval interval = f.winInterval();
        page << "<tr><td>" << escaped(name) << "</td><td>" << f.races << "</td><td>" << percent(f.winRate())
             << "</td><td>" << percent(interval.low) << "&ndash;" << percent(interval.high) << "</td><td>"
             << percent(f.races > 0 ? static_cast<double>(f.landed) / f.races : 0.0) << "</td><td>"
             << fixed(f.lengthQuantile(0.5), 1) << "</td><td>" << fixed(f.perRace(knockOuts), 2)
             << "</td><td>" << fixed(f.perRace(f.coins), 1) << "</td><td>" << fixed(f.perRace(f.airCoins), 1)
             << "</td><td>" << fixed(f.perRace(f.offTrackSeconds), 2) << "</td><td>" << f.failed
             << "</td></tr>\n";
    };
    for (const auto& [level, f] : figures.levels()) {
        row(std::to_string(level) + " " + run.levelName(level), f);
    }
    // The totals row uses the figures over the whole run instead of averaging the level rows,
    // which would weight levels with few races too heavily.
    row("all", figures.all());
    page << "</table>\n<h2>Stages</h2>\n<table><tr><th>stage</th><th>races</th><th>won</th><th>95 %</th>"
            "<th>landed</th><th>median s</th><th>knock-outs</th><th>coins</th><th>air coins</th><th>off "
            "track s</th>"
            "<th>no report</th></tr>\n";
    for (const auto& [stage, f] : figures.stages()) {
        row("stage " + std::to_string(stage), f);
    }
    page << "</table>\n";
    // The section is left out entirely when no race failed. Seed and stage are listed because
    // together they name the race to play again.
    if (!figures.failures().empty()) {
        page << "<h2>Races without a report</h2>\n<table><tr><th>seed</th><th>stage</th><th>level</th>"
                "<th>what</th><th>detail</th></tr>\n";
        for (const SimulateRace& race : figures.failures()) {
            page << "<tr><td>" << race.seed << "</td><td>" << race.stage << "</td><td>" << race.level
                 << "</td><td>" << SimulateRace::statusName(race.status) << "</td><td>"
                 << escaped(race.detail) << "</td></tr>\n";
        }
        page << "</table>\n";
    }
    page << "</body></html>\n";
    return page.str();
}

} // namespace kr
