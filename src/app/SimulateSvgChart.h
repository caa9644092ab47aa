#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kr {

// A bar chart as inline SVG, for a report page that must open without a network: groups of bars
// along x (one bar per series in each group), optional error bars, optional reference lines.
class SimulateSvgChart {
public:
    struct Series {
        std::string name;
        std::vector<double> values;                   // one per group
        std::vector<std::pair<double, double>> range; // empty, or [low, high] per group: an error bar
    };
    struct Line {
        double value = 0.0;
        std::string label;
        size_t firstGroup = 0; // the groups it spans
        size_t lastGroup = static_cast<size_t>(-1);
    };

    std::string title;
    std::string yLabel;
    std::vector<std::string> groups; // x labels
    std::vector<Series> series;
    std::vector<Line> lines;
    std::optional<double> yMax; // none: from the data
    bool percent = false;       // values are fractions, shown as per cent
    bool stacked = false;       // series stacked within a group instead of side by side

    std::string svg() const;
};

} // namespace kr
