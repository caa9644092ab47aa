#include "TrackObjectsFixture.h"

#include "content/track/TrackContent.h"
#include "core/ABTestManager.h"
#include "core/ScopedABSwitchOverride.h"
#include "platform/core/Log.h"
#include "track/Barrel.h"
#include "track/Barrier.h"
#include "track/BoostPad.h"
#include "track/BurstingObstacle.h"
#include "track/Coin.h"
#include "track/Collectible.h"
#include "track/Crate.h"
#include "track/Fan.h"
#include "track/FinishJumpTrigger.h"
#include "track/Planet.h"
#include "track/Puddle.h"
#include "track/RacingUtilitySlow.h"
#include "track/Railing.h"
#include "track/TriggerEvent.h"
#include "track/UtilityTally.h"

#include <algorithm>

namespace kr::test {
namespace {

using ::testing::ElementsAre;

// ---- pads -------------------------------------------------------------------------------------

TEST_F(TrackObjectsTest, SlowingPadScalesItsOwnStrengthForEveryKartAndCountsNoBoost) {
    BoostPad& pad = scene().createObject("Puddle").addComponent<BoostPad>();
    pad.isSlow = true;
    // The strength reaches the kart multiplied by 1.5, so -1.0 arrives as -1.5, while the duration
    // of 0.5 is passed on as it is. The negative sign survives the scaling.
    pad.boostStrength = -1.0f;
    pad.boostDuration = 0.5f;
    FakeKart player = makeKart(true);
    FakeKart opponent = makeKart(false);

    pad.onVolumeEnter(*player.collider);
    pad.onVolumeEnter(*opponent.collider);

    EXPECT_THAT(player.body->boosts, ElementsAre(BoostCall{-1.5f, 0.5f, true}));
    EXPECT_THAT(opponent.body->boosts, ElementsAre(BoostCall{-1.5f, 0.5f, true}));
    // A slowing pad is the same component as a boost pad, so the player's crossing must not be
    // taken for a boost.
    EXPECT_EQ(missions->count(EMissionType::BOOST), 0.0f);
}

TEST_F(TrackObjectsTest, BoostPadGivesTheKartsOwnBoostAndCountsOnlyThePlayer) {
    struct Authored {
        float strength;
        float duration;
    };
    // Three different authored pairs, one of them negative and one with no duration, must all end
    // in the same call of strength 1 and duration -1. That shows the pad's own numbers are not
    // used unless it slows.
    for (const Authored authored : {Authored{1.5f, 1.2f}, Authored{-4.0f, 0.0f}, Authored{9.0f, 7.0f}}) {
        BoostPad& pad = scene().createObject("Boost").addComponent<BoostPad>();
        pad.boostStrength = authored.strength;
        pad.boostDuration = authored.duration;
        FakeKart player = makeKart(true);
        FakeKart opponent = makeKart(false);
        const float before = missions->count(EMissionType::BOOST);

        pad.onVolumeEnter(*opponent.collider);
        pad.onVolumeEnter(*player.collider);

        EXPECT_THAT(player.body->boosts, ElementsAre(BoostCall{1.0f, -1.0f, true})) << authored.strength;
        EXPECT_THAT(opponent.body->boosts, ElementsAre(BoostCall{1.0f, -1.0f, true})) << authored.strength;
        // Both karts crossed but the count rises by one, so the opponent's crossing left it alone.
        EXPECT_EQ(missions->count(EMissionType::BOOST) - before, 1.0f);
    }
}

TEST_F(TrackObjectsTest, PadsIgnoreCollidersOfNoKartAndTellListenersWhichKartCrossed) {
    BoostPad& pad = scene().createObject("Boost").addComponent<BoostPad>();
    std::vector<ICartBody*> told;
    // The list is a local captured by reference, so this pad must not be crossed once the test
    // body has ended.
    pad.OnTrigger.add([&told](ICartBody& cart) { told.push_back(&cart); });
    FakeKart opponent = makeKart(false);

    pad.onVolumeEnter(strayCollider());
    // A kart's body on the collider's own object is not the kart's: only the parent's node counts.
    pad.onVolumeEnter(opponent.root->addComponent<SphereCollider>(0.5f));
    pad.onVolumeEnter(*opponent.collider);

    // Three colliders entered and a single kart was reported. The second collider sits on the
    // kart's root, whose parent holds no body, so it is ignored like the stray one.
    EXPECT_THAT(told, ElementsAre(opponent.body));
    EXPECT_EQ(missions->count(EMissionType::BOOST), 0.0f);
}

// ---- slowing pad shows ------------------------------------------------------------------------

struct SlowShowCase {
    RacingUtilitySlowType type;
    const char* sound;
    ParticleEffect& (FakeKart::*effect)() const;
};

TEST_F(TrackObjectsTest, SlowPadShowsAndBurstsUnderThePlayerOnlyByType) {
    const SlowShowCase cases[] = {
        {RacingUtilitySlowType::Crate, "Wood", &FakeKart::crate},
        {RacingUtilitySlowType::Barrier, "Wood", &FakeKart::barrier},
        {RacingUtilitySlowType::Barrel, "Explosion", &FakeKart::barrel},
        {RacingUtilitySlowType::Cone, "Hit", &FakeKart::cone},
    };
    for (const SlowShowCase& c : cases) {
        SceneObject& object = scene().createObject("Slow");
        BoostPad& pad = object.addComponent<BoostPad>();
        pad.isSlow = true;
        pad.boostStrength = -1.0f;
        object.addComponent<RacingUtilitySlow>().type = c.type;
        // Lets the new components go through their first frame before a kart crosses; tests that
        // use a bare BoostPad do without this.
        frame();
        FakeKart opponent = makeKart(false);
        FakeKart player = makeKart(true);
        // The recorder is shared by all four passes, and the exact match below would otherwise
        // also see the sounds of earlier rows.
        sounds->played.clear();

        // The opponent goes first, while the object is still whole. In the other order the player
        // would already have burst it and the opponent's lack of effect would prove nothing.
        pad.onVolumeEnter(*opponent.collider);
        EXPECT_FALSE(gone(object)) << c.sound;
        EXPECT_FALSE(opponent.anyEffectPlaying()) << c.sound;
        EXPECT_TRUE(sounds->played.empty()) << c.sound;

        pad.onVolumeEnter(*player.collider);
        EXPECT_TRUE((player.*c.effect)().isPlaying()) << c.sound;
        EXPECT_THAT(sounds->played, ElementsAre(SoundCall{c.sound, -1.0f}));
        // The object is marked for destruction but not yet freed, since no frame has run since the
        // crossing; reading it through the reference is still valid.
        EXPECT_TRUE(gone(object)) << c.sound;
        EXPECT_EQ(player.body->boosts.size(), 1u) << "the pad slows the bursting kart too";
    }
}

TEST_F(TrackObjectsTest, ConeGroupBurstsOneParticlePerCone) {
    SceneObject& object = scene().createObject("Cones");
    BoostPad& pad = object.addComponent<BoostPad>();
    pad.isSlow = true;
    RacingUtilitySlow& slow = object.addComponent<RacingUtilitySlow>();
    slow.type = RacingUtilitySlowType::Cone;
    // Stands for a group of three cones on one pad, which should set the particle count of the
    // bursts to 3.
    slow.utilityInstances = 3;
    frame();
    FakeKart player = makeKart(true);

    pad.onVolumeEnter(*player.collider);

    // Stops the test if there are no bursts, because the loop below would then pass without
    // checking anything.
    ASSERT_FALSE(player.cone().settings().bursts.empty());
    for (const ParticleBurst& burst : player.cone().settings().bursts) {
        EXPECT_EQ(burst.count, 3);
    }
    EXPECT_TRUE(player.cone().isPlaying());
}

TEST_F(TrackObjectsTest, StandingPuddleSplashesEveryKartAndPlaysWaterForThePlayerEachTime) {
    SceneObject& object = scene().createObject("Puddle");
    BoostPad& pad = object.addComponent<BoostPad>();
    pad.isSlow = true;
    RacingUtilitySlow& slow = object.addComponent<RacingUtilitySlow>();
    slow.type = RacingUtilitySlowType::Puddle;
    // Keeps the object in place after the player's crossing, so the same puddle can be crossed
    // twice below.
    slow.isDestructable = false;
    object.addComponent<Puddle>();
    frame();
    FakeKart opponent = makeKart(false);
    FakeKart player = makeKart(true);

    pad.onVolumeEnter(*opponent.collider);
    // Unlike the bursting types, the puddle shows its splash for an opponent too; the sound stays
    // with the player.
    EXPECT_TRUE(opponent.splash(0).isPlaying() && opponent.splash(1).isPlaying());
    EXPECT_TRUE(sounds->played.empty());

    for (int crossing = 0; crossing < 2; ++crossing) {
        // Both splashes are stopped before each crossing, so finding them playing afterwards means
        // this crossing started them and not the one before.
        player.splash(0).stop(true);
        player.splash(1).stop(true);
        pad.onVolumeEnter(*player.collider);
        EXPECT_TRUE(player.splash(0).isPlaying() && player.splash(1).isPlaying()) << crossing;
    }
    // Two sounds for the player's two crossings, and none from the opponent's earlier one.
    EXPECT_THAT(sounds->played, ElementsAre(SoundCall{"Water", -1.0f}, SoundCall{"Water", -1.0f}));
    EXPECT_FALSE(gone(object));
}

TEST_F(TrackObjectsTest, DestroyedSlowPadStopsListeningAtOnce) {
    SceneObject& object = scene().createObject("Crate");
    BoostPad& pad = object.addComponent<BoostPad>();
    pad.isSlow = true;
    object.addComponent<RacingUtilitySlow>().type = RacingUtilitySlowType::Crate;
    frame();
    // Both karts are the player's, so the second one's silence cannot be explained by it being an
    // opponent.
    FakeKart first = makeKart(true);
    FakeKart second = makeKart(true);

    // Both in the same physics step: the object is only destroyed at the end of the frame.
    pad.onVolumeEnter(*first.collider);
    pad.onVolumeEnter(*second.collider);

    // One sound for two crossings: after the first, the object still exists and its pad is still
    // called, but the slow show no longer reacts.
    EXPECT_THAT(sounds->played, ElementsAre(SoundCall{"Wood", -1.0f}));
    EXPECT_FALSE(second.crate().isPlaying());
}

// ---- obstacles that burst alone ---------------------------------------------------------------

TEST_F(TrackObjectsTest, CrateGoesWithItsPadWhileBarrierAndBarrelLeaveThePadSlowing) {
    // Crate: on the pad's object; barrier and barrel: on a child of the pad.
    SceneObject& cratePad = scene().createObject("CratePad");
    BoostPad& crate = cratePad.addComponent<BoostPad>();
    crate.isSlow = true;
    cratePad.addComponent<Crate>();
    SceneObject& barrierPad = scene().createObject("BarrierPad");
    BoostPad& barrier = barrierPad.addComponent<BoostPad>();
    barrier.isSlow = true;
    SceneObject& barrierModel = scene().createObject("Barrier", &barrierPad.node());
    barrierModel.addComponent<Barrier>();
    SceneObject& barrelModel = scene().createObject("Barrel", &barrierPad.node());
    barrelModel.addComponent<Barrel>();
    frame();
    FakeKart opponent = makeKart(false);
    FakeKart player = makeKart(true);

    // Opponents cross first so that it can be seen that nothing bursts for them; the player's
    // crossing afterwards is what removes the obstacles.
    crate.onVolumeEnter(*opponent.collider);
    barrier.onVolumeEnter(*opponent.collider);
    EXPECT_FALSE(gone(cratePad) || gone(barrierModel) || gone(barrelModel));
    EXPECT_FALSE(opponent.anyEffectPlaying());

    crate.onVolumeEnter(*player.collider);
    barrier.onVolumeEnter(*player.collider);
    EXPECT_TRUE(gone(cratePad));
    EXPECT_TRUE(gone(barrierModel) && gone(barrelModel));
    EXPECT_FALSE(gone(barrierPad));
    EXPECT_TRUE(player.crate().isPlaying() && player.barrier().isPlaying() && player.barrel().isPlaying());
    // These obstacles burst without a sound of their own, unlike the types shown by
    // RacingUtilitySlow.
    EXPECT_TRUE(sounds->played.empty());
    // Looks at the map itself, not at a count of zero, so even a report with amount zero would
    // fail.
    EXPECT_TRUE(missions->counts.empty());

    frame(); // the burst obstacles are gone; the barrier's pad still slows
    // After the frame the references to the crate's pad and to both models are dead and must not
    // be touched. What remains to be shown is that the surviving pad still works with its former
    // listeners freed.
    FakeKart next = makeKart(false);
    barrier.onVolumeEnter(*next.collider);
    EXPECT_EQ(next.body->boosts.size(), 1u);
}

// ---- fans and the finish ----------------------------------------------------------------------

TEST_F(TrackObjectsTest, FanThrowsAnyKartIntoAFanGlideAndCountsEach) {
    Fan& fan = scene().createObject("Fan").addComponent<Fan>();
    FakeKart opponent = makeKart(false);
    FakeKart player = makeKart(true);

    fan.onVolumeEnter(strayCollider());
    fan.onVolumeEnter(*opponent.collider);
    fan.onVolumeEnter(*player.collider);

    // One entry each, with the value false, meaning an ordinary glide and not the finishing one.
    EXPECT_THAT(opponent.controller->glides, ElementsAre(false));
    EXPECT_THAT(player.controller->glides, ElementsAre(false));
    // Two karts, two counts: a fan counts opponents as well, where a boost pad counts just the
    // player. The stray collider adds nothing.
    EXPECT_EQ(missions->count(EMissionType::WINDTURBINE), 2.0f);
}

TEST_F(TrackObjectsTest, FanSpinsItsBladesAtItsSpeed) {
    SceneObject& object = scene().createObject("Fan");
    Fan& fan = object.addComponent<Fan>();
    SceneObject& blades = scene().createObject("Blades", &object.node());
    fan.spinTarget = &blades;
    fan.spinSpeed = 90.0f;
    // Thirty frames of a sixtieth of a second are half a second, so 90 degrees per second gives 45
    // degrees. One frame is worth 1.5 degrees, more than the 0.5 allowed below, so a single frame
    // missed or doubled is noticed.
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    EXPECT_NEAR(blades.node().localEulerAngles().y, 45.0f, 0.5f);
}

TEST_F(TrackObjectsTest, FinishJumpTriggerLaunchesEveryKart) {
    FinishJumpTrigger& trigger = scene().createObject("FinishJump").addComponent<FinishJumpTrigger>();
    // One player and two opponents, each expected to get exactly one jump.
    std::vector<FakeKart> karts = {makeKart(true), makeKart(false), makeKart(false)};

    trigger.onVolumeEnter(strayCollider());
    for (const FakeKart& kart : karts) {
        trigger.onVolumeEnter(*kart.collider);
    }

    for (const FakeKart& kart : karts) {
        EXPECT_EQ(kart.controller->finishJumps, 1);
        // The finish jump is a call of its own; going through Glide as well would show up here.
        EXPECT_TRUE(kart.controller->glides.empty());
    }
}

// ---- coins and collectibles -------------------------------------------------------------------

TEST_F(TrackObjectsTest, TrackCoinPaysThePlayerTwoScaledCoinsAndGoes) {
    SceneObject& object = scene().createObject("Coin");
    Coin& coin = object.addComponent<Coin>();
    FakeKart opponent = makeKart(false);
    FakeKart player = makeKart(true);

    // The coin must survive an opponent, who neither collects it nor changes the balance.
    coin.onVolumeEnter(*opponent.collider);
    EXPECT_FALSE(gone(object));
    EXPECT_EQ(GameState::coins, 0.0f);

    coin.onVolumeEnter(*player.collider);
    coin.onVolumeEnter(*player.collider); // a second notice before the deferred destroy pays nothing

    // The payout is 2 times 3, so 6, while the mission counter and the HUD are each told of a
    // single coin. The three numbers are separate and must not be derived from one another.
    EXPECT_EQ(GameState::coins, 2.0f * kCoinsUpgrade);
    EXPECT_EQ(missions->count(EMissionType::COINS), 1.0f);
    EXPECT_THAT(hud->coins, ElementsAre(HudCoins{1.0f, false}));
    EXPECT_THAT(sounds->played, ElementsAre(SoundCall{"Coin", -1.0f}));
    EXPECT_THAT(haptics->pulses, ElementsAre(EHapticKind::Selection));
    EXPECT_TRUE(gone(object));
}

// One row per destination of the payout. With 10 coins and an upgrade of 3, exactly one of the two
// balances ends at 30 and the other stays at zero.
struct CollectibleCase {
    bool isFinish;
    float coins;       // balance after the pick-up
    float flyingCoins; // air coins after the pick-up
    HudCoins hudCoins;
};

TEST_F(TrackObjectsTest, CollectiblePaysGroundOrAirCoinsOnceAndShowsFive) {
    const CollectibleCase cases[] = {
        {true, 0.0f, 10.0f * kCoinsUpgrade, {5.0f, true}},
        {false, 10.0f * kCoinsUpgrade, 0.0f, {5.0f, false}},
    };
    for (const CollectibleCase& c : cases) {
        // Balances and recorders outlive a pass, so they are put back by hand; the camera's
        // counter is compared against its earlier value instead.
        GameState::coins = 0.0f;
        state->flyingCoinsCollected = 0.0f;
        hud->coins.clear();
        sounds->played.clear();
        const int bopsBefore = camera->bops;
        SceneObject& object = scene().createObject("Collectible");
        Collectible& collectible = object.addComponent<Collectible>();
        collectible.coinAmount = 10;
        collectible.isFinish = c.isFinish;
        ParticleEffectSettings idle;
        SceneObject& idleHolder = scene().createObject("Idle", &object.node());
        collectible.idleVFX = &idleHolder.addComponent<ParticleEffect>(idle);
        ParticleEffectSettings burst;
        // Held back so that finding it playing later proves the pick-up started it.
        burst.playOnEnable = false;
        SceneObject& burstHolder = scene().createObject("Burst", &object.node());
        collectible.triggerVFX = &burstHolder.addComponent<ParticleEffect>(burst);
        FakeKart opponent = makeKart(false);
        FakeKart player = makeKart(true);
        // A collider whose grandparent is the player's kart does not count.
        SceneObject& deeper = scene().createObject("Deeper", &player.collider->object().node());
        Collider& grandchild = deeper.addComponent<SphereCollider>(0.5f);

        collectible.OnCollectibleTriggered(*opponent.collider);
        collectible.OnCollectibleTriggered(grandchild);
        EXPECT_TRUE(hud->coins.empty()) << c.isFinish;

        collectible.OnCollectibleTriggered(*player.collider);
        // The repeated call must change nothing: the exact matches below would show a second
        // payout, HUD notice or set of sounds.
        collectible.OnCollectibleTriggered(*player.collider);

        EXPECT_EQ(GameState::coins, c.coins) << c.isFinish;
        EXPECT_EQ(state->flyingCoinsCollected, c.flyingCoins) << c.isFinish;
        EXPECT_THAT(hud->coins, ElementsAre(c.hudCoins));
        // One pick-up asks for the same sound three times, the second and third put off by a tenth
        // and two tenths of a second. The HUD is told of five coins, whatever the authored amount
        // of 10.
        EXPECT_THAT(sounds->played,
                    ElementsAre(SoundCall{"Coin", -1.0f}, SoundCall{"Coin", 0.1f}, SoundCall{"Coin", 0.2f}));
        EXPECT_EQ(camera->bops - bopsBefore, 1);
        EXPECT_TRUE(collectible.triggerVFX->isPlaying());
        EXPECT_FALSE(collectible.idleVFX->isPlaying());
        // The component is switched off by the pick-up, and that is the state checked here, not
        // the removal of the object.
        EXPECT_FALSE(collectible.enabled());
    }
    // Checked after the loop because the pulses are not cleared between passes: two rows, one
    // pulse each.
    EXPECT_THAT(haptics->pulses, ElementsAre(EHapticKind::LightImpact, EHapticKind::LightImpact));
}

// ---- scenery ----------------------------------------------------------------------------------

TEST_F(TrackObjectsTest, RailingStaysOnlyInTheRailingCohort) {
    scene().createObject("ABTestManager").addComponent<ABTestManager>();
    std::vector<std::string> logged;
    // The sink is global and writes into a local list, so the earlier sink has to be put back
    // before that list goes out of scope.
    const Log::Sink previous =
        Log::setSink([&logged](LogLevel, std::string_view m) { logged.emplace_back(m); });
    for (const bool railing : {false, true}) {
        ABSwitchValues values;
        values.Railing = railing;
        // Holds for one pass of the loop and ends with it, so it has to be in place before the
        // railings are created and run their frame.
        ScopedABSwitchOverride cohort(values);
        logged.clear();
        // Refs: a railing removed in its first frame is freed at the end of that frame.
        const Ref<SceneObject> first = &scene().createObject("Railing");
        first->addComponent<Railing>();
        const Ref<SceneObject> second = &scene().createObject("Railing");
        second->addComponent<Railing>();
        frame();
        EXPECT_EQ(gone(first) && gone(second), !railing) << railing;
        // Each removed railing logs the line once, which makes two outside the cohort and none
        // inside it. Clearing the list at the start of the pass keeps the passes apart.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), "Nope"), railing ? 0 : 2);
    }
    // Reached whatever the checks above say, because EXPECT records a failure and carries on.
    Log::setSink(previous);
}

TEST_F(TrackObjectsTest, PlanetRingShowsWithItsProbability) {
    int ringsShown = 0;
    constexpr int kPlanets = 400;
    // Each planet gets its own frame, in which it decides about its ring; the ring's active flag
    // is then read as the result of one draw.
    for (int i = 0; i < kPlanets; ++i) {
        SceneObject& planet = scene().createObject("Planet");
        planet.addComponent<Planet>().ringProbability = 0.25f;
        SceneObject& ring = scene().createObject("Ring", &planet.node());
        scene().createObject("Moon", &planet.node());
        frame();
        ringsShown += ring.activeSelf() ? 1 : 0;
        // The moon was created last and so is the last child. It has to stay visible whatever
        // happened to the ring, which shows that the planet does not hide its other children.
        EXPECT_TRUE(planet.node().children().back()->object().activeSelf());
    }
    // With 400 draws at 0.25 about 100 rings are expected, with a standard deviation near 9. The
    // tolerance of 0.06 accepts 76 to 124.
    EXPECT_NEAR(static_cast<double>(ringsShown) / kPlanets, 0.25, 0.06);
}

// ---- the race's tally -------------------------------------------------------------------------

TEST_F(TrackObjectsTest, TallyCountsTouchesPerKindForAllKartsAndThePlayer) {
    // The tally is in the scene before the pads and the fan, and no frame runs before the
    // crossings, so it has to hear of touches without one.
    UtilityTally& tally = scene().createObject("UtilityTally").addComponent<UtilityTally>();
    BoostPad& boost = scene().createObject("Boost").addComponent<BoostPad>();
    BoostPad& slow = scene().createObject("Slow").addComponent<BoostPad>();
    slow.isSlow = true;
    Fan& fan = scene().createObject("Fan").addComponent<Fan>();
    FakeKart player = makeKart(true);
    FakeKart opponent = makeKart(false);

    boost.onVolumeEnter(*player.collider);
    boost.onVolumeEnter(*opponent.collider);
    slow.onVolumeEnter(*opponent.collider);
    fan.onVolumeEnter(*opponent.collider);
    boost.onVolumeEnter(strayCollider());

    // The player and the opponent make two touches in total and one for the player; the stray
    // collider that entered the same pad is in neither number.
    EXPECT_EQ(tally.touches(ETouchedUtility::BoostPad), 2);
    EXPECT_EQ(tally.playerTouches(ETouchedUtility::BoostPad), 1);
    EXPECT_EQ(tally.touches(ETouchedUtility::SlowPad), 1);
    EXPECT_EQ(tally.playerTouches(ETouchedUtility::SlowPad), 0);
    EXPECT_EQ(tally.touches(ETouchedUtility::Fan), 1);
    // No coin was made here, so a kind without touches has to read as zero.
    EXPECT_EQ(tally.touches(ETouchedUtility::Coin), 0);
}

// ---- the authored utilities -------------------------------------------------------------------

// The game's own templates, crossed first by an opponent and then by the player.
class AuthoredUtilitiesTest : public TrackObjectsTest {
protected:
    AuthoredUtilitiesTest() {
        auto loaded = TrackContent::load(KARTRACE_SOURCE_ASSETS);
        // EXPECT is used because gtest's fatal assertions return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().text());
        if (loaded) {
            content = loaded.value();
        }
    }

