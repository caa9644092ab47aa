// Screenshots of the race screens, played through their own buttons as a person would:
//
//   SDL_VIDEODRIVER=offscreen build/<dir>/bench/shots/hud_shots --out DIR [--size 540x960] [--seed N]
//       [--only won|lost|names|missions]
//
// Without --size it shoots 540x960 and 1080x2400. Writes DIR/<size>-<shot>.png for: pregame,
// pregame-settings (the settings card open),
// countdown, race (mid-race), landing (the multiplier popup), won and lost (the results),
// upgrade-coins, upgrade-bought and upgrade-max (the results' upgrade panel on its other tab, after
// a purchase, at the last stage), next (the next race after Continue), pregame-name and
// results-name (a long name in several scripts), and panel-* (the hints and panels a race seldom
// shows, opened by hand). With the missions cohort on it also shoots the mission card: missions-pregame
// (a mission under way), missions-race, missions-race-complete (its goal reached mid-race),
// missions-claim (the results with the card come in) and missions-claimed (after the Claim press).
// The progress is set by hand, since which mission a race draws decides what would count.

#include "carts/PlayerCartController.h"
#include "content/AssetFolder.h"
#include "content/GameContent.h"
#include "content/GameScenes.h"
#include "core/GameState.h"
#include "core/ScopedABSwitchOverride.h"
#include "platform/core/DataFolder.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/input/InputSource.h"
#include "platform/input/InputState.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiCanvasHost.h"
#include "platform/window/Window.h"
#include "presentation/UserInterfaceController.h"
#include "progression/MissionManager.h"
#include "progression/UserProgression.h"
#include "race/BotDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kr {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The player's finger: taps a screen point, drags the kart off the track, or hands over to the bot.
class ShotFinger final : public InputSource {
public:
    enum class Mode { Idle, Bot, DriveOff };

    ShotFinger(int width, int height) : width_(width), height_(height) {}

    void tap(Vec2 point) {
        tapAt_ = point;
        tapFrames_ = 2;
    }
    void setMode(Mode mode) { mode_ = mode; }

    void fill(InputState& state) override {
        state.screenWidth = width_;
        state.screenHeight = height_;
        if (tapFrames_ > 0) {
            state.pointer.position = tapAt_;
            state.pointer.pressed = tapFrames_ == 2;
            state.pointer.released = tapFrames_ == 1;
            state.pointer.held = tapFrames_ == 2;
            --tapFrames_;
            return;
        }
        switch (mode_) {
        case Mode::Idle:
            state.pointer.held = false;
            break;
        case Mode::Bot:
            bot_.fill(state);
            break;
        case Mode::DriveOff: {
            // Stroke after stroke to the right edge, the way a finger drags a kart off the track.
            const int phase = stroke_++ % 24;
            const float x0 = static_cast<float>(width_) * 0.3f;
            const float x = x0 + (static_cast<float>(width_) - 2.0f - x0) * static_cast<float>(phase) / 22.0f;
            state.pointer.position = {std::min(x, static_cast<float>(width_) - 2.0f),
                                      static_cast<float>(height_) * 0.4f};
            state.pointer.pressed = phase == 0;
            state.pointer.held = phase < 23;
            state.pointer.released = phase == 23;
            break;
        }
        }
    }

private:
    int width_;
    int height_;
    Mode mode_ = Mode::Idle;
    BotDriver bot_;
    Vec2 tapAt_;
    int tapFrames_ = 0;
    int stroke_ = 0;
};

class Shoot {
public:
    Shoot(int width, int height, std::string out) : width_(width), height_(height), out_(std::move(out)) {}

