/*
 * Shared scaffolding for the track tests: it builds straight levels and utility records in code,
 * then runs them in a real engine. Each test gets a new launch and engine from SetUp; buildRace
 * then registers and loads a race scene around the given levels, and runFrames advances it in
 * fixed steps. Templates hold functions that run later, when objects are instantiated, so whatever
 * those functions capture must still be valid then. The population() and levels() accessors are
 * meant for use after buildRace has created the controllers.
 */
#pragma once

#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "landing/LandingLane.h"
#include "platform/core/DataFolder.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/PathMarker.h"
#include "platform/spline/SplinePath.h"
#include "platform/spline/TrackMesh.h"
#include "track/RacingUtility.h"
#include "track/RacingUtilityController.h"
#include "track/SplineHelper.h"

#include "support/FreshLaunch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kr::test {

constexpr double kFrame = 1.0 / 60.0;

// Points of a straight, flat track along +z from the origin.
inline std::vector<SplinePoint> straightPoints(float length, float width = 14.0f, int count = 5) {
    std::vector<SplinePoint> points;
    for (int i = 0; i < count; ++i) {
        // Spreads the points evenly with both ends included: 1000 units and 5 points give z = 0,
        // 250, 500, 750, 1000. The count must be at least 2, because count - 1 is the divisor.
        const float z = length * static_cast<float>(i) / static_cast<float>(count - 1);
        points.push_back(SplinePoint{Vec3(0.0f, 0.0f, z), width, Vec3::up()});
    }
    return points;
}

// A level whose main track is a straight of `length` with a generated surface.
inline Template straightLevel(float length,
                              std::function<void(SceneObject& root, SplinePath& main)> extra = {}) {
    // Captures by value because the function runs after straightLevel has returned.
    return Template{"StraightLevel", [length, extra](SceneObject& root) {
                        Level& level = root.addComponent<Level>();
                        SceneObject& main = root.scene().createObject("MainTrack", &root.node());
                        SplinePath& path = main.addComponent<SplinePath>();
                        path.setPoints(straightPoints(length));
                        main.addComponent<TrackMesh>();
                        level.trackSpline = Ref<SplinePath>(&path);
                        if (extra) {
                            // Runs last, so the extra code sees a main track that already has its
                            // points and is linked to the level.
                            extra(root, path);
                        }
                    }};
}

// Collects warnings and errors while it lives.
struct LogCapture {
    // Holds every message that is not Info, so errors land here beside the warnings.
    std::vector<std::string> warnings;
    Log::Sink previous;
    LogCapture() {
        // The sink captures this object's address, so a LogCapture must stay where it was created.
        // Messages are not passed on to the previous sink, which the destructor puts back; nested
        // captures must therefore end in reverse order.
        previous = Log::setSink([this](LogLevel level, std::string_view message) {
            if (level != LogLevel::Info) {
                warnings.emplace_back(message);
            }
        });
    }
    ~LogCapture() { Log::setSink(previous); }
    int count(std::string_view part) const {
        int n = 0;
        for (const std::string& w : warnings) {
            // Counts messages that contain the text, not occurrences: a message holding it twice
            // adds 1.
            n += w.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }
};

// A fresh process for each test: its own data folder, an empty store and a fixed seed.
class TrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The launch has to exist before the engine is created, and TearDown releases the two in
        // the opposite order.
        launch_.emplace("kartrace-track-");
        engine_ = std::make_unique<Engine>();
    }
    void TearDown() override {
        engine_.reset();
        launch_.reset();
    }

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->scene(); }
    KeyValueStore& store() { return KeyValueStore::instance(); }
    void runFrames(int count) {
        for (int i = 0; i < count; ++i) {
            // Time advances by a fixed 1/60 s per frame, so 60 frames are one simulated second
            // however long the test takes.
            engine_->runFrame(kFrame);
        }
    }

    // A race scene with one level set of the given levels and a population manager; `configure`
    // authors the population before any hook runs.
    void buildRace(std::vector<PlayableLevel> levels,
                   const std::function<void(RacingUtilityController&)>& configure) {
        auto manager = std::make_shared<LevelManager>();
        manager->DefaultLevelSet.levels = std::move(levels);
        // Keeps the manager reachable from the test; the scene function holds its own shared
        // reference.
        manager_ = manager;
        // configure is copied into the function, since the caller may have passed a temporary.
        engine_->scenes().add("Race", [this, manager, configure](Scene& scene) {
            SceneObject& levelObject = scene.createObject("LevelController");
            levelObject.addComponent<LevelController>().levelManager = manager;
            SceneObject& population = scene.createObject("RacingUtilityController");
            RacingUtilityController& controller = population.addComponent<RacingUtilityController>();
            SceneObject& finish = scene.createObject("Finish");
            PathMarker& marker = finish.addComponent<PathMarker>();
            marker.percent = 1.0;
            SceneObject& visuals = scene.createObject("FinishVisuals", &finish.node());
            SceneObject& lane = scene.createObject("LandingLaneParent", &finish.node());
            SceneObject& target = scene.createObject("LandingTarget", &lane.node());
            // Local to the lane, which is itself a child of the finish, so the target moves along
            // with the finish marker.
            target.node().setLocalPosition(Vec3(0.0f, -10.0f, 40.0f));
            controller.finish = Ref<PathMarker>(&marker);
            controller.finishVisualsParent = Ref<SceneObject>(&visuals);
            controller.landingLaneParent = Ref<SceneObject>(&lane);
            controller.landingTarget = Ref<SceneObject>(&target);
            // An empty function is allowed and skipped. Running after the references are set lets
            // a test replace any of them.
            if (configure) {
                configure(controller);
            }
        });
        engine_->loadSceneNow("Race");
    }

    RacingUtilityController& population() { return *RacingUtilityController::Instance(); }
    LevelController& levels() { return *LevelController::Instance(); }

    std::shared_ptr<LevelManager> manager_;

private:
    std::optional<FreshLaunch> launch_; // outlives the engine
    std::unique_ptr<Engine> engine_;
};

// A utility template: a root with a RacingUtility and whatever `extra` adds.
inline Template utilityTemplate(std::string name, std::function<void(SceneObject&)> extra = {}) {
    return Template{name, [extra](SceneObject& root) {
                        // Added before the extra code runs, so that code can look up the
                        // RacingUtility on the root.
                        root.addComponent<RacingUtility>();
                        if (extra) {
                            extra(root);
                        }
                    }};
}

inline std::shared_ptr<ObjectGroupScriptable> groupOf(std::vector<Template> templates) {
    auto group = std::make_shared<ObjectGroupScriptable>();
    group->templates = std::move(templates);
    return group;
}

// Makes a complete record from a kind and its distribution; by default it has unlock level 0 and
// no custom instantiation.
inline ObjectData kindRecord(ObjectEnum kind, float distribution, int unlockLevel = 0, bool custom = false) {
    ObjectData data;
    data.name = std::string(UtilityObject::name(kind));
    data.objectLinked = kind;
    // Two templates that differ only in the A or B suffix, so a test can tell by name which one
    // was used.
    data.objectGroup = groupOf({utilityTemplate(data.name + "A"), utilityTemplate(data.name + "B")});
    data.utilityDistribution = distribution;
    data.UnlockLevel = unlockLevel;
    data.customInstantiate = custom;
    return data;
}

} // namespace kr::test
