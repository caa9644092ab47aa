/*
 * Checks how a race picks its level and what it builds from the choice. The stored stage counter
 * gives an index, the experiment switches give the level set, and the chosen template is turned
 * into one live copy whose track is published before the copy's own hooks run. Tests recognise the
 * choice by the name of the track object, so each level is built in code under its own name.
 * Finish, lane and landing pads follow at the first frame, which is why tests may still change the
 * manager or the pad data between buildRace and runFrames.
 */
#include "TrackFixture.h"

#include "core/ScopedABSwitchOverride.h"

#include "landing/LandingPad.h"
#include "landing/LandingPadData.h"

using namespace kr;
using namespace kr::test;

namespace {

// Records, in its own onCreate, whether the level's track had been published already.
struct TrackProbe : Component {
    bool sawTrack = false;
    void onCreate() override {
        // Either missing, the controller or its track, is recorded as false, so a wrong order
        // shows up as a failed expectation instead of a crash inside the hook.
        const LevelController* levels = LevelController::Instance();
        sawTrack = levels != nullptr && levels->TrackSpline() != nullptr;
    }
};

// Makes a level whose track object is called name + "Track", so a test can tell from the published
// track which template was used. The optional counter goes up each time the level recipe runs; it
// is kept as a plain pointer, so it must outlive the races built from this level.
PlayableLevel namedLevel(const std::string& name, int* builds = nullptr) {
    PlayableLevel level;
    // Name and pointer are captured by value because the recipe runs later, when this function has
    // returned.
    level.level = Template{name, [name, builds](SceneObject& root) {
                               if (builds != nullptr) {
                                   ++*builds;
                               }
                               Level& component = root.addComponent<Level>();
                               SceneObject& main = root.scene().createObject(name + "Track", &root.node());
                               SplinePath& path = main.addComponent<SplinePath>();
                               path.setPoints(straightPoints(200.0f));
                               component.trackSpline = Ref<SplinePath>(&path);
                               // The probe sits on the same object as the path, so a test reaches
                               // it through the published track.
                               main.addComponent<TrackProbe>();
                           }};
    level.finish =
        Template{"FinishArch", [](SceneObject& root) { root.node().setLocalPosition(Vec3(0, 2, 0)); }};
    level.finishLane = Template{"Lane", [](SceneObject& root) {
                                    LandingLane& lane = root.addComponent<LandingLane>();
                                    // An empty holder inside the lane; the row of pads, authored
                                    // or generated, is expected as its children.
                                    SceneObject& pads = root.scene().createObject("Pads", &root.node());
                                    lane.landingPadParent = Ref<SceneObject>(&pads);
                                }};
    return level;
}

class LevelSelection : public TrackTest {};

} // namespace

TEST(LevelIndex, StageCounterWalksTheLevelsFiveRacesEach) {
    struct Case {
        int stage;
        int levels;
        int index;
    };
    // The index is the counter divided by the races per level, wrapped around the number of
    // levels. 17 / 5 is 3, which stays 3 with four levels but wraps to 0 with three; 20 / 5 is 4
    // and wraps to 0 with four. A negative counter such as -7 has to give 0, not a negative index.
    for (const Case& c : {Case{0, 4, 0}, Case{4, 4, 0}, Case{5, 4, 1}, Case{17, 4, 3}, Case{20, 4, 0},
                          Case{17, 3, 0}, Case{9, 1, 0}, Case{-7, 4, 0}}) {
        EXPECT_EQ(LevelController::LevelIndexFor(c.stage, 5, c.levels), c.index)
            << "stage " << c.stage << " of " << c.levels << " levels";
    }
    EXPECT_EQ(LevelController::LevelIndexFor(3, 0, 4), 3); // a bad stagesPerLevel counts as 1
}

TEST_F(LevelSelection, StoredCounterPicksTheLevelAndPublishesItsTrackFirst) {
    struct Case {
        std::optional<int> stored;
        int index;
    };
    for (const Case& c : {Case{std::nullopt, 0}, Case{0, 0}, Case{4, 0}, Case{5, 1}, Case{17, 3}}) {
        SCOPED_TRACE(c.stored ? "stored " + std::to_string(*c.stored) : std::string("no key"));
        // The store is shared by the turns of this loop, so a counter left from the case before
        // would otherwise leak into the next one.
        store().deleteAll();
        if (c.stored) {
            store().setInt("level", *c.stored);
        }
        // Four levels are needed for the largest index: 17 / 5 = 3 must not wrap.
        buildRace({namedLevel("L0"), namedLevel("L1"), namedLevel("L2"), namedLevel("L3")}, {});
        EXPECT_EQ(LevelController::activeLevelIndex, c.index);
        EXPECT_EQ(manager_->activeLevelSet, &manager_->DefaultLevelSet);
        const SplinePath* track = levels().TrackSpline();
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->object().name(), "L" + std::to_string(c.index) + "Track");
        // The copy's own hooks ran after the track was published.
        EXPECT_TRUE(track->object().getComponent<TrackProbe>()->sawTrack);
        EXPECT_TRUE(levels().levelObject()->activeSelf());
    }
}

