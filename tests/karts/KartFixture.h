/*
 * Gives kart tests a fresh launch state, an engine stepped by hand, and small levels and tuning
 * with easily checked numbers. A test takes one of two routes: loneKart puts a single kart on a
 * flat box, while buildRace enters a full race scene that startRace then sets going. simpleKarts
 * and scenarioLevel supply the content for these. roster(), player(), mainTrack() and population()
 * look up the race's own objects, so they need buildRace first. References taken from the scene
 * die with the engine at restart() or TearDown().
 */
#pragma once

#include "carts/Cart.h"
#include "carts/IInput.h"
#include "carts/PlayerCartController.h"
#include "content/karts/KartContent.h"
#include "content/karts/KartTemplates.h"
#include "content/karts/RaceManagers.h"
#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "opponents/OpponentCartController.h"
#include "platform/core/DataFolder.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/PathMarker.h"
#include "platform/spline/SplinePath.h"
#include "platform/spline/TrackMesh.h"
#include "platform/tween/TweenManager.h"
#include "race/CartManager.h"
#include "track/RacingUtilityController.h"
#include "track/SplineHelper.h"
#include "track/TrackJunction.h"

#include "support/FreshLaunch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kr::test {

// The default frame time. startRace also counts on 60 frames to the second.
constexpr double kFrame = 1.0 / 60.0;

// Kart tuning with round numbers, so the arithmetic of a case can be read off: constant profiles,
// a 10 units/s boost for 0.5 s, a 20 units/s kart.
inline KartContent simpleKarts() {
    KartContent content;
    content.cart.boost = Curve::constant(1.0f);
    content.cart.feverBoost = Curve::constant(1.0f);
    content.cart.boostStrength = 10.0f;
    content.cart.boostDuration = 0.5f;
    content.cart.cartFlip = Curve::constant(1.0f);
    content.cart.stunVelocity = Curve::constant(0.5f);
    content.cart.rocketImpactDuration = 1.0f;
    content.cart.gliderToggleScale = Curve::constant(1.0f);
    content.cart.gliderToggleDuration = 0.2f;
    content.cart.gliderOpenDelay = 0.1f;
    content.player.acceleration = 20.0f;
    content.player.steeringStrength = 6.0f;
    content.player.steeringPositionClamp = 5.0f;
    content.player.steeringSwitchStrength = 0.1f;
    // No opponents unless a case raises this, so the player races alone.
    content.roster.opponentCount = 0;
    content.roster.defaultGravity = -20.0f;
    content.difficulties.push_back(std::make_shared<const AIDifficulty>());
    return content;
}

// Control points of a track along +z: straight, or bending to the right by `bendDegrees` over its
// second half, with gentle hills when `hills` is set.
inline std::vector<SplinePoint> trackPoints(float length, float bendDegrees = 0.0f, bool hills = false,
                                            float width = 14.0f) {
    std::vector<SplinePoint> points;
    constexpr int kCount = 12;
    Vec3 at;
    Vec3 heading = Vec3::forward();
    // Twelve points make eleven gaps: a 600 unit track has a point about every 54.5 units,
    // measured on the ground plane.
    const float step = length / static_cast<float>(kCount - 1);
    for (int i = 0; i < kCount; ++i) {
        // The height goes only into the stored point, never into `at`, so hills swing within 4
        // units of zero and don't add up along the track.
        const float y = hills ? 4.0f * std::sin(static_cast<float>(i) * 0.9f) : 0.0f;
        points.push_back(SplinePoint{Vec3(at.x, y, at.z), width, Vec3::up()});
        // The heading turns after the point has been placed, so the first seven points lie on a
        // straight line. For 70 degrees each turn is 70 / 6, about 11.7 degrees.
        if (i >= kCount / 2) {
            heading =
                Quat::angleAxis(bendDegrees / static_cast<float>(kCount / 2), Vec3::up()).rotate(heading);
        }
        at = at + heading * step;
    }
    return points;
}

// A scenario level: a main track with a generated surface over off-track ground, and optionally a
// branch on the left between two percents of the main track, with an open junction at its mouth.
struct ScenarioLevel {
    float length = 600.0f;
    float bendDegrees = 0.0f;
    bool hills = false;
    bool branch = false;
    // Both ends are fractions of the main track from 0 to 1: 0.3 is 30 percent of the way along.
    double branchFrom = 0.3;
    double branchTo = 0.5;
    bool openJunction = true;
};

