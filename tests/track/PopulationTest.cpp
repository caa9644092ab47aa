/*
 * Checks how a race fills its track with boosts, obstacles, items, coins and jump pads. The
 * controller cuts the main track into equal slots, one for each utility and jump pad, and draws
 * free slots at random; shares in the authored records decide how many each kind gets, and the
 * stage counter decides which kinds and pads take part. Tests set the counter, author the
 * controller through the callback of buildRace, run a frame and read the list of placed utilities.
 * Since the draw is random, they check counts, distinct slots and limits, or leave just enough
 * valid slots to make the result certain.
 */
#include "TrackFixture.h"

#include "core/ScopedABSwitchOverride.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"

#include <algorithm>
#include <set>

using namespace kr;
using namespace kr::test;

namespace {

PlayableLevel playable(Template level, bool supportsGliding = true) {
    PlayableLevel p;
    p.level = std::move(level);
    p.supportsGliding = supportsGliding;
    return p;
}

std::shared_ptr<ObjectUtilityDatas> records(std::vector<ObjectData> list) {
    auto datas = std::make_shared<ObjectUtilityDatas>();
    datas->objectDatas = std::move(list);
    return datas;
}

// Slots of one kind in the order they were placed, which is random, so callers sort before
// comparing. An empty kind selects the jump pads, as they belong to no ObjectEnum kind. Entries
// not placed by slot are left out.
std::vector<int> slotsOf(const RacingUtilityController& c, std::optional<ObjectEnum> kind) {
    std::vector<int> slots;
    for (const auto& placed : c.placedUtilities()) {
        if (placed.kind == kind && placed.slotPlaced) {
            slots.push_back(placed.slot);
        }
    }
    return slots;
}

class Population : public TrackTest {};

// A pad's volume: counts the bodies that enter it.
class VolumeCounter : public Component {
public:
    int entered = 0;
    void onVolumeEnter(Collider& /*other*/) override { ++entered; }
};

} // namespace

TEST(PopulationArithmetic, RemapSpreadsSlotsOverTheAuthoredStretch) {
    // 23 slots of 100 units on a 2300-unit track, spread over 0.1..0.9: slot 10 at 0.1 + 1000/2300 x 0.8.
    EXPECT_NEAR(RacingUtilityController::Remap(100.0f * 10, 0.0f, 2300.0f, 0.1f, 0.9f), 0.44783f, 1e-4f);
    // The ends of the track must land on the ends of the stretch: nothing is laid out before 0.1
    // or after 0.9.
    EXPECT_FLOAT_EQ(RacingUtilityController::Remap(0.0f, 0.0f, 2300.0f, 0.1f, 0.9f), 0.1f);
    EXPECT_FLOAT_EQ(RacingUtilityController::Remap(2300.0f, 0.0f, 2300.0f, 0.1f, 0.9f), 0.9f);
}

TEST(PopulationArithmetic, GetObjectDatasRefusesTwoRecordsOfOneKind) {
    ObjectUtilityDatas datas;
    // The repeated kind is put last, so the pop_back further down is enough to make the list
    // valid. The message has to name the kind, since an author has to find the record by it.
    datas.objectDatas = {kindRecord(ObjectEnum::Boosts, 0.5f), kindRecord(ObjectEnum::Mix, 1.0f),
                         kindRecord(ObjectEnum::Boosts, 0.2f)};
    std::string why;
    EXPECT_FALSE(datas.GetObjectDatas(&why).has_value());
    EXPECT_NE(why.find("Boosts"), std::string::npos);

    datas.objectDatas.pop_back();
    const auto map = datas.GetObjectDatas();
    ASSERT_TRUE(map.has_value());
    // Enumeration keeps the authored order.
    std::vector<ObjectEnum> order;
    for (const auto& entry : *map) {
        order.push_back(entry.first);
    }
    EXPECT_EQ(order, (std::vector<ObjectEnum>{ObjectEnum::Boosts, ObjectEnum::Mix}));
}

