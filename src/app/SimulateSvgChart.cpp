/*
 * Draws a bar chart by writing SVG elements straight into a string stream. One pass over the data
 * finds the tallest thing to show, which fixes the grid step and the axis top; from then on the y
 * function maps values to coordinates. Elements are written from back to front, because later SVG
 * elements cover earlier ones: grid, bars with their error bars and labels, reference lines, and
 * the base line last. Text supplied by the caller goes through escaped before it enters the
 * markup.
 */
#include "app/SimulateSvgChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace kr {
namespace {

// Sizes are in viewBox units, not screen pixels, as the SVG scales to the page's width. The
// margins leave a plot of 1010 by 224.
constexpr double kWidth = 1100.0;
constexpr double kHeight = 330.0;
constexpr double kLeft = 70.0;
constexpr double kRight = 20.0;
constexpr double kTop = 56.0;
constexpr double kBottom = 50.0;
// Told apart by people with the common colour-vision deficiencies too.
constexpr const char* kColours[] = {"#1b9e77", "#d95f02", "#7570b3", "#e7298a", "#66a61e",
                                    "#e6ab02", "#a6761d", "#666666", "#1f78b4", "#b2df8a"};

// Covers element text and double-quoted attributes; a single quote passes unchanged.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Keeps about three digits: 123.4 gives 123, 12.34 gives 12.3 and 1.234 gives 1.23. Whole numbers
// lose their decimals, and a fraction of 0.256 shows as 26% when percent is set.
std::string number(double value, bool percent) {
    char text[32];
    if (percent) {
        std::snprintf(text, sizeof(text), "%.0f%%", value * 100.0);
    } else if (std::fabs(value) >= 100.0 || value == std::floor(value)) {
        std::snprintf(text, sizeof(text), "%.0f", value);
    } else if (std::fabs(value) >= 10.0) {
        std::snprintf(text, sizeof(text), "%.1f", value);
    } else {
        std::snprintf(text, sizeof(text), "%.2f", value);
    }
    return text;
}

// 1, 2 or 5 times a power of ten, at least `raw`.
double niceStep(double raw) {
    // The largest power of ten not above raw: 19.44 gives 10, and the loop then settles on 20. raw
    // must be above zero for the logarithm.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) {
            return m * power;
        }
    }
    return 10.0 * power;
}

} // namespace

