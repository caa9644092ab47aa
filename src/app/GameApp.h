#pragma once

#include "app/AppOptions.h"
#include "core/ScopedABSwitchOverride.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"

#include <optional>
#include <string>

namespace kr {

class GameState;

// What both ways of running share: the engine with the game's scenes, the seeded generator, the
// data folder, the state printer and the automatic start. A runner drives frames through it.
class GameApp {
public:
    explicit GameApp(const AppOptions& options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Loads the content and opens "Preload". On a bad data file, false with the reason in `error`.
    bool start(std::string& error);

    Engine& engine() { return engine_; }
    const AppOptions& options() const { return options_; }
    // One frame of `realSeconds`. The last frame allowed by --frames asks the engine to quit, so the
    // components still get onQuit inside it.
    void runFrame(double realSeconds);
    bool finished() const;

    // Saves the key-value store; called once on the way out. False (and logged) when the save failed.
    bool shutdown();

private:
    void autostartIfReady();

    AppOptions options_;
    std::optional<ScopedABSwitchOverride> switches_; // --switch: lives as long as the run
    Engine engine_;
    uint64_t framesRun_ = 0;
    Ref<GameState> autostarted_; // the race already started, so a reload is started once too
};

} // namespace kr