// The recipe captures `def` by copy, so it can still be run once the caller's ScenarioLevel is
// gone.
inline Template scenarioLevel(const ScenarioLevel& def) {
    return Template{"ScenarioLevel", [def](SceneObject& root) {
                        Scene& scene = root.scene();
                        Level& level = root.addComponent<Level>();
                        SceneObject& main = scene.createObject("MainTrack", &root.node());
                        SplinePath& path = main.addComponent<SplinePath>();
                        // The points have to be in place before the branch and the junction sample
                        // this curve below.
                        path.setPoints(trackPoints(def.length, def.bendDegrees, def.hills));
                        main.addComponent<TrackMesh>();
                        level.trackSpline = Ref<SplinePath>(&path);

                        SceneObject& ground = scene.createObject("OffTrack", &root.node());
                        ground.setTag("OutOfBounds");
                        ground.setLayer(PhysicsLayers::OffTrack);
                        // The box is 2 thick, so its top is at -11, well under the lowest hill at
                        // about -4. Being three lengths long and centred on the middle of the
                        // track, it reaches one length past either end.
                        ground.node().setLocalPosition({0.0f, -12.0f, def.length * 0.5f});
                        ground.addComponent<BoxCollider>(Vec3(2000.0f, 2.0f, def.length * 3.0f));

                        if (!def.branch) {
                            return;
                        }
                        const SplineCurve& curve = path.curve();
                        SceneObject& lane = scene.createObject("Branch", &root.node());
                        SplinePath& branchPath = lane.addComponent<SplinePath>();
                        std::vector<SplinePoint> points;
                        constexpr int kPoints = 6;
                        for (int i = 0; i < kPoints; ++i) {
                            // Six points split the span into five equal steps: from 0.3 to 0.5
                            // they sit at 0.30, 0.34, 0.38 and so on.
                            const double p =
                                def.branchFrom + (def.branchTo - def.branchFrom) * i / (kPoints - 1);
                            const PathSample s = curve.evaluate(p);
                            // The first and last points lie on the main track's centre line, so
                            // the branch leaves and rejoins there. The four between are 18 units
                            // to the left. With half widths of 7 and 6, that leaves a gap of 5
                            // units between the two surfaces.
                            const float spread = i == 0 || i == kPoints - 1 ? 0.0f : -18.0f;
                            points.push_back(SplinePoint{s.position + s.right * spread, 12.0f, Vec3::up()});
                        }
                        branchPath.setPoints(points);
                        lane.addComponent<TrackMesh>();
                        lane.addComponent<SplineHelper>().parentSpline = Ref<SplinePath>(&path);

                        SceneObject& mouth = scene.createObject("Junction", &root.node());
                        const PathSample at = curve.evaluate(def.branchFrom);
                        // Taking the track's rotation as well lines the box up with the driving
                        // direction, even on a bend.
                        mouth.node().setPositionAndRotation(at.position, at.rotation);
                        // Raised by half its height, the box covers 0 to 6 units above the track.
                        // At 20 wide it reaches 3 units past both edges of the 14 unit track.
                        mouth.addComponent<BoxCollider>(Vec3(20.0f, 6.0f, 16.0f), Vec3(0.0f, 3.0f, 0.0f))
                            .setTrigger(true);
                        TrackJunction& junction = mouth.addComponent<TrackJunction>();
                        junction.junctionTargetTrack = Ref<SplinePath>(&branchPath);
                        junction.openJunction = def.openJunction;
                        // Must agree with the negative spread above, which puts the branch on the
                        // left.
                        junction.leftTurn = true;
                    }};
}

// A fresh process per case: its own data folder and store, process-wide state as at launch, a fixed
// seed, and an engine with input and tweens.
class KartTest : public ::testing::Test {
protected:
    // The launch state comes first, since the engine is created and used inside it. The two `of`
    // calls are made for their effect on the engine; their results aren't needed.
    void SetUp() override {
        launch_.emplace("kartrace-karts-");
        engine_ = std::make_unique<Engine>();
        Input::of(*engine_);
        TweenManager::of(*engine_);
    }
    // Reverse order of SetUp: the engine goes while its launch state still exists. Calling this
    // twice does no harm, as resetting an empty holder does nothing.
    void TearDown() override {
        engine_.reset();
        launch_.reset();
    }

