#pragma once

#include "platform/core/KeyValueStore.h"
#include "platform/input/InputState.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kr {

// Everything a windowed run needs to be played again frame for frame: the game's version, the
// seed, the saved values it started from, its switches and options, and each frame's length and
// input. A run is deterministic given these, so the playback ends every race with the state hash
// the window saw. The file is JSON; the store is kept as the store file's own text.
struct ReplayFile {
    static constexpr const char* kFormat = "kartrace-replay";
    static constexpr int kFormatVersion = 1;

    struct Frame {
        double seconds = 0.0; // real length of the frame
        InputState input;     // as the window read it, before the UI routed it
        int outputWidth = 0;  // the renderer's picture, in pixels
        int outputHeight = 0;
    };
    // The state hash of one race of the run, taken after frame `frame` (counted from 1).
    struct Race {
        uint64_t frame = 0;
        std::string stateHash;
        bool finished = false; // false: the run ended during this race
    };

    std::string gameVersion;
    std::optional<uint64_t> seed;
    KeyValueStore::Entries store;
    std::vector<std::string> switchesOn;
    bool autostart = false;
    std::optional<std::array<int, 4>> safeArea;
    std::vector<Frame> frames;
    std::vector<Race> races;

    // The version this build writes and plays.
    static std::string currentVersion();

    std::string serialize() const;
    // The replay in `bytes`, or what is wrong with it. Never throws: a broken file is an answer.
    static std::variant<ReplayFile, std::string> parse(std::string_view bytes);
    // parse() of a file's bytes, with the file's name in the message.
    static std::variant<ReplayFile, std::string> load(const std::filesystem::path& file);
};

} // namespace kr