// A pointer to a member names the expected set without tying the case to one manager; it is
// resolved against manager_ after the race has been built.
TEST_F(LevelSelection, TheFirstLevelSetSwitchOnInTheOrderChoosesTheSet) {
    using Set = LevelSet LevelManager::*;
    struct Case {
        const char* name;
        bool altered, railing, newMaps, counter;
        Set set;
        const char* firstLevel;
    };
    // Each row after the second turns off the switch that won the row before, which shows the full
    // order: altered map order, railing, new maps, counter version. With none on, the default set
    // remains.
    const Case cases[] = {
        {"no switch", false, false, false, false, &LevelManager::DefaultLevelSet, "D"},
        {"every switch", true, true, true, true, &LevelManager::ABAlteredMapOrderSet, "A"},
        {"railing and later", false, true, true, true, &LevelManager::RailingSet, "R"},
        {"new maps and counter", false, false, true, true, &LevelManager::NewMapsSet, "N"},
        {"counter alone", false, false, false, true, &LevelManager::CounterVersionSet, "C"},
    };
    scene().createObject("ABTestManager").addComponent<ABTestManager>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ABSwitchValues values;
        values.AlteredMapOrder = c.altered;
        values.Railing = c.railing;
        values.NewMaps = c.newMaps;
        values.CounterVersion = c.counter;
        // Must stand before the race is built, because the set is chosen while the scene loads.
        // The override ends with the loop turn, so the next case starts from its own values.
        ScopedABSwitchOverride cohort(values);
        buildRace({namedLevel("D")}, {});
        // The sets can be filled once the manager exists, which is after the first load. Their
        // levels have different letters, so the track name below proves which set was really used
        // and not just which pointer was stored.
        manager_->ABAlteredMapOrderSet.levels = {namedLevel("A")};
        manager_->RailingSet.levels = {namedLevel("R")};
        manager_->NewMapsSet.levels = {namedLevel("N")};
        manager_->CounterVersionSet.levels = {namedLevel("C")};
        engine().loadSceneNow("Race"); // again, now that every set has its own level
        EXPECT_EQ(manager_->activeLevelSet, &(*manager_.*c.set));
        ASSERT_NE(levels().TrackSpline(), nullptr);
        EXPECT_EQ(levels().TrackSpline()->object().name(), std::string(c.firstLevel) + "Track");
    }
}

TEST_F(LevelSelection, OnlyTheCopyJoinsTheRaceWithOneFinishLaneAndPadRow) {
    int builds = 0;
    PlayableLevel level = namedLevel("Only", &builds);
    auto manager = std::make_shared<LevelManager>();
    int rowBuilds = 0;
    const Template row{"Row", [&rowBuilds](SceneObject& root) {
                           ++rowBuilds;
                           root.scene().createObject("Pad", &root.node()).addComponent<LandingPad>();
                       }};
    buildRace({level}, {});
    // The same row three times: whichever entry is picked, the shared counter must end at 1, so a
    // second row placed by mistake is noticed.
    manager_->landingPads = {row, row, row};
    // The landing pieces come at the first frame.
    runFrames(1);
    EXPECT_EQ(builds, 1); // one copy; the template itself is never turned into an object
    EXPECT_EQ(scene().findObjectsOfType<Level>().size(), 1u);
    const LandingLane* lane = levels().landingLane();
    ASSERT_NE(lane, nullptr);
    EXPECT_EQ(lane->object().parentObject(), population().landingLaneParent.get());
    EXPECT_EQ(rowBuilds, 1);
    // The single child is the root of the row; its pad hangs one step lower.
    ASSERT_EQ(lane->LandingPadParent()->childCount(), 1u);
    EXPECT_NE(scene().findObject("Finish")->node().findChild("FinishVisuals")->findChild("FinishArch"),
              nullptr);
}

