/*
 * Turns the command-line arguments into an AppOptions value, or into a message saying which
 * argument was refused. The parse walks the list once, left to right, filling one options object
 * and handing number, size, inset and switch texts to small helpers that report failure through an
 * optional. Combinations that exclude each other are checked after the walk, so the order of the
 * arguments does not matter for them. The first problem found ends the parse, and the partly
 * filled options are then dropped. The help text is written by hand beside it.
 */
#include "app/AppOptions.h"

#include "core/ABSwitchNames.h"

#include <charconv>
#include <cstdlib>
#include <utility>

namespace kr {
namespace {

// Accepts decimal digits and nothing else. from_chars skips no blanks and takes no sign for an
// unsigned type, a number too large for 64 bits sets error, and the comparison of last with end
// refuses trailing characters. So "60" gives 60, while "", "+5", " 5", "-1" and "60s" give
// nothing.
std::optional<uint64_t> parseCount(const std::string& text) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || last != end) {
        return std::nullopt;
    }
    return value;
}

// "WIDTH x HEIGHT" with each side in [kMinimumSide, kMaximumSide].
std::optional<std::pair<int, int>> parseSize(const std::string& text) {
    constexpr uint64_t kMinimumSide = 64;
    constexpr uint64_t kMaximumSide = 8192;
    // The split is at the first lowercase x, with no blanks around it: "540x960" gives 540 and
    // 960. In "640x480x2" the second part is "480x2", which parseCount refuses.
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    const std::optional<uint64_t> width = parseCount(text.substr(0, x));
    const std::optional<uint64_t> height = parseCount(text.substr(x + 1));
    // Both optionals are tested before they are read. The limits are inclusive, so "64x8192"
    // passes and "63x960" does not; they also make the casts to int below lossless.
    if (!width || !height || *width < kMinimumSide || *height < kMinimumSide || *width > kMaximumSide ||
        *height > kMaximumSide) {
        return std::nullopt;
    }
    return std::pair<int, int>{static_cast<int>(*width), static_cast<int>(*height)};
}