std::string SimulateSvgChart::svg() const {
    // At least one group, so that an empty chart does not divide by zero.
    const size_t groupCount = std::max<size_t>(groups.size(), 1);
    double top = 0.0;
    for (size_t g = 0; g < groups.size(); ++g) {
        double sum = 0.0;
        for (const Series& s : series) {
            // A series shorter than the group list counts as zero for the rest.
            const double v = g < s.values.size() ? s.values[g] : 0.0;
            sum += v;
            top = std::max(top, v);
            if (g < s.range.size()) {
                top = std::max(top, s.range[g].second);
            }
        }
        if (stacked) {
            top = std::max(top, sum);
        }
    }
    for (const Line& line : lines) {
        top = std::max(top, line.value);
    }
    // Aims at about five grid steps with 8 % of headroom. The tiny minimum keeps the logarithm
    // finite when all values are zero.
    const double step = niceStep(std::max(yMax.value_or(top * 1.08), 1e-9) / 5.0);
    // A top of 90 needs 97.2, so the step is 20 and the axis ends at 100. A given yMax is used as
    // it is, even if it is no multiple of the step.
    const double axisTop = yMax ? *yMax : std::max(step, std::ceil(top * 1.08 / step) * step);
    const double plotWidth = kWidth - kLeft - kRight;
    const double plotHeight = kHeight - kTop - kBottom;
    // SVG's y grows downwards, so zero lies at 280 and the axis top at 56. Values beyond the axis
    // are clamped to its edge rather than drawn outside the plot.
    const auto y = [&](double v) { return kTop + plotHeight * (1.0 - std::clamp(v / axisTop, 0.0, 1.0)); };
    const double groupWidth = plotWidth / static_cast<double>(groupCount);

    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << kWidth << ' ' << kHeight
        << "\" width=\"100%\" role=\"img\" font-family=\"sans-serif\" font-size=\"13\">\n";
    out << "<title>" << escaped(title) << "</title>\n";
    out << "<text x=\"" << kLeft << "\" y=\"22\" font-size=\"17\" font-weight=\"bold\">" << escaped(title)
        << "</text>\n";
    // Legend, right-aligned on the title line.
    double legendX = kWidth - kRight;
    // Runs backwards from the right edge, so the first series ends up leftmost.
    for (size_t i = series.size(); i-- > 0;) {
        // No text can be measured here, so the width is estimated at 7.5 units a character plus
        // room for the swatch.
        const double width = 28.0 + 7.5 * static_cast<double>(series[i].name.size());
        legendX -= width;
        out << "<rect x=\"" << legendX << "\" y=\"32\" width=\"14\" height=\"14\" fill=\"" << kColours[i % 10]
            << "\"/><text x=\"" << legendX + 19 << "\" y=\"44\">" << escaped(series[i].name) << "</text>\n";
    }
    // Axis and grid.
    for (double v = 0.0; v <= axisTop + step * 0.01; v += step) {
        out << "<line x1=\"" << kLeft << "\" x2=\"" << kWidth - kRight << "\" y1=\"" << y(v) << "\" y2=\""
            << y(v) << "\" stroke=\"#ddd\"/><text x=\"" << kLeft - 6 << "\" y=\"" << y(v) + 4
            << "\" text-anchor=\"end\">" << number(v, percent) << "</text>\n";
    }
    out << "<text transform=\"translate(16," << kTop + plotHeight / 2
        << ") rotate(-90)\" text-anchor=\"middle\">" << escaped(yLabel) << "</text>\n";
    const size_t seriesCount = std::max<size_t>(series.size(), 1);
    // A stacked bar takes 60 % of its group and leaves 20 % on either side; side-by-side bars
    // share 80 % and leave 10 %.
    const double barWidth = stacked ? groupWidth * 0.6 : groupWidth * 0.8 / static_cast<double>(seriesCount);
    // Past two dozen bars the numbers overlap; the tooltips and the tables below still give them.
    const bool labelBars = groups.size() * (stacked ? 1 : seriesCount) <= 24;
    for (size_t g = 0; g < groups.size(); ++g) {
        const double groupX = kLeft + groupWidth * static_cast<double>(g);
        out << "<text x=\"" << groupX + groupWidth / 2 << "\" y=\"" << kTop + plotHeight + 18
            << "\" text-anchor=\"middle\">" << escaped(groups[g]) << "</text>\n";
        double base = 0.0;
        for (size_t i = 0; i < series.size(); ++i) {
            const Series& s = series[i];
            const double v = g < s.values.size() ? s.values[g] : 0.0;
            const double x = stacked ? groupX + groupWidth * 0.2 : groupX + groupWidth * 0.1 + barWidth * i;
            const double from = stacked ? base : 0.0;
            // base is the sum of the series already drawn in this group, so a stacked segment
            // starts where the previous one ended.
            const double barTop = y(from + v);
            out << "<rect x=\"" << x << "\" y=\"" << barTop << "\" width=\"" << std::max(barWidth - 1.0, 1.0)
                << "\" height=\"" << y(from) - barTop << "\" fill=\"" << kColours[i % 10] << "\"><title>"
                << escaped(groups[g] + ", " + s.name + ": " + number(v, percent)) << "</title></rect>\n";
            if (g < s.range.size()) {
                const double cx = x + barWidth / 2;
                // One path holds the vertical line from low to high and an 8-unit cap at each end.
                out << "<path d=\"M" << cx << ' ' << y(s.range[g].first) << "V" << y(s.range[g].second) << "M"
                    << cx - 4 << ' ' << y(s.range[g].first) << "h8M" << cx - 4 << ' ' << y(s.range[g].second)
                    << "h8\" stroke=\"#222\" stroke-width=\"1.5\" fill=\"none\"/>\n";
            }
            // A stacked label sits inside its segment and needs more than 14 units of height to
            // fit.
            if (labelBars && (!stacked || y(from) - barTop > 14.0) && v > 0.0) {
                // The smaller y is the higher point, so the label clears the error bar as well as
                // the bar.
                const double above = g < s.range.size() ? std::min(barTop, y(s.range[g].second)) : barTop;
                const double labelY = stacked ? barTop + 13 : above - 4;
                out << "<text x=\"" << x + barWidth / 2 << "\" y=\"" << labelY
                    << "\" text-anchor=\"middle\" font-size=\"11\"" << (stacked ? " fill=\"#fff\"" : "")
                    << ">" << number(v, percent) << "</text>\n";
            }
            base += v;
        }
    }
    for (const Line& line : lines) {
        // The default lastGroup is the largest size_t and is cut to the last group here. With four
        // groups and firstGroup 1, the line runs from the left edge of group 1 to the right edge
        // of group 3.
        const size_t last = std::min(line.lastGroup, groupCount - 1);
        const double x1 = kLeft + groupWidth * static_cast<double>(std::min(line.firstGroup, last));
        const double x2 = kLeft + groupWidth * static_cast<double>(last + 1);
        out << "<line x1=\"" << x1 << "\" x2=\"" << x2 << "\" y1=\"" << y(line.value) << "\" y2=\""
            << y(line.value) << "\" stroke=\"#c00\" stroke-width=\"2\" stroke-dasharray=\"6 4\"/><text x=\""
            << x2 - 4 << "\" y=\"" << y(line.value) - 5
            << "\" text-anchor=\"end\" fill=\"#c00\" font-size=\"12\">" << escaped(line.label) << "</text>\n";
    }
    out << "<line x1=\"" << kLeft << "\" x2=\"" << kWidth - kRight << "\" y1=\"" << y(0) << "\" y2=\"" << y(0)
        << "\" stroke=\"#444\"/>\n</svg>\n";
    return out.str();
}

} // namespace kr