TEST_F(Population, SlotCountAndSpacingIncludeTheJumpPads) {
    // There is one level in the list, so counter 5 still races on it: 5 / 5 = 1 wraps to 0. What
    // changes is that the race no longer counts as one of the first level.
    store().setInt("level", 5); // past the first level: jump pads race
    buildRace({playable(straightLevel(2300.0f))}, [](RacingUtilityController& c) {
        c.utilityCount = 20;
        c.jumpPadCount = 3;
        c.jumpPad = utilityTemplate("JumpPad");
        c.jumpPadTrackPosition = 0.1f;
        // A Mix share of 0 asks for no utility and takes nothing from the other counts, so the
        // jump pads are alone on the track.
        c.objectUtilityDatas = records({kindRecord(ObjectEnum::Mix, 0.0f)});
    });
    runFrames(1);
    const RacingUtilityController& c = population();
    EXPECT_EQ(c.slotCount(), 23);
    EXPECT_NEAR(c.trackLength, 2300.0f, 0.5f);
    // 20 utilities and 3 pads make 23 slots, and 2300 / 23 is 100. Leaving the pads out would give
    // 115.
    EXPECT_NEAR(c.spacing(), 100.0f, 0.05f);
    EXPECT_EQ(c.placedJumpPads(), 3);
    // Only slots 0, 1 and 2 satisfy k / 23 <= 0.1.
    std::vector<int> slots = slotsOf(c, std::nullopt);
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2}));
}

TEST_F(Population, JumpPadsStayOutOfEarlyRacesAndLevelsWithoutGliding) {
    struct Case {
        int stage;
        bool gliding;
        int expectedPads;
    };
    // Both conditions are needed: the counter must have left the first level's five races, and the
    // level must support gliding. Each of the first two cases breaks one of them.
    for (const Case& c : {Case{4, true, 0}, Case{5, false, 0}, Case{5, true, 3}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + (c.gliding ? " gliding" : " no gliding"));
        store().setInt("level", c.stage);
        buildRace({playable(straightLevel(1000.0f), c.gliding)}, [](RacingUtilityController& controller) {
            controller.utilityCount = 10;
            controller.jumpPadCount = 3;
            controller.jumpPad = utilityTemplate("JumpPad");
            controller.jumpPadTrackPosition = 0.5f;
            controller.objectUtilityDatas = records({kindRecord(ObjectEnum::Mix, 0.0f)});
        });
        runFrames(1);
        EXPECT_EQ(population().placedJumpPads(), c.expectedPads);
        // Pads that are kept out must not reserve slots either, or the other utilities would be
        // spread over a track with gaps: 10 slots without pads, 13 with three.
        EXPECT_EQ(population().slotCount(), 10 + c.expectedPads);
    }
}

TEST_F(Population, TheLevelSetSwitchesChangeTheJumpPadRule) {
    // Authored 2 where the product's rule would fix 3, so the case shows which rule ran.
    struct Case {
        const char* name;
        bool altered, counter;
        int stage;
        bool gliding;
        int expectedPads;
    };
    // The altered order looks at gliding but not at the stage and takes the authored 2. The
    // counter version also takes the authored 2 but still waits for the second level. The product
    // rule waits too and fixes the number at 3.
    const Case cases[] = {
        {"product, second level", false, false, 5, true, 3},
        {"product, first level", false, false, 4, true, 0},
        {"altered order, first level", true, false, 0, true, 2},
        {"altered order, no gliding", true, false, 5, false, 0},
        {"counter version, second level", false, true, 5, true, 2},
        {"counter version, first level", false, true, 4, true, 0},
    };
    scene().createObject("ABTestManager").addComponent<ABTestManager>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ABSwitchValues values;
        values.AlteredMapOrder = c.altered;
        values.CounterVersion = c.counter;
        ScopedABSwitchOverride cohort(values);
        store().setInt("level", c.stage);
        buildRace({playable(straightLevel(1000.0f), c.gliding)}, [](RacingUtilityController& controller) {
            controller.utilityCount = 10;
            controller.jumpPadCount = 2;
            controller.jumpPad = utilityTemplate("JumpPad");
            controller.jumpPadTrackPosition = 0.5f;
            controller.objectUtilityDatas = records({kindRecord(ObjectEnum::Mix, 0.0f)});
        });
        // Every set holds the same level, so only the jump-pad rule tells the switches apart.
        manager_->ABAlteredMapOrderSet = manager_->DefaultLevelSet;
        manager_->CounterVersionSet = manager_->DefaultLevelSet;
        // The set is chosen while the scene loads, so the race has to load again after the two
        // sets have been filled.
        engine().loadSceneNow("Race");
        runFrames(1);
        EXPECT_EQ(population().placedJumpPads(), c.expectedPads);
    }
}