// "N" for every edge or "LEFT,TOP,RIGHT,BOTTOM", each from 0 to kMaximumInset.
std::optional<std::array<int, 4>> parseInsets(const std::string& text) {
    constexpr uint64_t kMaximumInset = 2048;
    std::vector<int> values;
    size_t start = 0;
    // Each round reads up to the next comma, or to the end of the text when none is left. An empty
    // piece fails in parseCount, so "1,,3,4" and "1,2,3,4," are refused.
    while (true) {
        const size_t comma = text.find(',', start);
        const std::optional<uint64_t> value =
            parseCount(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // Checked before the cast, so a huge number is refused instead of being narrowed to an
        // int.
        if (!value || *value > kMaximumInset) {
            return std::nullopt;
        }
        values.push_back(static_cast<int>(*value));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    // One value is copied to the four edges: "8" becomes 8, 8, 8, 8, and "0,40,0,20" keeps its
    // order. Two, three or more than four values fall through to the failure below.
    if (values.size() == 1) {
        return std::array<int, 4>{values[0], values[0], values[0], values[0]};
    }
    if (values.size() == 4) {
        return std::array<int, 4>{values[0], values[1], values[2], values[3]};
    }
    return std::nullopt;
}

// "NAME=on" or "NAME=off" into `values`; otherwise what is wrong with it.
std::optional<std::string> parseSwitch(const std::string& text, ABSwitchValues& values) {
    // Without an equals sign the name is the whole text and the state is empty, which the next
    // check refuses. Only the first equals sign splits, so "A=on=off" has the state "on=off" and
    // is refused as well.
    const size_t equals = text.find('=');
    const std::string name = text.substr(0, equals);
    const std::string state = equals == std::string::npos ? "" : text.substr(equals + 1);
    if (state != "on" && state != "off") {
        return "--switch needs NAME=on or NAME=off, not \"" + text + "\"";
    }
    if (!ABSwitchNames::set(values, name, state == "on")) {
        // The message lists the names that can be set, joined by ", " with no separator before the
        // first.
        std::string known;
        for (const std::string_view each : ABSwitchNames::settable()) {
            known += (known.empty() ? "" : ", ") + std::string(each);
        }
        return "--switch: no switch \"" + name + "\" (one of " + known + ")";
    }
    // An empty result means success here, the reverse of the parse helpers above.
    return std::nullopt;
}

} // namespace

// A repeated option overwrites its earlier value, except --switch, which adds up. Options that
// take a value advance i past it, so the loop never reads the value as an option of its own.
std::variant<AppOptions, std::string> AppOptions::parse(const std::vector<std::string>& arguments) {
    AppOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--autostart") {
            options.autostart = true;
        } else if (argument == "--trace-player") {
            options.tracePlayer = true;
        } else if (argument == "--trace-ui") {
            options.traceUi = true;
        } else if (argument == "--paused") {
            options.paused = true;
        } else if (argument == "--gles") {
            options.glApi = GlApi::Es;
        } else if (argument == "--gl") {
            options.glApi = GlApi::Desktop;
        } else if (argument == "--help" || argument == "-h") {
            // Help does not stop the walk: a later bad argument or a forbidden combination still
            // returns a message instead of the options.
            options.help = true;
        } else if (argument == "--report" || argument == "--input" || argument == "--time-limit" ||
                   argument == "--screenshot" || argument == "--window-size" || argument == "--safe-area" ||
                   argument == "--record-audio" || argument == "--record" || argument == "--replay" ||
                   argument == "--render-scale") {
            // For this group an empty value counts as missing, so the paths stored below are never
            // empty.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                return argument + " needs a value";
            }
            const std::string& value = arguments[++i];
            if (argument == "--report") {
                options.report = value;
            } else if (argument == "--screenshot") {
                options.screenshot = value;
            } else if (argument == "--input") {
                options.inputScript = value;
            } else if (argument == "--safe-area") {
                options.safeArea = parseInsets(value);
                if (!options.safeArea) {
                    return "--safe-area needs N or LEFT,TOP,RIGHT,BOTTOM, each from 0 to 2048, not \"" +
                           value + "\"";
                }
            } else if (argument == "--window-size") {
                const std::optional<std::pair<int, int>> size = parseSize(value);
                if (!size) {
                    return "--window-size needs WIDTHxHEIGHT, each from 64 to 8192, not \"" + value + "\"";
                }
                options.windowWidth = size->first;
                options.windowHeight = size->second;
            } else if (argument == "--record-audio") {
                options.recordAudio = value;
            } else if (argument == "--record") {
                options.record = value;
            } else if (argument == "--replay") {
                options.replay = value;
            } else if (argument == "--render-scale") {
                char* end = nullptr;
                const float scale = std::strtof(value.c_str(), &end);
                // "auto" is tested before the number's errors, since strtof converts nothing from
                // it and it would be refused there. Resetting also undoes a number given by an
                // earlier --render-scale.
                if (value == "auto") {
                    // No value means the scale is chosen at run time.
                    options.renderScale.reset();
                } else if (end == value.c_str() || *end != '\0' || !(scale >= 0.25f && scale <= 1.0f)) {
                    return "--render-scale needs a number from 0.25 to 1 or auto, not \"" + value + "\"";
                } else {
                    options.renderScale = scale;
                }
            } else {
                // --time-limit is the one name of this group left over, so a new option added to
                // the list above needs its own branch before this one.
                const std::optional<uint64_t> seconds = parseCount(value);
                if (!seconds || *seconds == 0) {
                    return "--time-limit needs a whole number of seconds above 0, not \"" + value + "\"";
                }
                options.timeLimitSeconds = static_cast<double>(*seconds);
            }
        } else if (argument == "--switch") {
            if (i + 1 >= arguments.size()) {
                return argument + " needs a value";
            }
            // Starts from the switches gathered so far, so "--switch A=on --switch B=off" keeps
            // both. The work is done on a copy that is stored only when parseSwitch reports no
            // problem.
            ABSwitchValues values = options.switches.value_or(ABSwitchValues{});
            if (auto problem = parseSwitch(arguments[++i], values)) {
                return *problem;
            }
            options.switches = values;
        } else if (argument == "--frames" || argument == "--seed" || argument == "--data-dir") {
            if (i + 1 >= arguments.size()) {
                return argument + " needs a value";
            }
            const std::string& value = arguments[++i];
            if (argument == "--data-dir") {
                // The emptiness test is separate here because --frames and --seed get theirs from
                // parseCount, with a message about numbers.
                if (value.empty()) {
                    return std::string("--data-dir needs a folder");
                }
                options.dataDir = value;
                continue;
            }
            // Zero is accepted at this point; only --screenshot asks for more, in the checks after
            // the loop.
            const std::optional<uint64_t> number = parseCount(value);
            if (!number) {
                return argument + " needs a whole number of 0 or more, not \"" + value + "\"";
            }
            (argument == "--frames" ? options.frames : options.seed) = *number;
        } else {
            return "unknown argument \"" + argument + "\"";
        }
    }
    // These checks run in sequence and the first that matches picks the message: --record with
    // --screenshot and --headless is reported as a --record problem.
    if (options.paused && options.headless) {
        // Nobody could press Resume: the run would stand still for ever.
        return std::string("--paused is for the window and cannot be combined with --headless");
    }
    if (options.recordAudio && !options.headless) {
        return std::string("--record-audio records a headless race: add --headless");
    }
    if (options.record && (options.headless || options.screenshot)) {
        // A headless race is reproduced by its seed, switches and stored values already.
        return std::string("--record records a race played in the window: drop --headless and --screenshot");
    }
    // The optionals are tested for being set, not for their value, so "--seed 0" conflicts with
    // --replay just as "--seed 7" does.
    if (options.replay && (options.record || options.seed || options.switches || options.inputScript ||
                           options.screenshot || options.frames || options.recordAudio)) {
        return std::string("--replay plays the recorded seed, switches and input: it takes only --report "
                           "and --headless");
    }
    if (options.screenshot) {
        if (options.headless) {
            return std::string("--screenshot draws the race and cannot be combined with --headless");
        }
        // The picture is the last frame drawn, so a count has to be given and there must be at
        // least one frame.
        if (!options.frames || *options.frames == 0) {
            return std::string("--screenshot needs --frames N with N above 0");
        }
    }
    return options;
}