    bool open(uint64_t seed, const std::string& playerName, std::string* error) {
        folder_ =
            (std::filesystem::temp_directory_path() / ("kartrace-shots-" + std::to_string(width_))).string();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        DataFolder::set(folder_);
        KeyValueStore::resetInstanceForTests();
        if (!playerName.empty()) {
            KeyValueStore::instance().setString("playerName", playerName);
        }
        GameState::ResetProcessWideState();
        Random::global().seed(seed);
        ContentResult<GameContent> content = GameContent::load(AssetFolder::path());
        if (!content) {
            *error = content.error().text();
            return false;
        }
        WindowSettings settings;
        settings.width = width_;
        settings.height = height_;
        settings.vsync = false;
        settings.hidden = true;
        window_ = Window::open(settings, error);
        if (!window_) {
            return false;
        }
        auto backend = GlRenderBackend::create(Window::glLoader(), error);
        if (!backend) {
            return false;
        }
        engine_ = std::make_unique<Engine>();
        renderer_ = &engine_->addService<Renderer>(std::move(backend));
        renderer_->setOutputSize(window_->drawableWidth(), window_->drawableHeight());
        finger_ = std::make_shared<ShotFinger>(window_->drawableWidth(), window_->drawableHeight());
        Input::of(*engine_).setSource(finger_);
        TweenManager::of(*engine_);
        GameScenes::registerAll(engine_->scenes(),
                                std::make_shared<const GameContent>(std::move(content).value()));
        engine_->loadSceneNow("Preload");
        return true;
    }

    ~Shoot() {
        engine_.reset();
        window_.reset();
        GameState::ResetProcessWideState();
        KeyValueStore::resetInstanceForTests();
        std::filesystem::remove_all(folder_);
    }

    // Runs frames, drawing only the last `drawn` of them: the software renderer is the slow part.
    void run(int frames, int drawn = 1) {
        for (int i = 0; i < frames; ++i) {
            renderer_->setEnabled(i >= frames - drawn);
            window_->pumpEvents();
            engine_->runFrame(kFrame);
            window_->swapBuffers();
        }
        renderer_->setEnabled(true);
    }
    // Runs until `done` or the cap; false when the cap came first.
    bool runUntil(const std::function<bool()>& done, int cap) {
        for (int i = 0; i < cap; ++i) {
            if (done()) {
                return true;
            }
            run(1, 0);
        }
        return done();
    }

    void shot(const std::string& name) {
        run(1);
        const std::string path =
            out_ + "/" + std::to_string(width_) + "x" + std::to_string(height_) + "-" + name + ".png";
        std::string error;
        if (!PngWriter::write(renderer_->readPixels(), path, &error)) {
            std::fprintf(stderr, "hud_shots: %s\n", error.c_str());
            return;
        }
        const RenderStats& stats = renderer_->stats();
        std::printf("%s  (%d draw calls)\n", path.c_str(), stats.drawCalls);
    }

    UiRect* rect(const std::string& name) const {
        UiCanvasHost* host = UiCanvasHost::inScene(engine_->scene());
        return host != nullptr ? host->canvas().root().find(name) : nullptr;
    }
    bool showing(const std::string& name) const {
        const UiRect* r = rect(name);
        return r != nullptr && r->activeInHierarchy();
    }
    // A press and release on the centre of a named button, through the canvas like a finger.
    bool press(const std::string& name) {
        const UiRect* r = rect(name);
        if (r == nullptr || !r->activeInHierarchy()) {
            std::fprintf(stderr, "hud_shots: no %s to press\n", name.c_str());
            return false;
        }
        finger_->tap(r->screenRect().center());
        run(2, 0);
        return true;
    }

    ShotFinger& finger() { return *finger_; }
    Engine& engine() { return *engine_; }

private:
    int width_;
    int height_;
    std::string out_;
    std::string folder_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Engine> engine_;
    Renderer* renderer_ = nullptr;
    std::shared_ptr<ShotFinger> finger_;
};

bool inState(EGameState state) {
    return GameState::currentGameState == state;
}

