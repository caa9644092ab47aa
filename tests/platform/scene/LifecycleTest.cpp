/*
 * Checks when components receive their lifecycle hooks as objects are instantiated, activated,
 * disabled, destroyed, replaced by a scene load or stopped by quitting. Recorders write the hooks
 * to a log, and the tests compare the whole list or the positions of two entries. Activation
 * changes reach components at once, while destruction and scene loads wait for the end of the
 * frame, so those tests run a frame before they look at the result. Many tests clear the log after
 * the setup, so that what remains comes from the action under test.
 */
#include "EventLog.h"

#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kr;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Copies value when onCreate runs, so a test can tell whether the value was set before the hook.
// The -1 means the hook has not run.
struct Marker : Component {
    int value = 0;
    int createdWithValue = -1;
    void onCreate() override { createdWithValue = value; }
};

} // namespace

TEST(Lifecycle, InstantiateRunsCreateAndEnabledBeforeReturningWithAuthoredValues) {
    EventLog log; // outlives the engine, whose teardown still runs hooks
    Engine engine;
    // The builder adds components to the new root while hooks are held back. They then run object
    // by object, create followed by enabled, with the root before its child.
    const Template kart{"kart", [&log](SceneObject& root) {
                            root.addComponent<Marker>().value = 7;
                            root.addComponent<Recorder>(log, "body");
                            // Passing the root's node as parent makes the wheel part of the copy.
                            SceneObject& wheel = root.scene().createObject("wheel", &root.node());
                            wheel.addComponent<Recorder>(log, "wheel");
                        }};
    SceneObject& copy = engine.scene().instantiate(kart);
    // The builder set the value before any hook ran.
    EXPECT_EQ(copy.getComponent<Marker>()->createdWithValue, 7);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"body.create", "body.enabled", "wheel.create", "wheel.enabled"}));
    EXPECT_NE(copy.getComponentInChildren<Recorder>(), nullptr);
}

TEST(Lifecycle, AnInactiveCopyRunsItsHooksOnlyWhenActivated) {
    EventLog log; // outlives the engine, whose teardown still runs hooks
    Engine engine;
    const Template level{"level", [&log](SceneObject& root) { root.addComponent<Recorder>(log, "level"); }};
    // An inactive copy holds back onCreate as well as onEnabled, and both run inside the first
    // setActive(true).
    SceneObject& copy = engine.scene().instantiate(level, nullptr, InstantiateOptions::inactive());
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(engine.scene().findObjectOfType<Recorder>(), nullptr) << "inactive objects are not found";

    copy.setActive(true);
    EXPECT_EQ(log.events, (std::vector<std::string>{"level.create", "level.enabled"}));
    // The second round of switching adds a disabled and an enabled entry but no second create.
    copy.setActive(false);
    copy.setActive(true);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"level.create", "level.enabled", "level.disabled", "level.enabled"}))
        << "onCreate runs once";
}

TEST(Lifecycle, DeactivatingAParentStopsTheChildsHooks) {
    EventLog log; // outlives the engine, whose teardown still runs hooks
    Engine engine;
    SceneObject& parent = engine.scene().createObject("parent");
    SceneObject& child = engine.scene().createObject("child", &parent.node());
    child.addComponent<Recorder>(log, "child");
    // Lets the child begin and update once, so the silence later on is due to the parent and not
    // to a component that never started.
    engine.runFrame(kFrame);
    parent.setActive(false);
    // Drops the child's own "disabled" entry, which deactivating the parent has caused.
    log.events.clear();
    engine.runFrame(kFrame);
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is untouched. Its state in the hierarchy combines that flag with its
    // ancestors', so it can come back when the parent does.
    EXPECT_TRUE(child.activeSelf());
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    struct SelfDestruct : Component {
        // Set straight after addComponent returns. The two hooks that use it run later, during the
        // frame.
        EventLog* log = nullptr;
        void onFrame() override {
            // Marks the object and stops its subtree, but does not free it, so the calls on
            // object() in the next line still work.
            object().destroy();
            log->add(object().pendingDestroy() ? "marked" : "not marked");
        }
        void onDestroyed() override { log->add("destroyed"); }
    };
    EventLog log; // outlives the engine, whose teardown still runs hooks
    Engine engine;
    SceneObject& o = engine.scene().createObject("o");
    o.addComponent<SelfDestruct>().log = &log;
    SceneObject& child = engine.scene().createObject("child", &o.node());
    child.addComponent<Recorder>(log, "child");
    // These references turn false once their targets are destroyed, so they can be tested after
    // the frame, when a plain reference to o could no longer be used.
    const Ref<SceneObject> ref(&o);
    const Ref<Recorder> childRef(child.getComponent<Recorder>());

    engine.runFrame(kFrame);
    EXPECT_LT(log.indexOf("child.disabled"), log.indexOf("marked")) << "the subtree stops inside destroy()";
    EXPECT_LT(log.indexOf("marked"), log.indexOf("destroyed"));
    EXPECT_TRUE(log.contains("child.destroyed"));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    // Zero because the child goes together with its parent.
    EXPECT_EQ(engine.scene().objectCount(), 0u);
}