TEST_F(Population, KindCountsComeFromTheSlotsLeftAfterMix) {
    // C = 20 - trunc(2.7) = 18: 2 Mix, trunc(0.5 x 18) = 9 boosts, trunc(0.3 x 18) = 5 obstacles.
    buildRace({playable(straightLevel(2000.0f))}, [](RacingUtilityController& c) {
        c.utilityCount = 20;
        c.objectUtilityDatas =
            records({kindRecord(ObjectEnum::Mix, 2.7f), kindRecord(ObjectEnum::Boosts, 0.5f),
                     kindRecord(ObjectEnum::Slows, 0.3f)});
    });
    runFrames(1);
    const RacingUtilityController& c = population();
    EXPECT_EQ(c.placedCount(ObjectEnum::Mix), 2);
    EXPECT_EQ(c.placedCount(ObjectEnum::Boosts), 9);
    EXPECT_EQ(c.placedCount(ObjectEnum::Slows), 5);
    // insert reports false in its second value when the slot is there already, so this loop
    // catches two utilities on one slot even if the totals are right. 2 + 9 + 5 leaves 16 distinct
    // slots.
    std::set<int> taken;
    for (const auto& placed : c.placedUtilities()) {
        EXPECT_TRUE(taken.insert(placed.slot).second) << "slot " << placed.slot << " used twice";
    }
    EXPECT_EQ(taken.size(), 16u); // 4 of the 20 slots stay free
}

TEST_F(Population, ALockedMixStillLowersTheCountOfTheOthers) {
    buildRace({playable(straightLevel(2000.0f))}, [](RacingUtilityController& c) {
        c.utilityCount = 20;
        c.objectUtilityDatas = records(
            {kindRecord(ObjectEnum::Mix, 2.7f, /*unlockLevel*/ 4), kindRecord(ObjectEnum::Boosts, 0.5f)});
    });
    runFrames(1);
    EXPECT_EQ(population().placedCount(ObjectEnum::Mix), 0);
    EXPECT_EQ(population().placedCount(ObjectEnum::Boosts), 9);
}

TEST_F(Population, KindsJoinByUnlockLevelForceOrStoredRecord) {
    // Each record tests one way in at counter 2: unlock level 2 is reached, 3 is not, 9 is forced,
    // 8 has a stored unlock, and the Mix at 9 has none of these.
    store().setInt("level", 2);
    store().setInt("Coins_Unlock", 1);
    buildRace({playable(straightLevel(2000.0f))}, [](RacingUtilityController& c) {
        ObjectData forced = kindRecord(ObjectEnum::Items, 0.1f, 9);
        forced.forceActive = true;
        c.utilityCount = 10;
        c.objectUtilityDatas =
            records({kindRecord(ObjectEnum::Boosts, 0.1f, 2), kindRecord(ObjectEnum::Slows, 0.1f, 3), forced,
                     kindRecord(ObjectEnum::Coins, 0.1f, 8), kindRecord(ObjectEnum::Mix, 0.0f, 9)});
    });
    // No frame is run before reading: which kinds take part is already settled when the race has
    // loaded.
    std::map<ObjectEnum, bool> active;
    for (const auto& used : population().objectsUsed()) {
        active[used.GetLink()] = used.active;
    }
    EXPECT_TRUE(active[ObjectEnum::Boosts]); // reached its unlock level
    EXPECT_FALSE(active[ObjectEnum::Slows]); // not yet
    EXPECT_TRUE(active[ObjectEnum::Items]);  // forced
    EXPECT_TRUE(active[ObjectEnum::Coins]);  // unlocked in an earlier race
    EXPECT_FALSE(active[ObjectEnum::Mix]);
    // Reaching the level records the unlock for later races; forced kinds record nothing.
    EXPECT_EQ(store().getInt("Boosts_Unlock", 0), 1);
    EXPECT_FALSE(store().hasKey("Slows_Unlock"));
    EXPECT_FALSE(store().hasKey("Items_Unlock"));
}

