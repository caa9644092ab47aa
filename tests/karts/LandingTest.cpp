/*
 * Checks how a race ends once the player's kart has come down, and how a lost race is taken up
 * again. The fixture starts a race with a fake HUD and a fake mission counter, and the landing
 * cases then move the kart to a remote spot where they choose the ground under it. Some cases call
 * the controller's landing, finish or revive step directly, others let the kart drop and run
 * frames until the sequence has played out. Results are read from the game state, the stored
 * level, the recorded state changes and the fakes. Looping cases call restart() before each pass
 * and rely on it to set up a new race.
 */
#include "KartFixture.h"

#include "core/IMissionCounter.h"
#include "core/ScopedABSwitchOverride.h"
#include "landing/LandingPad.h"
#include "landing/LandingPadData.h"
#include "support/QuietRaceHud.h"
#include "support/RecordingCamera.h"

#include <cmath>

namespace kr::test {
namespace {

struct RewardShown {
    float coinCount = 0.0f;
    float multiplier = 0.0f;
    bool perfect = false;
};

// Keeps each reward call instead of showing it, so a test can check that a win is rewarded exactly
// once as well as with which values.
class FakeHud : public QuietRaceHud {
public:
    static constexpr const char* kTypeName = "FakeHud";
    std::vector<RewardShown> rewards;

    void LandingReward(float coinCount, float multiplier, bool _Perfect) override {
        rewards.push_back({coinCount, multiplier, _Perfect});
    }
};

class FakeMissions : public Component, public IMissionCounter {
public:
    static constexpr const char* kTypeName = "FakeMissions";
    std::vector<std::pair<EMissionType, float>> counted;

    void IncreaseValueByType(EMissionType type, float amount) override { counted.emplace_back(type, amount); }
    // Sums the amounts of one mission type and gives 0 when none was counted, so a case can assert
    // that nothing happened.
    float total(EMissionType type) const {
        float sum = 0.0f;
        for (const auto& [t, amount] : counted) {
            sum += t == type ? amount : 0.0f;
        }
        return sum;
    }
};

// Far to the side of the straight, over the scenario's out-of-bounds ground, so nothing but what a
// case puts there lies under the kart.
constexpr Vec3 kLandingSpot{300.0f, 0.0f, 300.0f};

class LandingTest : public KartTest {
protected:
    void SetUp() override {
        KartTest::SetUp();
        race();
    }

    // Runs as part of SetUp, so whatever it reads, such as `opponents`, has to be set before
    // restart().
    void race() {
        KartContent karts = simpleKarts();
        karts.roster.opponentCount = opponents;
        buildRace(ScenarioLevel{}, karts, [](CartManager& roster) {
            Scene& s = roster.object().scene();
            s.createObject("Hud").addComponent<FakeHud>();
            s.createObject("Missions").addComponent<FakeMissions>();
        });
        // The tests compare the exact list of changes, so a listener surviving from an earlier
        // race would break them by recording each change twice.
        GameState::OnGameStateChanged.add([this](EGameState state) { states.push_back(state); });
        startRace();
        runFrames(5);
        // Drops the changes caused by starting the race, so that a case sees just those of its
        // landing.
        states.clear();
    }

    // Looked up on each call because restart() brings a new scene with new fakes.
    FakeHud& hud() { return *scene().findObjectOfType<FakeHud>(); }
    FakeMissions& missions() { return *scene().findObjectOfType<FakeMissions>(); }

    // A slab under the landing spot.
    SceneObject& groundUnderSpot(const std::string& tag, int layer) {
        // Tag and layer are separate arguments because the landing looks at both: one case uses
        // the pads' layer without the pad tag.
        SceneObject& object = scene().createObject("Under " + tag);
        object.setTag(tag);
        object.setLayer(layer);
        object.node().setPosition(kLandingSpot + Vec3(0.0f, -1.0f, 0.0f));
        object.addComponent<BoxCollider>(Vec3(20.0f, 0.4f, 12.0f));
        return object;
    }

    // The kart parked on the landing spot, as the landing leaves it.
    void parkOnSpot() {
        Cart& cart = *player().cart;
        cart.SetActive(false, true, true);
        cart.SetPosition(kLandingSpot);
        runFrames(1); // rays see the placements of the last physics step
    }

