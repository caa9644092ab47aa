#pragma once

#include "app/AppOptions.h"
#include "app/PauseOverlay.h"
#include "core/ScopedABSwitchOverride.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"

#include <memory>
#include <optional>
#include <string>

namespace kr {

class GameState;

// What both ways of running share: the engine with the game's scenes, the seeded generator, the
// data folder, the state printer, the pause screen and the automatic start. A runner drives frames
// through it.
class GameApp {
public:
    explicit GameApp(const AppOptions& options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Loads the content, adds the input and the renderer (so every scene's canvas finds them when it
    // is created), makes the pause screen and opens "Preload". On a bad data file, false with the
    // reason in `error`.
    bool start(std::string& error);

    Engine& engine() { return engine_; }
    const AppOptions& options() const { return options_; }
    // One frame of `realSeconds`. The last frame allowed by --frames asks the engine to quit, so the
    // components still get onQuit inside it.
    //
    // While the pause screen is open the game's frame is held instead: the engine runs no frame, so
    // no hook, task, tween or physics step runs and neither game nor real time moves, and only the
    // picture is drawn again (the scene as it stood, its UI, the pause screen over them). Zero-length
    // frames would not stand still: hooks and next-frame tasks still run in them, and the frame
    // counter moves. The pause screen itself takes its clicks when the runner sets the input. A quit
    // request is not held: its frame runs and calls every onQuit. Held frames do not count
    // towards --frames.
    void runFrame(double realSeconds);
    // Made by start().
    PauseOverlay& pause() { return *pause_; }
    bool holdsFrames() const { return pause_ != nullptr && pause_->isOpen() && !engine_.quitRequested(); }
    bool finished() const;

    // Saves everything the game keeps between runs: the key-value store and the saved-object store.
    // The runner calls it when a phone sends the app to the background, where the system may end it
    // unasked, and shutdown() on the way out. False (and logged) when a save failed.
    bool saveProgress();
    // Saves the progress; called once on the way out.
    bool shutdown();

private:
    void autostartIfReady();

    AppOptions options_;
    std::optional<ScopedABSwitchOverride> switches_; // --switch: lives as long as the run
    Engine engine_;
    std::unique_ptr<PauseOverlay> pause_; // after the engine: it goes first
    uint64_t framesRun_ = 0;
    Ref<GameState> autostarted_; // the race already started, so a reload is started once too
};

} // namespace kr