    // A fresh process within one case, for tables whose rows each need their own race.
    void restart() {
        // TearDown and SetUp are virtual, so a derived fixture's own SetUp runs again too,
        // including any race it builds.
        TearDown();
        // The old ground died with its scene. Without this, loneKart would take the stale pointer
        // as proof of a ground and put the kart over nothing.
        ground_ = nullptr;
        SetUp();
    }

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->scene(); }
    InputState& input() { return Input::of(*engine_).mutableState(); }
    void runFrames(int count, double realSeconds = kFrame) {
        for (int i = 0; i < count; ++i) {
            engine_->runFrame(realSeconds);
        }
    }

    // The screen pixel whose pointer reads `worldX` in IInput::positionWorld.
    float pixelForWorldX(float worldX) {
        // Measures the scale with a probe 100 pixels right of the centre and then extends it in a
        // straight line, so it holds for projections that are linear in x. At the default camera's
        // 0.0012 units per pixel, one world unit is about 831 pixels, which may be far outside the
        // screen.
        const InputState& state = input();
        const Vec2 centre{static_cast<float>(state.screenWidth) * 0.5f,
                          static_cast<float>(state.screenHeight) * 0.5f};
        const float unitsPerPixel = IInput::worldOffsetOf(state, centre + Vec2{100.0f, 0.0f}).x / 100.0f;
        return centre.x + worldX / unitsPerPixel;
    }
    void pointer(float worldX, bool held) {
        InputState& state = input();
        // Both edges compare with the previous `held`, so they must be worked out before it is
        // overwritten. A second call with the same value before a frame has run wipes the edge.
        state.pointer.pressed = held && !state.pointer.held;
        state.pointer.released = !held && state.pointer.held;
        state.pointer.held = held;
        state.pointer.position = {pixelForWorldX(worldX), static_cast<float>(state.screenHeight) * 0.5f};
    }

    // A kart from the content's template standing on a flat box, outside any race.
    template <typename Controller> Cart& loneKart(const KartContent& content = simpleKarts()) {
        // Made on first use and shared by later karts in the same engine. Its top is at height 0,
        // just under the kart's start at 0.6.
        if (!ground_) {
            SceneObject& ground = scene().createObject("Ground");
            ground.setLayer(PhysicsLayers::Track);
            ground.node().setPosition({0.0f, -1.0f, 0.0f});
            ground.addComponent<BoxCollider>(Vec3(200.0f, 2.0f, 400.0f));
            ground_ = &ground;
        }
        // Any controller type other than PlayerCartController gets the opponent recipe.
        const Template recipe = std::is_same_v<Controller, PlayerCartController>
                                    ? makePlayerKartTemplate(content)
                                    : makeOpponentKartTemplate(content);
        InstantiateOptions at;
        at.position = Vec3(0.0f, 0.6f, 0.0f);
        SceneObject& kart = scene().instantiate(recipe, nullptr, at);
        return *kart.getComponent<Cart>();
    }

    // A race scene reached through an entry scene with the experiment manager: GameState, the level on
    // `level`, population with no utilities, the roster with `content`. The scene is loaded and in PreGame
    // when this returns.
    void buildRace(const ScenarioLevel& level, KartContent content,
                   std::function<void(CartManager&)> configure = {},
                   std::function<void(RacingUtilityController&)> configurePopulation = {}) {
        // The level manager and the content are held by shared pointers that the Race builder
        // copies, so they live as long as the registered scene does.
        auto manager = std::make_shared<LevelManager>();
        PlayableLevel playable;
        playable.level = scenarioLevel(level);
        manager->DefaultLevelSet.levels.push_back(playable);
        auto kartContent = std::make_shared<KartContent>(std::move(content));
        engine_->scenes().add("Preload", [](Scene& s) {
            s.createObject("ABTestManager").addComponent<ABTestManager>().mainSceneName = "Race";
        });
        engine_->scenes().add("Race", [manager, kartContent, configure, configurePopulation](Scene& s) {
            s.createObject("GameState").addComponent<GameState>();
            s.createObject("LevelController").addComponent<LevelController>().levelManager = manager;
            RacingUtilityController& population =
                s.createObject("RacingUtilityController").addComponent<RacingUtilityController>();
            SceneObject& finish = s.createObject("Finish");
            PathMarker& marker = finish.addComponent<PathMarker>();
            // The finish sits at the very end of the track, since 1.0 is the full length.
            marker.percent = 1.0;
            SceneObject& visuals = s.createObject("FinishVisuals", &finish.node());
            SceneObject& lane = s.createObject("LandingLaneParent", &finish.node());
            SceneObject& target = s.createObject("LandingTarget", &lane.node());
            target.node().setLocalPosition(Vec3(0.0f, -15.0f, 60.0f));
            population.finish = Ref<PathMarker>(&marker);
            population.finishVisualsParent = Ref<SceneObject>(&visuals);
            population.landingLaneParent = Ref<SceneObject>(&lane);
            population.landingTarget = Ref<SceneObject>(&target);
            // Runs once the finish references are set, so a case can replace them, and before the
            // managers are built.
            if (configurePopulation) {
                configurePopulation(population);
            }
            buildRaceManagers(s, *kartContent);
            // Has to follow buildRaceManagers, which creates the CartManager looked up here.
            if (configure) {
                configure(*s.findObjectOfType<CartManager>());
            }
        });
        engine_->loadSceneNow("Preload");
        runFrames(2); // the entry scene sends the process on; the race then begins in PreGame
    }

    // Starts the race and runs until the karts are released.
    void startRace() {
        GameState::Instance()->StartGame();
        // The delay in seconds becomes whole frames, with two to spare for the fraction dropped by
        // the cast: 1.5 s gives 92 frames.
        runFrames(static_cast<int>(GameState::Instance()->preGameDelay * 60) + 2);
    }

    CartManager& roster() { return *CartManager::Instance(); }
    PlayerCartController& player() { return *roster().playerCart; }
    SplinePath& mainTrack() { return *CartController::mainTrack(); }
    RacingUtilityController& population() { return *RacingUtilityController::Instance(); }

private:
    // Declared before the engine, so that even without TearDown the members are destroyed engine
    // first.
    std::optional<FreshLaunch> launch_; // outlives the engine
    std::unique_ptr<Engine> engine_;
    // Not owned: the scene owns the ground, and this only records that it has been made.
    SceneObject* ground_ = nullptr;
};

} // namespace kr::test