// The pre-game screen, the race, the landing and the results of a race the bot plays.
int shootWonRace(int width, int height, const std::string& out, uint64_t seed) {
    Shoot shoot(width, height, out);
    std::string error;
    if (!shoot.open(seed, "", &error)) {
        std::fprintf(stderr, "hud_shots: %s\n", error.c_str());
        return 1;
    }
    shoot.run(30, 0);
    shoot.shot("pregame");
    // The settings card open over the pre-game screen, with the sound switched off; both back as
    // they were before the race.
    if (!shoot.press("SettingsButton") || !shoot.press("SoundSwitch")) {
        return 1;
    }
    shoot.run(20, 0);
    shoot.shot("pregame-settings");
    if (!shoot.press("SoundSwitch") || !shoot.press("SettingsButton")) {
        return 1;
    }
    if (!shoot.press("StartButton")) {
        return 1;
    }
    shoot.finger().setMode(ShotFinger::Mode::Bot);
    shoot.run(85, 0);
    shoot.shot("countdown");
    shoot.run(60 * 20, 0);
    shoot.shot("race");
    if (!shoot.runUntil([] { return !inState(EGameState::InGame); }, 60 * 120)) {
        std::fprintf(stderr, "hud_shots: the race did not end\n");
        return 1;
    }
    shoot.run(40, 0);
    shoot.shot(GameState::Instance() != nullptr && GameState::Instance()->postGameSuccess ? "landing"
                                                                                          : "landing-lost");
    if (!shoot.runUntil([&shoot] { return shoot.showing("PostGame"); }, 60 * 10)) {
        std::fprintf(stderr, "hud_shots: the results did not open\n");
        return 1;
    }
    shoot.run(40, 0);
    shoot.shot("won");
    // The upgrade panel's other faces: the coins tab, a purchase, and the last stage.
    if (shoot.press("CoinsUpgrade")) {
        shoot.shot("upgrade-coins");
    }
    if (shoot.press("SpeedUpgrade") && shoot.press("UpgradeWithCoins")) {
        shoot.shot("upgrade-bought");
    }
    if (auto* progression = dynamic_cast<UserProgression*>(GameState::Instance()->userProgression.get())) {
        const int last = progression->upgrades.at(UpgradeType::Speed).stages;
        progression->IncrementUpgrade(UpgradeType::Speed,
                                      last - progression->GetUpgradeStage(UpgradeType::Speed));
        if (shoot.press("CoinsUpgrade") && shoot.press("SpeedUpgrade")) {
            shoot.shot("upgrade-max");
        }
    }
    if (shoot.press("ContinueButton")) {
        shoot.run(30, 0);
        shoot.shot("next");
    }
    return 0;
}

int shootLostRace(int width, int height, const std::string& out, uint64_t seed) {
    Shoot shoot(width, height, out);
    std::string error;
    if (!shoot.open(seed, "", &error)) {
        std::fprintf(stderr, "hud_shots: %s\n", error.c_str());
        return 1;
    }
    shoot.run(30, 0);
    if (!shoot.press("StartButton")) {
        return 1;
    }
    // The bot races; off the finish ramp the finger strokes the glide far to one side, off the pads.
    shoot.finger().setMode(ShotFinger::Mode::Bot);
    if (!shoot.runUntil([&shoot] { return shoot.showing("FlyingCoins"); }, 60 * 120)) {
        std::fprintf(stderr, "hud_shots: the finish glide did not begin\n");
        return 1;
    }
    shoot.finger().setMode(ShotFinger::Mode::DriveOff);
    if (!shoot.runUntil([&shoot] { return shoot.showing("PostGame"); }, 60 * 60)) {
        std::fprintf(stderr, "hud_shots: the lost race's results did not open\n");
        return 1;
    }
    shoot.run(40, 0);
    shoot.shot("lost");
    return 0;
}