    // Creates a copy of a template and runs one frame, so that its components are started before a
    // kart crosses. An unknown name makes at() throw.
    SceneObject& place(const std::string& name) {
        SceneObject& object = scene().instantiate(content->utilityTemplates.at(name));
        frame();
        return object;
    }

    // Every pad of the utility, crossed by `kart`.
    static void cross(SceneObject& utility, const FakeKart& kart) {
        // Reaches pads on the root and on children alike. An object burst by one pad stays
        // allocated until the frame ends, so the remaining pads in the list can still be called.
        for (BoostPad* pad : utility.getComponentsInChildren<BoostPad>()) {
            pad->onVolumeEnter(*kart.collider);
        }
    }

    // Shared and read-only: tests take their expected values from the same definitions that the
    // scene objects were made from.
    std::shared_ptr<const TrackContent> content;
};

TEST_F(AuthoredUtilitiesTest, SlowingTemplatesSlowWithTheirAuthoredValuesAndBurstUnderThePlayer) {
    struct Case {
        const char* name;
        bool rootGoes;      // the whole utility goes under the player
        bool childrenBurst; // obstacles on children burst, the pad stays
        const char* sound;
    };
    const Case cases[] = {
        {"puddle_small", false, false, "Water"}, {"crate_stack", true, false, "Wood"},
        {"cone_trio", true, false, "Hit"},       {"barrier_row", false, true, nullptr},
        {"barrel_pair", false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UtilityTemplateDef& def = content->utilities.templates.at(c.name);
        SceneObject& utility = place(c.name);
        // Collected before any crossing, while the obstacles are certain to be there. The pointers
        // stay usable below because no frame runs between the crossings and the last check.
        const std::vector<BurstingObstacle*> obstacles = utility.getComponentsInChildren<BurstingObstacle>();
        EXPECT_EQ(!obstacles.empty(), c.childrenBurst);
        FakeKart opponent = makeKart(false);
        FakeKart player = makeKart(true);
        sounds->played.clear();

        cross(utility, opponent);
        // The expected strength is the authored one times 1.5, so an authored -2 would have to
        // arrive as -3. Matching exactly one call also requires each of these templates to have a
        // single pad.
        EXPECT_THAT(opponent.body->boosts,
                    ElementsAre(BoostCall{def.boostStrength * 1.5f, def.boostDuration, true}));
        EXPECT_FALSE(gone(utility));

        cross(utility, player);
        EXPECT_EQ(gone(utility), c.rootGoes);
        for (const BurstingObstacle* obstacle : obstacles) {
            // For the rows without obstacles the list is empty and this loop does nothing; the
            // check on the list above makes sure that is intended.
            EXPECT_TRUE(gone(obstacle->object()));
        }
        // A null sound in the table means that silence is expected, not that the sound goes
        // unchecked.
        if (c.sound != nullptr) {
            EXPECT_THAT(sounds->played, ElementsAre(SoundCall{c.sound, -1.0f}));
        } else {
            EXPECT_TRUE(sounds->played.empty());
        }
        EXPECT_TRUE(player.anyEffectPlaying());
    }
}

TEST_F(AuthoredUtilitiesTest, ConeTemplateBurstsOneParticlePerAuthoredCone) {
    SceneObject& cones = place("cone_trio");
    FakeKart player = makeKart(true);
    cross(cones, player);
    // The number of shapes in the template is the number of cones, so the expected burst follows
    // the asset when it is edited.
    const size_t authoredCones = content->utilities.templates.at("cone_trio").shapes.size();
    // With a single cone, a burst count of one could not be told from a count that ignored the
    // group.
    ASSERT_GT(authoredCones, 1u);
    EXPECT_EQ(player.cone().settings().bursts.at(0).count, static_cast<int>(authoredCones));
}

TEST_F(AuthoredUtilitiesTest, BoostFanCoinAndCollectibleTemplatesAct) {
    FakeKart player = makeKart(true);
    FakeKart opponent = makeKart(false);

    cross(place("boost_long"), opponent);
    // Exactly one call, so this template has to carry a single pad, and it gives the fixed kart
    // boost and not an authored strength.
    EXPECT_THAT(opponent.body->boosts, ElementsAre(BoostCall{1.0f, -1.0f, true}));

    SceneObject& fans = place("mix_fan_boost");
    // Crosses just the fans, so the pads of this mixed template do not add boosts to the opponent.
    // The single glide expected after the loop also proves that there is exactly one fan.
    for (Fan* fan : fans.getComponentsInChildren<Fan>()) {
        EXPECT_NE(fan->spinTarget.get(), nullptr);
        fan->onVolumeEnter(*opponent.collider);
    }
    EXPECT_THAT(opponent.controller->glides, ElementsAre(false));

    SceneObject& row = place("coins_line5");
    const std::vector<Coin*> coins = row.getComponentsInChildren<Coin>();
    ASSERT_EQ(coins.size(), 5u);
    for (Coin* coin : coins) {
        coin->onVolumeEnter(*player.collider);
    }
    // Five coins at 2 times 3 each, so 30.
    EXPECT_EQ(GameState::coins, 5 * 2.0f * kCoinsUpgrade);

    // The collectible pays through the relay on its volume.
    SceneObject& collectible = place(content->utilities.collectible);
    TriggerEvent* relay = collectible.getComponentInChildren<TriggerEvent>();
    ASSERT_NE(relay, nullptr);
    // The row of coins has just paid into the same balance, so it is emptied to leave the
    // collectible's payout by itself.
    GameState::coins = 0.0f;
    relay->onVolumeEnter(*player.collider);
    // The authored amount is scaled by the upgrade alone, without the factor of two that a track
    // coin has: an amount of 10 would pay 30.
    EXPECT_EQ(GameState::coins,
              static_cast<float>(content->utilities.templates.at(content->utilities.collectible).coinAmount) *
                  kCoinsUpgrade);
    // Guards the equality above, which would also hold if the template's amount were zero and
    // nothing had been paid.
    EXPECT_GT(GameState::coins, 0.0f);
}

} // namespace
} // namespace kr::test