TEST(Lifecycle, SceneLoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsSurvivors) {
    EventLog log; // outlives the engine, whose teardown still runs hooks
    Engine engine;
    engine.scenes().add("entry", [&log](Scene& scene) {
        SceneObject& keeper = scene.createObject("keeper");
        // Marks the object to be carried over into the next scene instead of being destroyed with
        // this one.
        keeper.setSurvivesLoads();
        keeper.addComponent<Recorder>(log, "keeper");
        scene.createObject("old").addComponent<Recorder>(log, "old");
    });
    engine.scenes().add(
        "race", [&log](Scene& scene) { scene.createObject("new").addComponent<Recorder>(log, "new"); });
    engine.loadSceneNow("entry");
    engine.runFrame(kFrame);

    struct Loader : Component {
        // Asks for the load in the middle of a frame. The old scene still gets its onAfterFrame
        // calls, then it is destroyed, and after that the new scene is built.
        void onFrame() override { engine().loadScene("race"); }
    };
    engine.scene().findObject("old")->addComponent<Loader>();
    log.events.clear();
    engine.runFrame(kFrame);

    EXPECT_EQ(engine.scene().name(), "race");
    EXPECT_LT(log.indexOf("old.after"), log.indexOf("old.destroyed")) << "the old scene finishes its frame";
    EXPECT_LT(log.indexOf("old.destroyed"), log.indexOf("new.create"));
    EXPECT_FALSE(log.contains("keeper.destroyed"));
    ASSERT_NE(engine.scene().findObject("keeper"), nullptr);
    // The survivor must report the new scene as its own, not the one that was replaced.
    EXPECT_EQ(&engine.scene().findObject("keeper")->scene(), &engine.scene());

    // The load came at the end of the last frame, so the new object has been created but has not
    // begun. Its onBegin belongs to this frame, in which the survivor goes on updating too.
    log.events.clear();
    engine.runFrame(kFrame);
    EXPECT_TRUE(log.contains("keeper.frame"));
    EXPECT_TRUE(log.contains("new.begin"));
}

TEST(Lifecycle, UnknownSceneIsIgnored) {
    Engine engine;
    engine.scene().createObject("still here");
    // No scene is registered under this name, so the current scene and its objects stay as they
    // are.
    engine.loadScene("nowhere");
    engine.runFrame(kFrame);
    EXPECT_NE(engine.scene().findObject("still here"), nullptr);
}

TEST(Lifecycle, QuitCallsOnQuitOnLiveComponentsAndStopsTheLoop) {
    EventLog log; // outlives the engine, whose teardown still runs hooks
    Engine engine;
    engine.scene().createObject("a").addComponent<Recorder>(log, "a");
    SceneObject& off = engine.scene().createObject("off");
    off.addComponent<Recorder>(log, "off");
    // Deactivated before quitting, to show that onQuit goes to active components and passes over
    // inactive ones.
    off.setActive(false);
    engine.quit();
    engine.runFrame(kFrame);
    EXPECT_TRUE(log.contains("a.quit"));
    EXPECT_FALSE(log.contains("off.quit"));
    EXPECT_TRUE(engine.hasQuit());
    log.events.clear();
    // Once the engine has quit, a further runFrame call runs no hooks.
    engine.runFrame(kFrame);
    EXPECT_TRUE(log.events.empty());
}

TEST(Lifecycle, ComponentSearchesFollowTheHierarchy) {
    Engine engine;
    SceneObject& root = engine.scene().createObject("root");
    SceneObject& mid = engine.scene().createObject("mid", &root.node());
    SceneObject& leaf = engine.scene().createObject("leaf", &mid.node());
    Marker& onRoot = root.addComponent<Marker>();
    Marker& onLeaf = leaf.addComponent<Marker>();
    // The search upward begins at the object itself, so leaf finds its own component, while mid
    // has none and goes on to root.
    EXPECT_EQ(leaf.getComponentInParent<Marker>(), &onLeaf);
    EXPECT_EQ(mid.getComponentInParent<Marker>(), &onRoot);
    EXPECT_EQ(mid.getComponentInChildren<Marker>(), &onLeaf);
    leaf.setActive(false);
    // Searches downward skip inactive objects unless true is passed, so mid finds nothing until
    // the next line asks for inactive ones too.
    EXPECT_EQ(mid.getComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(mid.getComponentInChildren<Marker>(true), &onLeaf);
    EXPECT_EQ(root.getComponentsInChildren<Marker>(true).size(), 2u);
    // The scene-wide search skips the inactive leaf, which leaves the one on root.
    EXPECT_EQ(engine.scene().findObjectsOfType<Marker>().size(), 1u);
    // The refilling form drops what an earlier search left in the vector.
    std::vector<Marker*> found{&onLeaf, &onLeaf};
    engine.scene().findObjectsOfType(found);
    EXPECT_EQ(found, std::vector<Marker*>{&onRoot});
}

TEST(Lifecycle, DisabledComponentGetsNoHooks) {
    EventLog log; // outlives the engine, whose teardown still runs hooks
    Engine engine;
    Recorder& r = engine.scene().createObject("o").addComponent<Recorder>(log, "r");
    // Disabled before its first frame, so onBegin has not run yet. It stays due and comes in the
    // first frame after the component is enabled again.
    r.setEnabled(false);
    log.events.clear();
    engine.runFrame(kFrame);
    EXPECT_TRUE(log.events.empty());
    r.setEnabled(true);
    engine.runFrame(kFrame);
    // The first entry comes from setEnabled itself, before the frame starts.
    EXPECT_EQ(log.events.front(), "r.enabled");
    EXPECT_TRUE(log.contains("r.begin"));
}