    std::vector<EGameState> states;
    // Takes effect at the next restart(), when race() copies it into the roster's content.
    int opponents = 0;
};

TEST_F(LandingTest, TheGroundUnderTheParkedKartDecidesTheLanding) {
    enum class Under { Pad5, UntaggedGround, OutOfBoundsGround, PadLayerUntagged };
    struct Case {
        const char* name;
        Under under;
        bool won;
        float credited;   // of 12 air coins
        float multiplier; // shown by the HUD
    };
    // With 12 air coins, the pad of 5 credits 12 * 5 = 60, a plain landing 12 * 1 = 12, and
    // out-of-bounds ground nothing.
    const Case cases[] = {
        {"a pad of multiplier 5", Under::Pad5, true, 60.0f, 5.0f},
        {"untagged ground beyond the pads", Under::UntaggedGround, true, 12.0f, 1.0f},
        {"out-of-bounds ground", Under::OutOfBoundsGround, false, 0.0f, 0.0f},
        // The evaluation has nothing to judge by; the race still ends as a plain landing.
        {"the pads' layer without the pad tag", Under::PadLayerUntagged, true, 12.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        switch (c.under) {
        case Under::Pad5:
            groundUnderSpot("LandingPad", PhysicsLayers::LandingPad)
                .addComponent<LandingPad>()
                .SetMultiplier(5.0f);
            break;
        case Under::UntaggedGround:
            groundUnderSpot("Untagged", PhysicsLayers::Default);
            break;
        case Under::OutOfBoundsGround:
            break; // the scenario's own ground
        case Under::PadLayerUntagged:
            groundUnderSpot("Untagged", PhysicsLayers::LandingPad);
            break;
        }
        // Level and coins are kept outside the scene, so they are compared as differences and what
        // earlier cases added does not matter.
        const int levelBefore = KeyValueStore::instance().getInt("level");
        const float coinsBefore = GameState::coins;
        GameState::Instance()->AddToFlyingCoins(12.0f);
        parkOnSpot();

        // Called directly on the parked kart, and the checks follow without running a frame: the
        // outcome must be settled by the time this returns.
        player().OnLandingFinished();

        EXPECT_EQ(GameState::Instance()->postGameSuccess, c.won);
        EXPECT_FLOAT_EQ(GameState::coins - coinsBefore, c.credited);
        EXPECT_EQ(GameState::currentGameState, EGameState::EndGame);
        if (c.won) {
            EXPECT_EQ(states, (std::vector<EGameState>{EGameState::PostGame, EGameState::EndGame}));
            EXPECT_EQ(KeyValueStore::instance().getInt("level"), levelBefore + 1);
            ASSERT_EQ(hud().rewards.size(), 1u);
            // The count shown is not the amount credited: for the pad of 5 it is 5 * 3 = 15, while
            // 60 coins are added.
            EXPECT_FLOAT_EQ(hud().rewards[0].coinCount, c.multiplier * 3.0f);
            EXPECT_FLOAT_EQ(hud().rewards[0].multiplier, c.multiplier);
            EXPECT_FALSE(hud().rewards[0].perfect);
        } else {
            // A lost landing goes straight to EndGame without passing through PostGame, leaves the
            // level alone and shows no reward.
            EXPECT_EQ(states, std::vector<EGameState>{EGameState::EndGame});
            EXPECT_EQ(KeyValueStore::instance().getInt("level"), levelBefore);
            EXPECT_TRUE(hud().rewards.empty());
        }
    }
}

TEST_F(LandingTest, AKartDroppingOntoAPadLandsAndWinsAfterTheLandingSlowDown) {
    groundUnderSpot("LandingPad", PhysicsLayers::LandingPad).addComponent<LandingPad>().SetMultiplier(3.0f);
    // The template is tilted on purpose: the upright check at the end could not fail with an
    // unrotated one.
    player().confetti = Template{"Confetti", [](SceneObject& root) {
                                     root.node().setLocalPosition({0.0f, 2.0f, 0.0f});
                                     root.node().setLocalEulerAngles({30.0f, 40.0f, 0.0f});
                                 }};
    // In the air over the pad, as at the end of the finish glide (the glide keeps the controller
    // from driving).
    player().isGliding = true;
    player().cart->SetPosition(kLandingSpot + Vec3(0.0f, 2.0f, 0.0f));
    // Half a second is enough to touch down but not to finish the slow-down, so the checks that
    // follow see the state in between. The next 70 frames complete it.
    runFrames(30);
    EXPECT_TRUE(player().landingStarted());
    EXPECT_FALSE(player().isGliding);
    EXPECT_EQ(roster().playerFinishPlacing, 1);
    EXPECT_EQ(GameState::currentGameState, EGameState::InGame); // still slowing down
    runFrames(70);
    EXPECT_EQ(GameState::currentGameState, EGameState::EndGame);
    EXPECT_TRUE(GameState::Instance()->postGameSuccess);
    ASSERT_EQ(hud().rewards.size(), 1u);
    EXPECT_FLOAT_EQ(hud().rewards[0].multiplier, 3.0f);
    // The confetti bursts from the kart, where its template puts it, upright.
    SceneNode* confetti = player().cart->cartVisuals->node().findChild("Confetti");
    ASSERT_NE(confetti, nullptr);
    EXPECT_NEAR((confetti->localPosition() - Vec3(0.0f, 2.0f, 0.0f)).length(), 0.0f, 1e-4f);
    EXPECT_NEAR(Quat::angle(confetti->localRotation(), Quat::identity()), 0.0f, 1e-3f);
}

// Keeps the landing sequence's ending for the test to play.
class LandingCamera : public RecordingCamera {
public:
    // Each entry is the continuation of one landing. Until a test calls it, the race stays held at
    // that point.
    std::vector<std::function<void()>> sequences;
    void OnLandingPad(const Vec3&, std::function<void()> onComplete) override {
        sequences.push_back(std::move(onComplete));
    }
};

TEST_F(LandingTest, InTheNewEndLevelCohortTheCameraShowsTheLandingFirstAndAPerfectPadIsPraised) {
    auto jackpot = std::make_shared<LandingPadData>();
    jackpot->multiplier = 10;
    jackpot->jackpot = true;
    for (const bool cohort : {false, true}) {
        SCOPED_TRACE(cohort ? "NewEndLevel" : "product");
        restart();
        // Belongs to the scene, so it is made anew after restart() and the reference is good for
        // this pass alone.
        LandingCamera& camera = scene().createObject("Camera").addComponent<LandingCamera>();
        SceneObject& padObject = groundUnderSpot("LandingPad", PhysicsLayers::LandingPad);
        // The multiplier of 10 and the jackpot flag both come from the shared data here, where the
        // other cases call SetMultiplier and have no jackpot.
        padObject.addComponent<LandingPad>().Init(padObject.node().localPosition(), Vec3::one(), jackpot);
        ABSwitchValues values;
        values.NewEndLevel = cohort;
        // Lasts until the end of this pass, so the next restart() runs with the previous switch
        // values again.
        ScopedABSwitchOverride override(values);
        player().isGliding = true;
        player().cart->SetPosition(kLandingSpot + Vec3(0.0f, 2.0f, 0.0f));
        runFrames(100);
        ASSERT_TRUE(player().landingStarted());
        ASSERT_EQ(camera.sequences.size(), cohort ? 1u : 0u);
        if (cohort) {
            EXPECT_TRUE(hud().rewards.empty()); // the race waits for the camera
            // Plays the camera's ending by hand. The reward does not follow at once, hence the
            // further 100 frames.
            camera.sequences.front()();
            runFrames(100);
        }
        ASSERT_EQ(hud().rewards.size(), 1u);
        EXPECT_FLOAT_EQ(hud().rewards[0].multiplier, 10.0f);
        // The pad is a jackpot in both passes, so the praise depends on the cohort and not on the
        // pad alone.
        EXPECT_EQ(hud().rewards[0].perfect, cohort);
    }
}

TEST_F(LandingTest, ThePlaceMissionCountsOnlyWhenThePlayerLandsFirstInTheRanking) {
    for (const bool playerLeads : {true, false}) {
        SCOPED_TRACE(playerLeads ? "player first" : "opponent first");
        opponents = 1;
        restart();
        OpponentCartController& opponent = *roster().opponentCarts.front();
        // Switched off so that driving does not overwrite the progress set next. Progress of -1
        // ranks the opponent behind the player and 1000 ahead.
        opponent.SetControllerActive(false);
        opponent.trackProgress = playerLeads ? -1.0f : 1000.0f;
        runFrames(1); // the roster re-ranks
        player().OnFinish(1.0f, false);
        EXPECT_FLOAT_EQ(missions().total(EMissionType::PLACE), playerLeads ? 1.0f : 0.0f);
    }
}

TEST_F(LandingTest, ReviveTakesTheKartBackOntoTheCentreLineWithinTheRevivableStretch) {
    struct Case {
        double diedAt;
        float lateral;
        double clampedTo; // below 0: revived where it stopped
    };
    // The first and last cases stop outside the revivable stretch and are pulled to its ends, 0.01
    // up to 0.025 and 0.97 back to 0.9. The middle one keeps its place along the track but loses
    // its 4 units of sideways offset.
    for (const Case c : {Case{0.01, 0.0f, 0.025}, Case{0.5, 4.0f, -1.0}, Case{0.97, -3.0f, 0.9}}) {
        SCOPED_TRACE(c.diedAt);
        restart();
        const PathSample died = mainTrack().evaluate(c.diedAt);
        player().cart->SetPosition(died.position + died.right * c.lateral + Vec3::up() * 0.5f);
        runFrames(1);
        player().SetControllerDead();
        ASSERT_EQ(GameState::currentGameState, EGameState::EndGame);
        runFrames(30);
        // Has to be measured before Revive() moves the kart. It is also taken after the 30 frames,
        // since the kart may roll on from where it died.
        const double stoppedAt = mainTrack().project(player().cart->body->position(), 0.0, 1.0).percent;

        player().Revive();

        const PathSample at = mainTrack().evaluate(c.clampedTo >= 0.0 ? c.clampedTo : stoppedAt);
        const Vec3 position = player().cart->body->position();
        EXPECT_NEAR((position - (at.position + Vec3::up())).length(), 0.0f, 1e-3f);
        EXPECT_EQ(GameState::currentGameState, EGameState::InGame);
        EXPECT_TRUE(player().isActive);
        EXPECT_FALSE(player().cart->body->isKinematic());
        // The steering target must be centred along with the kart, or it would steer back towards
        // its old offset.
        EXPECT_NEAR(player().targetSteeringPosition, 0.0f, 1e-3f);
        // Driving on from there, not braked by the knock-out's slow-down.
        runFrames(60);
        EXPECT_FALSE(player().cart->body->isKinematic());
        EXPECT_NEAR(player().cart->body->velocity().z, 20.0f, 1.0f);
    }
}

} // namespace
} // namespace kr::test
