/*
 * Parses the command line of the simulate command and works out which stages it races.
 * SimulateOptions::parse walks the arguments once and hands each value to a small parser, which
 * reports bad input through its return value. The first problem ends the walk and comes back as a
 * message in place of the options. stageCounters later turns the chosen stages and levels into one
 * list without duplicates, once the caller knows how many stages and levels there are.
 */
#include "app/SimulateOptions.h"

#include "core/ABSwitchNames.h"
#include "core/UpgradeType.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace kr {
namespace {

// Accepts plain decimal digits and nothing else. from_chars skips no spaces and takes no sign for
// an unsigned type, and it reports a number too large for 64 bits as an error. It stops quietly at
// the first foreign character, so "12x" is caught by comparing last with end.
std::optional<uint64_t> parseCount(std::string_view text) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || last != end) {
        return std::nullopt;
    }
    return value;
}

// "A-B" or "A"; A <= B.
std::optional<std::pair<uint64_t, uint64_t>> parseRange(std::string_view text) {
    // Splits at the first dash. "7" gives 7 to 7 and "5-9" gives 5 to 9, while "-5", "3-" and
    // "1-2-3" fail because one side is not a plain number.
    const size_t dash = text.find('-');
    const std::optional<uint64_t> first = parseCount(text.substr(0, dash));
    const std::optional<uint64_t> last =
        dash == std::string_view::npos ? first : parseCount(text.substr(dash + 1));
    if (!first || !last || *first > *last) {
        return std::nullopt;
    }
    return std::pair{*first, *last};
}

// "0,3,5-9": whole numbers and ranges of them, each at most `maximum`.
std::optional<std::vector<int>> parseNumberList(std::string_view text, uint64_t maximum) {
    std::vector<int> numbers;
    size_t start = 0;
    // The comparison includes text.size() so that the empty item after a trailing comma is still
    // parsed and rejected: for "1," the second round starts at 2, the size of the text.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string_view item =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const auto range = parseRange(item);
        // The upper end is checked before the range is expanded, which bounds the loop below and
        // makes the cast to int fit for the limit that parse passes in.
        if (!range || range->second > maximum) {
            return std::nullopt;
        }
        // "0,3,5-9" becomes 0, 3, 5, 6, 7, 8, 9. Duplicates stay in the list; stageCounters drops
        // them.
        for (uint64_t n = range->first; n <= range->second; ++n) {
            numbers.push_back(static_cast<int>(n));
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return numbers;
}

// "NAME=on|off" checked with the game's own names.
std::optional<std::string> parseSwitch(const std::string& text, ABSwitchValues& values) {
    const size_t equals = text.find('=');
    const std::string state = equals == std::string::npos ? "" : text.substr(equals + 1);
    // The state is tested first, so set is called only with a proper on or off. An optional with
    // text means a problem, an empty one success, and parseUpgrade follows the same convention.
    if ((state != "on" && state != "off") ||
        !ABSwitchNames::set(values, text.substr(0, equals), state == "on")) {
        std::string known;
        for (const std::string_view each : ABSwitchNames::settable()) {
            known += (known.empty() ? "" : ", ") + std::string(each);
        }
        return "--switch needs NAME=on or NAME=off with NAME one of " + known + ", not \"" + text + "\"";
    }
    return std::nullopt;
}

// "TYPE=STAGE" with a known upgrade type.
std::optional<std::string> parseUpgrade(const std::string& text, std::map<std::string, int>& upgrades) {
    // Separate from the constant of the same name in parse, which limits stage counters. The
    // message below spells out 1000, so change both together.
    constexpr uint64_t kMaximumStage = 1000;
    const size_t equals = text.find('=');
    const std::string name = text.substr(0, equals);
    // A missing equals sign and an unreadable number both become 1001, one above the limit, so the
    // single range check below rejects them along with stages that are too high.
    const uint64_t stage =
        equals == std::string::npos
            ? kMaximumStage + 1
            : parseCount(std::string_view(text).substr(equals + 1)).value_or(kMaximumStage + 1);
    if (!UpgradeTypeFromName(name) || stage > kMaximumStage) {
        return "--upgrade needs TYPE=STAGE with TYPE Speed or Coins and STAGE from 0 to 1000, not \"" + text +
               "\"";
    }
    // The key is the type's own name as ToString gives it, not the text typed. Naming a type again
    // replaces its earlier stage.
    upgrades[std::string(ToString(*UpgradeTypeFromName(name)))] = static_cast<int>(stage);
    return std::nullopt;
}

} // namespace

