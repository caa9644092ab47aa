#pragma once

#include "core/ABSwitchValues.h"
#include "platform/window/GlApi.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kr {

// The command line of the kartrace binary.
struct AppOptions {
    bool headless = false;                            // no window; fixed frames of 1/60 s
    std::optional<uint64_t> frames;                   // stop after this many frames
    std::optional<uint64_t> seed;                     // seed of the game's random generator
    std::optional<std::filesystem::path> dataDir;     // key-value store and saved files
    bool autostart = false;                           // press Start for the player; nothing else
    std::optional<std::filesystem::path> report;      // headless: the race report (JSON) goes here
    std::optional<std::filesystem::path> inputScript; // headless: a pointer script instead of the bot
    std::optional<std::filesystem::path> recordAudio; // headless: what the race sounds like, as a WAV
    double timeLimitSeconds = 180.0;                  // headless: race time before the race is called
    std::optional<std::filesystem::path> screenshot;  // window: a bot race, the last frame as a PNG
    int windowWidth = 540;                            // window: portrait, like the phones the game is for
    int windowHeight = 960;
    bool paused = false;          // window: the pause screen open from the start
    bool tracePlayer = false;     // print the player's lateral offset while racing
    bool traceUi = false;         // print where the buttons and screens are shown
    GlApi glApi = GlApi::Desktop; // window: --gles or --gl (the last one wins)
    // window: edges kept clear of the HUD for notches and rounded corners, in window units, in the
    // order left, top, right, bottom; none set means what the platform reports (SDL 2 reports none).
    std::optional<std::array<int, 4>> safeArea;
    // window: the 3-D scene's render scale (0.25 to 1; the HUD always drawn at full size); none means
    // chosen from the measured frame times, except for screenshots, which are drawn at 1.
    std::optional<float> renderScale;
    bool help = false;
    // --switch NAME=on|off: experiment switches changed for this run, over the product's values.
    std::optional<ABSwitchValues> switches;
    std::optional<std::filesystem::path> record; // window: also write the run's replay here
    std::optional<std::filesystem::path> replay; // play this replay again (no window)

    // The options, or a message saying what is wrong with the arguments (argv[0] excluded).
    static std::variant<AppOptions, std::string> parse(const std::vector<std::string>& arguments);
    static std::string usage();
};

} // namespace kr
