#pragma once

#include "race/BotDriver.h"
#include "race/RaceMonitor.h"
#include "race/RaceReport.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace kr {

class Engine;
struct KartContent;
struct TrackContent;

// One race without a window, driven by the bot: the set-up shared by the tests and the race
// benchmark. The app runs its own scenes and only borrows runFrames' loop.
class HeadlessRace {
public:
    struct Options {
        uint64_t seed = 1;
        int levelIndex = 0;     // of the default level set
        int stage = 0;          // of that level: the stored counter is levelIndex x stages per level + stage
        int opponentCount = -1; // -1: as authored
        RaceMonitor::Settings monitor;
    };

    // The saved state a new launch starts from, for a process that plays race after race: the data
    // folder becomes `dataDir` (which must exist), the key-value store is opened afresh from it and
    // the process-wide game state is as at start-up.
    static void startFresh(const std::filesystem::path& dataDir);

    // Registers and loads a race scene named "HeadlessRace" on `engine` (GameState, the level and
    // population managers, the roster), through an entry scene with the experiment manager, as the
    // game does. Seeds the game's generator and stores the stage counter that selects the level first.
    // The race scene is loaded, in PreGame, when this returns.
    static void load(Engine& engine, const TrackContent& track, const KartContent& karts,
                     const Options& options);

    // Runs frames of 1/60 s until the monitor says the race is over (or `maxFrames`): starts the race
    // on its first frame in PreGame and lets the bot play.
    static RaceReport run(Engine& engine, const Options& options, uint64_t maxFrames = 60 * 60 * 10);
};

} // namespace kr