TEST_F(Population, SecondaryTracksGetEvenlySpacedUtilitiesButNoItemBoxes) {
    struct Case {
        float length;
        std::vector<float> percents;
    };
    // The number is the branch length divided by the spacing of 60, rounded down, and the
    // utilities run from 0.15 to 0.7 with both ends used. 250 / 60 gives 4, with steps of 0.55 / 3
    // = 0.18333. 50 gives none. 70 gives one, at (0.15 + 0.7) / 2 = 0.425.
    const std::vector<Case> cases = {
        {250.0f, {0.15f, 0.33333f, 0.51667f, 0.7f}},
        {50.0f, {}},
        {70.0f, {0.425f}}, // room for one: half-way through the stretch
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE("branch length " + std::to_string(tc.length));
        const float length = tc.length;
        const Template level = straightLevel(1000.0f, [length](SceneObject& root, SplinePath& main) {
            SceneObject& branch = root.scene().createObject("Branch", &root.node());
            branch.node().setLocalPosition(Vec3(-30.0f, 0.0f, 300.0f));
            branch.addComponent<SplinePath>().setPoints(straightPoints(length, 12.0f, 3));
            // The link to the main path is what makes this spline a branch of it, found through
            // secondaryTracks() below.
            branch.addComponent<SplineHelper>().parentSpline = Ref<SplinePath>(&main);
        });
        buildRace({playable(level)}, [](RacingUtilityController& c) {
            c.utilityCount = 10;
            c.secondaryTrackSpacing = 60.0f;
            c.objectUtilityDatas =
                records({kindRecord(ObjectEnum::Items, 0.3f), kindRecord(ObjectEnum::Boosts, 0.3f),
                         kindRecord(ObjectEnum::Mix, 0.0f, /*unlockLevel*/ 9)});
        });
        runFrames(1);
        const RacingUtilityController& c = population();
        ASSERT_EQ(c.secondaryTracks().size(), 1u);
        const SplinePath* branch = c.secondaryTracks().front().get();
        std::vector<float> percents;
        for (const auto& placed : c.placedUtilities()) {
            if (placed.track.get() == branch) {
                percents.push_back(placed.percent);
                EXPECT_EQ(placed.kind, ObjectEnum::Boosts); // item boxes stay on the main track
            }
        }
        // Stops here on a wrong count, because the loop reads both lists with one index.
        ASSERT_EQ(percents.size(), tc.percents.size());
        for (size_t i = 0; i < percents.size(); ++i) {
            EXPECT_NEAR(percents[i], tc.percents[i], 1e-4f);
        }
        // trunc(0.3 x 10) = 3, the full number for the main track, so the branch neither adds item
        // boxes nor uses up any of their share.
        EXPECT_EQ(c.placedCount(ObjectEnum::Items), 3); // all on the main track
    }
}