std::variant<SimulateOptions, std::string> SimulateOptions::parse(const std::vector<std::string>& arguments) {
    // The --jobs message repeats its limit as text, so it has to change with the constant.
    constexpr uint64_t kMaximumStage = 100000;
    constexpr uint64_t kMaximumJobs = 1024;
    constexpr uint64_t kMaximumSeconds = 24 * 3600;
    SimulateOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            // Parsing goes on after a help request, so a bad argument further along still yields
            // an error message instead of the options.
            options.help = true;
            continue;
        }
        static const std::set<std::string> kWithValue = {"--stages", "--levels",     "--seeds",
                                                         "--jobs",   "--time-limit", "--timeout",
                                                         "--switch", "--upgrade",    "--out"};
        // Unknown names are refused before a value is looked for, so a mistyped last option is
        // reported as unknown and not as lacking a value.
        if (kWithValue.count(argument) == 0) {
            return "simulate: unknown option \"" + argument + "\"";
        }
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            return argument + " needs a value";
        }
        // Moves the index onto the value, so the loop's own increment then steps past it to the
        // next option.
        const std::string& value = arguments[++i];
        if (argument == "--stages" || argument == "--levels") {
            const auto numbers = parseNumberList(value, kMaximumStage);
            if (!numbers) {
                return argument + " needs numbers or ranges such as 0,3,5-9, not \"" + value + "\"";
            }
            // Repeated options add to the list: "--stages 1 --stages 4" races both. A repeated
            // --seeds or --jobs replaces the earlier value instead.
            auto& into = argument == "--stages" ? options.stages : options.levels;
            into.insert(into.end(), numbers->begin(), numbers->end());
        } else if (argument == "--seeds") {
            const auto range = parseRange(value);
            if (!range) {
                return "--seeds needs A-B with A <= B, not \"" + value + "\"";
            }
            options.firstSeed = range->first;
            options.lastSeed = range->second;
        } else if (argument == "--jobs") {
            const std::optional<uint64_t> jobs = parseCount(value);
            if (!jobs || *jobs == 0 || *jobs > kMaximumJobs) {
                return "--jobs needs a whole number from 1 to 1024, not \"" + value + "\"";
            }
            options.jobs = static_cast<int>(*jobs);
        } else if (argument == "--time-limit" || argument == "--timeout") {
            const std::optional<uint64_t> seconds = parseCount(value);
            if (!seconds || *seconds == 0 || *seconds > kMaximumSeconds) {
                return argument + " needs a whole number of seconds above 0, not \"" + value + "\"";
            }
            (argument == "--time-limit" ? options.timeLimitSeconds : options.workerTimeoutSeconds) =
                static_cast<double>(*seconds);
        } else if (argument == "--switch") {
            // Starts from the switches set so far, or from the defaults at the first --switch, so
            // repeated switches add up. The copy is stored back only after it parsed, and
            // options.switches stays empty when no switch was given.
            ABSwitchValues values = options.switches.value_or(ABSwitchValues{});
            if (auto problem = parseSwitch(value, values)) {
                return *problem;
            }
            options.switches = values;
            options.switchArguments.push_back(value);
        } else if (argument == "--upgrade") {
            if (auto problem = parseUpgrade(value, options.upgrades)) {
                return *problem;
            }
        } else {
            // Only --out is left at this point. A new name in kWithValue needs a branch of its own
            // above, or its value would land here.
            options.outDir = value;
        }
    }
    return options;
}

// Explicit stages come first, then each level's stages as level * stagesPerLevel + stage. With 3
// stages per level, stage 4 and level 1 give 4, 3, 4, 5, which shrinks to 4, 3, 5.
std::vector<int> SimulateOptions::stageCounters(int stagesPerLevel, int levelCount) const {
    std::vector<int> counters = stages;
    std::vector<int> wholeLevels = levels;
    // Every level is raced only if neither list was given; a lone --stages must not pull in the
    // rest. levelCount matters for this default alone.
    if (stages.empty() && levels.empty()) {
        for (int level = 0; level < levelCount; ++level) {
            wholeLevels.push_back(level);
        }
    }
    for (const int level : wholeLevels) {
        for (int stage = 0; stage < stagesPerLevel; ++stage) {
            counters.push_back(level * stagesPerLevel + stage);
        }
    }
    std::vector<int> unique;
    for (const int counter : counters) {
        // A linear search keeps the order of first appearance, which sorting would lose.
        if (std::find(unique.begin(), unique.end(), counter) == unique.end()) {
            unique.push_back(counter);
        }
    }
    return unique;
}

// The defaults in this text are written by hand, so a changed default has to be changed here too.
std::string SimulateOptions::usage() {
    return "usage: kartrace simulate [options]\n"
           "  Runs many headless bot races in worker processes and writes a balance report.\n"
           "  --stages LIST      stage counters to race, e.g. 0-4,12 (the stored \"level\")\n"
           "  --levels LIST      level indices, each for all of its stages (default: every level)\n"
           "  --seeds A-B        seeds of every stage (default 1-100)\n"
           "  --jobs N           races at once (default: one per core)\n"
           "  --switch NAME=on|off   an experiment switch for every race (repeatable)\n"
           "  --upgrade TYPE=N   upgrade stage stored before every race: Speed or Coins (repeatable)\n"
           "  --time-limit S     race seconds before a race is called (default 180)\n"
           "  --timeout S        real seconds before a race counts as hung and is stopped (default 300)\n"
           "  --out DIR          where summary.json and report.html go (default ./simulate)\n";
}

} // namespace kr