// One string joined from adjacent literals. Nothing derives it from the parser, so a changed
// option, default or limit has to be edited here too, such as the 180 seconds, the 540x960 window
// or the 0.25 to 1 scale.
std::string AppOptions::usage() {
    return "usage: kartrace [--headless] [--frames N] [--seed N] [--data-dir DIR] [--autostart]\n"
           "                [--report FILE] [--input FILE] [--time-limit SECONDS] [--record-audio FILE]\n"
           "                [--screenshot FILE --frames N] [--window-size WxH] [--paused]\n"
           "                [--safe-area N | L,T,R,B] [--trace-player] [--trace-ui] [--gles | --gl]\n"
           "                [--render-scale S | auto] [--switch NAME=on|off]... [--record FILE]\n"
           "                [--replay FILE]\n"
           "  --headless      run without a window, at a fixed frame time of 1/60 s\n"
           "  --frames N      stop after N frames\n"
           "  --seed N        seed the game's random generator\n"
           "  --data-dir DIR  folder of the saved data (default: $KARTRACE_DATA_DIR or the user's data "
           "folder)\n"
           "  --autostart     press Start for the player as soon as each race is ready (for headless\n"
           "                  runs, benchmarks and sweeps); the results still wait for Continue\n"
           "  --report FILE   headless: write the race's result (ranking, state hash) as JSON to FILE\n"
           "  --input FILE    headless: play the pointer from a script (<frame> <x> <y> <held>) instead of\n"
           "                  the bot\n"
           "  --time-limit S  headless: call the race after S seconds of racing (default 180)\n"
           "  --record-audio F headless: record the race's sound (mono, 44.1 kHz) as a WAV file F\n"
           "  --screenshot F  draw N frames of a bot race started at once (frames of 1/60 s, hidden\n"
           "                  window; works with SDL_VIDEODRIVER=offscreen) and write the last as PNG F\n"
           "  --window-size WxH  window: its size in window units (default 540x960)\n"
           "  --safe-area N   window: keep the HUD and screens N window units from every edge (or\n"
           "                  LEFT,TOP,RIGHT,BOTTOM), clear of notches and rounded corners; by default\n"
           "                  what the platform reports\n"
           "  --paused        window: open the pause screen at once (a screenshot: over the last frame)\n"
           "  --trace-player  print the player's sideways offset from the track's centre while racing\n"
           "  --trace-ui      print \"ui: NAME at X Y\" (window coordinates, origin top-left) when a\n"
           "                  button or screen comes into view or moves, \"ui: NAME hidden\" when it goes\n"
           "  --gles, --gl    window: draw with OpenGL ES 3.0, or with OpenGL 3.3 core (the default)\n"
           "  --render-scale S  window: draw the race at S (0.25 to 1) of the window's pixels and stretch\n"
           "                  it, the HUD staying sharp; auto (the default) lowers and raises it as the\n"
           "                  frame times climb and fall (screenshots: 1)\n"
           "  --switch NAME=on|off  turn one experiment switch on or off for this run (repeatable;\n"
           "                  e.g. ItemUnlockingAnimation=on)\n"
           "  --record FILE   window: write the run's replay to FILE whenever a race ends and on the way\n"
           "                  out (the data folder keeps one as last_race.replay either way)\n"
           "  --replay FILE   play a replay again (in a window, or with --headless without one) and\n"
           "                  check that every race ends with the recorded state hash (exit 1 when one\n"
           "                  does not)\n";
}

} // namespace kr