TEST_F(Population, CoinRowsAreCentredOnTheirSlotOneSpacingApart) {
    // On a 300-unit straight a 3-unit spacing is 0.01 of the track and a five-coin row spans 0.05.
    const Template row{"Row5", [](SceneObject& root) {
                           for (int i = 0; i < 5; ++i) {
                               SceneObject& coin = root.scene().createObject("Coin", &root.node());
                               // The middle coin stands aside by 1.5, so the test can see that
                               // spacing the row along the track leaves the authored place across
                               // it alone.
                               coin.node().setLocalPosition(Vec3(i == 2 ? 1.5f : 0.0f, 1.0f, 0.0f));
                           }
                       }};
    buildRace({playable(straightLevel(300.0f))}, [row](RacingUtilityController& c) {
        ObjectData coins = kindRecord(ObjectEnum::Coins, 0.5f, 0, /*custom*/ true);
        coins.objectGroup = groupOf({row});
        c.utilityCount = 4;
        c.coinSpacing = 3.0f;
        c.objectUtilityDatas = records({coins, kindRecord(ObjectEnum::Mix, 0.0f)});
    });
    runFrames(1);
    const RacingUtilityController& c = population();
    const SplinePath& main = *levels().TrackSpline();
    ASSERT_EQ(c.placedCount(ObjectEnum::Coins), 2);
    for (const auto& placed : c.placedUtilities()) {
        SceneObject& copy = *placed.object;
        EXPECT_FLOAT_EQ(placed.percent, static_cast<float>(placed.slot) / 4.0f);
        EXPECT_EQ(copy.parentObject(), nullptr); // rows are not put under the manager
        ASSERT_EQ(copy.node().childCount(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            const Vec3 coin = copy.node().child(i)->position();
            // The row starts half its span, 0.025, before the slot. For slot 2 of 4 the coins are
            // at 0.475, 0.485, 0.495, 0.505 and 0.515. For slot 0 the first three would fall
            // before the start, and their projection is 0, hence the max.
            const double expected = placed.percent + 0.01 * static_cast<double>(i) - 0.025;
            EXPECT_NEAR(main.project(coin).percent, std::max(expected, 0.0), 1e-4) << "coin " << i;
            EXPECT_NEAR(coin.y, 1.0f, 1e-4f);
            EXPECT_NEAR(coin.x, i == 2 ? 1.5f : 0.0f, 1e-4f); // the authored sideways offset survives
        }
    }
}

TEST_F(Population, RaceLengthFiguresAndFinishMarker) {
    buildRace({playable(straightLevel(1000.0f))}, [](RacingUtilityController& c) {
        c.objectUtilityDatas = records({kindRecord(ObjectEnum::Mix, 0.0f)});
    });
    runFrames(1);
    const RacingUtilityController& c = population();
    // The landing target sits 40 ahead and 10 below the end of the track: D = sqrt(1700).
    EXPECT_NEAR(c.distanceToLandingTarget, std::sqrt(1700.0f), 0.05f);
    EXPECT_NEAR(c.totalTrackLengthPercent, (1000.0f + std::sqrt(1700.0f)) / 1000.0f, 1e-4f);
    EXPECT_NEAR(c.landingTargetXZ.y, 1040.0f, 0.05f);
    EXPECT_NEAR(c.finish->node().position().z, 1000.0f, 0.05f);
}

TEST_F(Population, SlotDrawStopsWhenAuthoredDataAsksForMoreSlotsThanExist) {
    // Has to exist before the race is built, so that messages from the population are caught.
    LogCapture log;
    store().setInt("level", 5);
    buildRace({playable(straightLevel(1000.0f))}, [](RacingUtilityController& c) {
        c.utilityCount = 6;
        c.jumpPadCount = 3;
        c.jumpPad = utilityTemplate("JumpPad");
        c.jumpPadTrackPosition = 0.1f; // only slot 0 of 9 qualifies
        // Shares summing to 2: twice the slots there are.
        c.objectUtilityDatas =
            records({kindRecord(ObjectEnum::Boosts, 1.0f), kindRecord(ObjectEnum::Slows, 1.0f),
                     kindRecord(ObjectEnum::Mix, 0.0f)});
    });
    runFrames(1);
    const RacingUtilityController& c = population();
    // Slot 1 of 9 is at 0.111, past the limit of 0.1, so one pad of three finds a place. The 8
    // slots left are shared by the two kinds; how they split is not checked.
    EXPECT_EQ(c.placedJumpPads(), 1);
    EXPECT_EQ(c.placedCount(ObjectEnum::Boosts) + c.placedCount(ObjectEnum::Slows), 8);
    EXPECT_EQ(c.placedUtilities().size(), 9u); // every slot taken, none twice
    // Two pads go without a slot, yet the message comes once: the draw for a kind ends at its
    // first refusal instead of trying again for each missing utility.
    EXPECT_EQ(log.count("no free slot left for jump pads"), 1);
    EXPECT_EQ(log.count("no free slot left for Slows"), 1);
}

TEST(UtilitySlotsDraw, TakesDistinctSlotsWithinTheLimitThenRefusesWithoutDrawing) {
    struct Case {
        int slots;
        float limit;
        std::vector<int> allowed;
    };
    // A slot k is allowed while k / slots is at most the limit, the limit included: 2 / 4 equals
    // 0.5 and counts. A limit of 1 allows all slots, a negative one not even slot 0.
    for (const Case& c : {Case{23, 0.1f, {0, 1, 2}}, Case{4, 0.5f, {0, 1, 2}}, Case{5, 1.0f, {0, 1, 2, 3, 4}},
                          Case{3, -0.1f, {}}}) {
        SCOPED_TRACE("slots " + std::to_string(c.slots) + " limit " + std::to_string(c.limit));
        Random random(99);
        UtilitySlots slots(c.slots);
        std::vector<int> taken;
        for (size_t i = 0; i < c.allowed.size(); ++i) {
            const std::optional<int> slot = slots.take(c.limit, random);
            // As many draws as there are allowed slots must all succeed. After sorting, the list
            // equals the allowed one only if no slot came twice and none lay beyond the limit.
            ASSERT_TRUE(slot.has_value());
            taken.push_back(*slot);
        }
        std::sort(taken.begin(), taken.end());
        EXPECT_EQ(taken, c.allowed);
        // A refused draw may not use up a random number; otherwise a full track would shift the
        // random choices made after it.
        const auto before = random.state();
        EXPECT_FALSE(slots.take(c.limit, random).has_value());
        EXPECT_EQ(random.state(), before);
        EXPECT_EQ(slots.freeSlots().size(), static_cast<size_t>(c.slots) - c.allowed.size());
    }
}

TEST_F(Population, LaidOutUtilitiesAreOnTheirTrackBeforeThePhysicsWorldFirstSteps) {
    // The utilities lay themselves out exactly only once the surface reports its rebuild after the
    // first frame; until then nothing may find them where they were made, at the world origin.
    ObjectData pads = kindRecord(ObjectEnum::Boosts, 1.0f);
    pads.objectGroup = groupOf({utilityTemplate("Pad", [](SceneObject& root) {
        root.addComponent<BoxCollider>(Vec3(6.0f, 2.0f, 6.0f)).setTrigger(true);
        root.addComponent<VolumeCounter>();
    })});
    buildRace({playable(straightLevel(1000.0f))}, [pads](RacingUtilityController& c) {
        c.utilityCount = 10;
        // Moves slot 0 from the start of the track to 0.2, which is z 200, and slot 9 to 0.2 + 0.9
        // x 0.6 = 0.74. No pad belongs near the origin, so the limit of 150 below has room to
        // spare.
        c.percentRemap = Vec2(0.2f, 0.8f);
        c.objectUtilityDatas = records({pads});
        // Something solid waiting at the origin, where the track starts and no utility is laid out.
        SceneObject& waiting = c.scene().createObject("Waiting");
        waiting.addComponent<PhysicsBody>().setKinematic(true);
        // Overlaps any pad volume that is still at the origin when physics steps. Such a pad would
        // count an entry, which is how the test notices a placement that comes too late.
        waiting.addComponent<BoxCollider>(Vec3(2.0f, 2.0f, 2.0f));
    });
    // Covers the first physics steps and the exact layout after the first frame, so both the early
    // and the final places are tested.
    runFrames(3);
    ASSERT_EQ(population().placedUtilities().size(), 10u);
    for (const auto& placed : population().placedUtilities()) {
        const SceneObject& pad = *placed.object.get();
        EXPECT_GT(pad.node().position().z, 150.0f) << "laid out along the track";
        EXPECT_EQ(pad.getComponent<VolumeCounter>()->entered, 0)
            << "entered at z " << pad.node().position().z;
    }
}