int shootNames(int width, int height, const std::string& out, uint64_t seed) {
    Shoot shoot(width, height, out);
    std::string error;
    // Longer than the field takes, in three scripts and with an emoji.
    if (!shoot.open(seed, "Ramón 山田 مريم 🏁 Wolfeschlegelsteinhausenbergerdorff", &error)) {
        std::fprintf(stderr, "hud_shots: %s\n", error.c_str());
        return 1;
    }
    shoot.run(30, 0);
    shoot.shot("pregame-name");
    if (!shoot.press("StartButton")) {
        return 1;
    }
    shoot.finger().setMode(ShotFinger::Mode::Bot);
    shoot.run(300, 0);
    // The panels a race seldom shows, opened by hand one at a time.
    for (const char* panel : {"KillTutorial", "GlideTutorial", "Revive"}) {
        UiRect* rect = shoot.rect(panel);
        if (rect == nullptr) {
            continue;
        }
        rect->active = true;
        shoot.shot(std::string("panel-") + panel);
        rect->active = false;
    }
    if (shoot.runUntil([&shoot] { return shoot.showing("PostGame"); }, 60 * 120)) {
        shoot.run(40, 0);
        shoot.shot("results-name");
    }
    return 0;
}

// Moves the active mission to `fraction` of its goal, as counting would.
void setMissionProgress(float fraction) {
    MissionManager* missions = MissionManager::Instance();
    if (missions == nullptr || missions->m_CurrentMissions.empty()) {
        return;
    }
    MissionData& mission = *missions->m_CurrentMissions.front();
    missions->IncreaseValueByType(mission.type,
                                  mission.ObjectiveAmount() * fraction - mission.CurrentAmount());
}

int shootMissions(int width, int height, const std::string& out, uint64_t seed) {
    ABSwitchValues cohort;
    cohort.DailyMissions = true;
    const ScopedABSwitchOverride missionsOn(cohort);
    Shoot shoot(width, height, out);
    std::string error;
    if (!shoot.open(seed, "", &error)) {
        std::fprintf(stderr, "hud_shots: %s\n", error.c_str());
        return 1;
    }
    shoot.run(30, 0);
    setMissionProgress(0.4f);
    shoot.run(10, 0);
    shoot.shot("missions-pregame");
    if (shoot.press("SettingsButton")) {
        shoot.run(20, 0);
        shoot.shot("missions-settings");
        shoot.press("SettingsButton");
    }
    if (!shoot.press("StartButton")) {
        return 1;
    }
    shoot.finger().setMode(ShotFinger::Mode::Bot);
    shoot.run(60 * 8, 0);
    shoot.shot("missions-race");
    setMissionProgress(1.0f);
    shoot.run(10, 0);
    shoot.shot("missions-race-complete");
    if (!shoot.runUntil([&shoot] { return shoot.showing("PostGame"); }, 60 * 150)) {
        std::fprintf(stderr, "hud_shots: the results did not open\n");
        return 1;
    }
    shoot.run(60, 0);
    shoot.shot("missions-claim");
    if (shoot.press("ClaimButton")) {
        shoot.run(8, 0);
        shoot.shot("missions-claimed");
    }
    return 0;
}

} // namespace
} // namespace kr

int main(int argc, char** argv) {
    std::string out = ".";
    std::vector<std::pair<int, int>> sizes;
    uint64_t seed = 3;
    std::string only; // one group of shots: won, lost, names or missions
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (arg == "--size" && i + 1 < argc) {
            int w = 0;
            int h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 64 || h < 64) {
                std::fprintf(stderr, "hud_shots: --size WxH, as 540x960\n");
                return 2;
            }
            sizes.emplace_back(w, h);
        } else {
            std::fprintf(
                stderr,
                "usage: hud_shots [--out DIR] [--size WxH]... [--seed N] [--only won|lost|names|missions]\n");
            return 2;
        }
    }
    if (sizes.empty()) {
        sizes = {{540, 960}, {1080, 2400}};
    }
    std::filesystem::create_directories(out);
    int status = 0;
    for (const auto& [w, h] : sizes) {
        const auto wanted = [&only](const char* group) { return only.empty() || only == group; };
        status |= wanted("won") ? kr::shootWonRace(w, h, out, seed) : 0;
        status |= wanted("lost") ? kr::shootLostRace(w, h, out, seed) : 0;
        status |= wanted("names") ? kr::shootNames(w, h, out, seed) : 0;
        status |= wanted("missions") ? kr::shootMissions(w, h, out, seed) : 0;
    }
    return status;
}