TEST_F(LevelSelection, TheNewEndLevelSwitchGeneratesThePadsInsteadOfPlacingAnAuthoredRow) {
    auto collection = std::make_shared<LandingPadCollectionData>();
    LandingPadGroupData& group = collection->landingPadGroups.emplace_back();
    for (const int multiplier : {1, 5, 10}) {
        auto pad = std::make_shared<LandingPadData>();
        pad->padTemplate =
            Template{"GeneratedPad", [](SceneObject& root) { root.addComponent<LandingPad>(); }};
        pad->multiplier = multiplier;
        pad->xSize = 20.0f;
        pad->zSize = 10.0f;
        group.landingPads.push_back(pad);
    }
    const Template row{"Row", [](SceneObject& root) {
                           root.scene().createObject("Pad", &root.node()).addComponent<LandingPad>();
                       }};
    scene().createObject("ABTestManager").addComponent<ABTestManager>();
    for (const bool generated : {false, true}) {
        SCOPED_TRACE(generated ? "NewEndLevel" : "product");
        ABSwitchValues values;
        values.NewEndLevel = generated;
        ScopedABSwitchOverride cohort(values);
        buildRace({namedLevel("Pads")}, {});
        manager_->landingPads = {row};
        // The collection is there in both turns, and so is the authored row. The switch alone
        // therefore decides between three generated pads and one "Row".
        levels().m_LandingPadCollectionData = collection;
        runFrames(1);
        const SceneNode& pads = *levels().landingLane()->LandingPadParent();
        ASSERT_EQ(pads.childCount(), generated ? 3u : 1u);
        EXPECT_EQ(pads.child(0)->object().name(), generated ? "GeneratedPad" : "Row");
    }
}

TEST_F(LevelSelection, GeneratedPadsFollowEachOtherFromTheMiddleOfThePadStrip) {
    PlayableLevel level = namedLevel("Pads");
    // Replaces the plain lane of namedLevel, which has no pad spline, with one that carries a
    // 60-unit strip for the pads to follow.
    level.finishLane =
        Template{"Lane", [](SceneObject& root) {
                     LandingLane& lane = root.addComponent<LandingLane>();
                     SceneObject& strip = root.scene().createObject("Strip", &root.node());
                     strip.addComponent<SplinePath>().setPoints(straightPoints(60.0f, 1.0f, 2));
                     lane.m_PadSpline = Ref<SplinePath>(strip.getComponent<SplinePath>());
                     lane.landingPadParent =
                         Ref<SceneObject>(&root.scene().createObject("Pads", &root.node()));
                 }};
    buildRace({level}, {});
    // Lets the race place its own landing pieces first. The direct call to GenerateLandingPad
    // below then fills a fresh parent, so the three children counted there come from that call.
    runFrames(1);
    auto collection = std::make_shared<LandingPadCollectionData>();
    LandingPadGroupData& group = collection->landingPadGroups.emplace_back();
    group.stepMargin = 2.0f;
    for (const int multiplier : {1, 5, 10}) {
        auto pad = std::make_shared<LandingPadData>();
        pad->padTemplate = Template{"Pad", [](SceneObject& root) { root.addComponent<LandingPad>(); }};
        pad->multiplier = multiplier;
        pad->xSize = 20.0f;
        pad->zSize = 10.0f;
        pad->jackpot = multiplier == 10;
        group.landingPads.push_back(pad);
    }
    levels().m_LandingPadCollectionData = collection;
    SceneObject& parent = scene().createObject("Row");
    levels().GenerateLandingPad(parent.node());

    ASSERT_EQ(parent.node().childCount(), 3u);
    // Neighbours are 12 apart: a pad length of 10 plus the step margin of 2. So 15 is followed by
    // 27 and 39.
    const float z[] = {15.0f, 27.0f, 39.0f};
    for (size_t i = 0; i < 3; ++i) {
        const SceneNode& pad = *parent.node().child(i);
        EXPECT_NEAR(pad.localPosition().z, z[i], 1e-3f);
        // A pad of 20 by 10 units is expected at a scale of 2 by 1, with the height left at 1.
        EXPECT_EQ(pad.localScale(), Vec3(2.0f, 1.0f, 1.0f));
        const LandingPad& component = *pad.object().getComponent<LandingPad>();
        EXPECT_EQ(component.Multiplier(), static_cast<float>(group.landingPads[i]->multiplier));
        // The jackpot flag was set for multiplier 10, the last of the three, so index 2 alone may
        // report itself as perfect.
        EXPECT_EQ(component.isPerfect(), i == 2);
    }
}
