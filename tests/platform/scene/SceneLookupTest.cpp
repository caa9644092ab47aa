/*
 * Checks that a cached component search repeats itself only when its answer may have changed.
 * Searcher wraps the lookup and counts how often the real search runs. The tests follow a miss
 * until something makes the component findable, a miss taken while a second engine was current,
 * and a hit whose object is destroyed. In each of them the same Searcher must live through the
 * change, since the remembered answer is what is being tested.
 */
#include "platform/scene/SceneLookup.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace kr;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Wanted : Component {};

struct Searcher {
    SceneLookup<Wanted> lookup;
    int searches = 0;

    Wanted* find() {
        // The lambda is the slow path: the lookup calls it when it has no usable answer, so
        // searches counts real scans and not calls to find().
        return lookup.find([this] {
            ++searches;
            Engine* engine = Engine::current();
            // Without a current engine the result is an empty reference, which counts as a miss.
            return Ref<Wanted>(engine != nullptr ? engine->scene().findObjectOfType<Wanted>() : nullptr);
        });
    }
};

// Sets a scene up without a findable component and returns what makes it findable.
struct Arrival {
    std::string name;
    // Called in two stages: prepare builds the scene while the component can't be found, and the
    // function it returns makes the change later. That function refers to an object in the scene,
    // so the engine must still be alive when it is called.
    std::function<std::function<void()>(Scene&)> prepare;
};

} // namespace

TEST(SceneLookup, AMissHoldsUntilTheComponentBecomesFindable) {
    const Arrival arrivals[] = {
        {"added to a live object",
         [](Scene& s) {
             SceneObject& holder = s.createObject("holder");
             return std::function<void()>([&holder] { holder.addComponent<Wanted>(); });
         }},
        {"its object activated",
         [](Scene& s) {
             SceneObject& holder = s.createObject("holder");
             holder.addComponent<Wanted>();
             holder.setActive(false);
             return std::function<void()>([&holder] { holder.setActive(true); });
         }},
        {"moved out from under an inactive parent",
         [](Scene& s) {
             SceneObject& hidden = s.createObject("hidden");
             hidden.setActive(false);
             SceneObject& holder = s.createObject("holder", &hidden.node());
             holder.addComponent<Wanted>();
             // Without a parent the holder no longer inherits the inactive state. Its own active
             // flag never changed, so the lookup has to notice a move in the hierarchy as well.
             return std::function<void()>([&holder] { holder.node().setParent(nullptr); });
         }},
    };
    for (const Arrival& arrival : arrivals) {
        SCOPED_TRACE(arrival.name);
        Engine engine;
        const std::function<void()> arrive = arrival.prepare(engine.scene());
        Searcher searcher;
        ASSERT_EQ(searcher.find(), nullptr);
        // Running a frame in between shows that time passing is not in itself a reason to search
        // again.
        engine.runFrame(kFrame);
        EXPECT_EQ(searcher.find(), nullptr);
        EXPECT_EQ(searcher.searches, 1) << "nothing changed, yet the scene was searched again";

        arrive();
        EXPECT_NE(searcher.find(), nullptr);
    }
}

TEST(SceneLookup, AMissWhileAnotherEngineRanIsSearchedAgainWhenItGoes) {
    Engine outer;
    Wanted& wanted = outer.scene().createObject("holder").addComponent<Wanted>();
    Searcher searcher;
    {
        // The inner engine is the current one while it lives, and its scene is empty, so the
        // search misses although outer holds a match. When it goes, outer is current again and the
        // remembered miss must not be reused.
        Engine inner;
        EXPECT_EQ(searcher.find(), nullptr);
    }
    EXPECT_EQ(searcher.find(), &wanted);
}

TEST(SceneLookup, AHitThatGoesIsReplacedByTheNextOne) {
    Engine engine;
    SceneObject& first = engine.scene().createObject("first");
    first.addComponent<Wanted>();
    Searcher searcher;
    ASSERT_EQ(searcher.find(), first.getComponent<Wanted>());
    first.destroy();
    // Destruction takes effect at the end of the frame, so the old hit is gone only after this
    // call.
    engine.runFrame(kFrame);
    EXPECT_EQ(searcher.find(), nullptr);
    SceneObject& second = engine.scene().createObject("second");
    second.addComponent<Wanted>();
    EXPECT_EQ(searcher.find(), second.getComponent<Wanted>());
}
