/*
 * Checks the roster that CartManager keeps for a race: how the field is spawned and released,
 * which difficulty and speed upgrade it receives, how ranking reacts to a change of place, and
 * what a knock-out does to the lists. Most tests build a race from a small field, some using
 * buildRace's hooks to swap in a progression, an opponent template or a trigger volume while the
 * race is being built. The ranking tests write trackProgress by hand and call Rank directly,
 * without running frames, so the order they rank is exactly the one they set.
 */
#include "KartFixture.h"

#include "core/ScopedABSwitchOverride.h"
#include "progression/UserProgression.h"

namespace kr::test {
namespace {

// Counts the roster's catch-up nudges instead of catching up.
class SpyOpponent : public OpponentCartController {
public:
    void PlayerCatchup(bool forceCatchup) override {
        ++calls;
        // Stays true once any call was forced, so a single check at the end covers all the calls
        // before it.
        forced = forced || forceCatchup;
    }
    int calls = 0;
    bool forced = false;
};

// A volume lying on the track: counts the bodies that enter it.
class VolumeCounter : public Component {
public:
    int entered = 0;
    void onVolumeEnter(Collider& /*other*/) override { ++entered; }
};

class RosterTest : public KartTest {
protected:
    // The player is not counted, so activeCarts holds one kart more than the number given here.
    KartContent field(int opponents) {
        KartContent content = simpleKarts();
        content.roster.opponentCount = opponents;
        return content;
    }

    // Both ends of the pair hold the same number, so the multiplier the tests reckon with is
    // exactly `value`.
    static std::shared_ptr<UserProgression> speedUpgrade(float value) {
        auto progression = std::make_shared<UserProgression>();
        progression->upgrades[UpgradeType::Speed] = {"Speed", {value, value},         {0.0f, 0.0f},
                                                     "%",     Curve::constant(10.0f), 5};
        progression->onEnabled();
        return progression;
    }

    // The entries follow the order of opponentCarts. One is null if that opponent is no
    // SpyOpponent, so this is of use only in a race built with the spy template.
    std::vector<SpyOpponent*> spies() {
        std::vector<SpyOpponent*> found;
        for (const Ref<OpponentCartController>& o : roster().opponentCarts) {
            found.push_back(dynamic_cast<SpyOpponent*>(o.get()));
        }
        return found;
    }
};

TEST_F(RosterTest, SpawnedFieldWaitsInactiveAndKinematicUntilTheRelease) {
    buildRace(ScenarioLevel{}, field(4));
    ASSERT_EQ(roster().activeCarts.size(), 5u);
    ASSERT_EQ(roster().opponentCarts.size(), 4u);
    ASSERT_TRUE(roster().playerCart);
    for (const Ref<Cart>& cart : roster().activeCarts) {
        EXPECT_FALSE(cart->isActive);
        EXPECT_TRUE(cart->body->isKinematic());
        EXPECT_FALSE(cart->cartController()->isActive);
    }
    // The start button releases the field one pre-game delay later, not at once.
    GameState::Instance()->preGameDelay = 1;
    GameState::Instance()->StartGame();
    // At 60 frames a second this is 0.95 s, just short of the delay of 1; the five frames that
    // follow bring it to about 1.03 s, just past it.
    runFrames(57);
    for (const Ref<Cart>& cart : roster().activeCarts) {
        EXPECT_FALSE(cart->isActive);
        EXPECT_TRUE(cart->body->isKinematic());
        EXPECT_FALSE(cart->cartController()->isActive);
    }
    runFrames(5);
    for (const Ref<Cart>& cart : roster().activeCarts) {
        EXPECT_TRUE(cart->isActive);
        EXPECT_FALSE(cart->body->isKinematic());
        EXPECT_TRUE(cart->cartController()->isActive);
    }
}

TEST_F(RosterTest, ThePlayerWaitsOnTheStartLineFromTheFirstPhysicsStep) {
    // Where the kart is made, at the start of the track but short of the start line.
    VolumeCounter* volume = nullptr;
    // The pad is made in the hook so that it already lies there when physics takes its first step.
    // Added after buildRace, it could miss a kart that starts at the origin and is moved away
    // later.
    buildRace(ScenarioLevel{}, field(0), {}, [&volume](RacingUtilityController& population) {
        SceneObject& pad = population.scene().createObject("PadAtTheOrigin");
        pad.addComponent<BoxCollider>(Vec3(6.0f, 2.0f, 6.0f)).setTrigger(true);
        volume = &pad.addComponent<VolumeCounter>();
    });
    startRace();
    ASSERT_TRUE(player().isActive);
    // Turns the start distance into a percent of the track, and that into the point where the kart
    // should be waiting.
    const PathSample start =
        mainTrack().evaluate(mainTrack().travel(0.0, simpleKarts().player.startDistance));
    EXPECT_LT(Vec3::distance(player().cart->body->position(), start.position), 1.0f);
    EXPECT_EQ(volume->entered, 0) << "the waiting kart passed through the origin";
}

// Ranking has to cope with a list of one, where there is nobody to compare the player with.
TEST_F(RosterTest, WithoutOpponentsThePlayerAloneLeads) {
    buildRace(ScenarioLevel{}, field(0));
    startRace();
    runFrames(30);
    ASSERT_EQ(roster().activeCarts.size(), 1u);
    EXPECT_EQ(roster().activeCarts.front()->cartController(), roster().playerCart.get());
}

TEST_F(RosterTest, EveryOpponentGetsTheDifficultyAtFourFifthsOfTheList) {
    // The index is four fifths of the count, rounded down: 4 records give 3.2 and so 3, while 5
    // give 4.0 and 6 give 4.8, both 4.
    const std::pair<int, int> indices[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 4}};
    for (const auto& [count, index] : indices) {
        EXPECT_EQ(CartManager::DifficultyIndex(count), index) << count << " records";
    }
    KartContent content = field(3);
    // Drops the records that simpleKarts may bring along, so the list holds exactly the five added
    // here.
    content.difficulties.clear();
    for (int i = 0; i < 5; ++i) {
        content.difficulties.push_back(std::make_shared<AIDifficulty>());
    }
    buildRace(ScenarioLevel{}, content);
    for (const Ref<OpponentCartController>& o : roster().opponentCarts) {
        // The five records have equal contents, so it is the shared pointer that shows which of
        // them was handed out.
        EXPECT_EQ(o->AIDifficulty, content.difficulties[4]);
    }
}

TEST_F(RosterTest, SpeedUpgradeCompoundsOverTheTwoCallsAndGravityDoesNot) {
    struct Case {
        float value;
        float playerSpeed;
        float opponentSpeed;
        // Upper end of an opponent's start advantage. A value above 1 leaves it at 0.05, while 0.8
        // shrinks it twice, to 0.032.
        float startMaximum;
    };
    // The player 20 x 1.25 x 1.25, an opponent 24 x 1.25 x 1.25; with value 1 the start advantage
    // is scaled by 1 (unchanged).
    const Case cases[] = {{1.25f, 31.25f, 37.5f, 0.05f},
                          {1.0f, 20.0f, 24.0f, 0.05f},
                          {0.8f, 12.8f, 15.36f, 0.05f * 0.8f * 0.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        restart();
        const std::shared_ptr<UserProgression> progression = speedUpgrade(c.value);
        KartContent content = field(2);
        content.opponent.acceleration = {24.0f, 24.0f};
        // The progression is handed over in the manager's hook, so that it is in place before the
        // race is started.
        buildRace(ScenarioLevel{}, content,
                  [progression](CartManager& manager) { manager.userProgression = progression; });
        GameState::Instance()->StartGame();
        EXPECT_NEAR(player().cart->acceleration, c.playerSpeed, 1e-3f);
        // The initial value must carry the upgrade too, not only the current one.
        EXPECT_NEAR(player().cart->initialAcceleration, c.playerSpeed, 1e-3f);
        ASSERT_EQ(roster().opponentCarts.size(), 2u);
        for (const Ref<OpponentCartController>& o : roster().opponentCarts) {
            EXPECT_NEAR(o->cart->acceleration, c.opponentSpeed, 1e-3f);
            EXPECT_NEAR(o->cart->initialAcceleration, c.opponentSpeed, 1e-3f);
            EXPECT_NEAR(o->startAdvantage.y, c.startMaximum, 1e-5f);
        }
        // Applied once only: 1.25 gives -25, where compounding would give -31.25.
        EXPECT_NEAR(PhysicsWorld::of(engine()).gravity().y, -20.0f * c.value, 1e-4f);
    }
}

TEST_F(RosterTest, PlaceChangesNudgeEveryOpponentBehindThePlayer) {
    // Either switch turns the nudging on.
    for (const bool medium : {true, false}) {
        SCOPED_TRACE(medium ? "MediumEnemyDifficulty" : "NewEnemyBehavior");
        restart();
        ABSwitchValues values;
        values.MediumEnemyDifficulty = medium;
        values.NewEnemyBehavior = !medium;
        ScopedABSwitchOverride cohort(values);
        KartContent content = field(3);
        // The template has to be replaced before the field is spawned, or the opponents would be
        // ordinary ones and spies() would return nulls.
        buildRace(ScenarioLevel{}, content, [content](CartManager& manager) {
            manager.opponentTemplate =
                makeOpponentKartTemplate(content, [](SceneObject& root) -> OpponentCartController& {
                    return root.addComponent<SpyOpponent>();
                });
        });
        std::vector<SpyOpponent*> opponents = spies();
        ASSERT_EQ(opponents.size(), 3u);
        auto progress = [&](float a, float b, float c, float p) {
            opponents[0]->trackProgress = a;
            opponents[1]->trackProgress = b;
            opponents[2]->trackProgress = c;
            player().trackProgress = p;
        };
        // The counts add up over the whole case, so each expectation below includes the nudges of
        // the rankings before it.
        auto calls = [&] {
            std::vector<int> counts;
            for (SpyOpponent* o : opponents) {
                counts.push_back(o->calls);
            }
            return counts;
        };

        // First ranking: the player is third while its stored place is 0, so the one behind is nudged.
        progress(0.5f, 0.4f, 0.1f, 0.3f);
        roster().Rank();
        EXPECT_EQ(calls(), (std::vector<int>{0, 0, 1}));
        // Places count from 0, so third is 2. Rank stores it, and the next ranking compares
        // against it.
        EXPECT_EQ(player().playerPlacement, 2);

        roster().Rank(); // same place: nobody
        EXPECT_EQ(calls(), (std::vector<int>{0, 0, 1}));

        // The second opponent drops from 0.4 to 0.2, behind the player's 0.3. The third, nudged
        // once already, reaches 2, while the leader stays at 0.
        progress(0.5f, 0.2f, 0.1f, 0.3f); // third to second: both now behind are nudged once
        roster().Rank();
        EXPECT_EQ(calls(), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(player().playerPlacement, 1);
        for (SpyOpponent* o : opponents) {
            EXPECT_FALSE(o->forced);
        }
    }
}

// No override is set here, so the default switches apply. The karts are still sorted, but nobody
// is nudged and the stored place is not updated.
TEST_F(RosterTest, WithTheProductsSwitchesTheRankingNudgesNobody) {
    KartContent content = field(2);
    buildRace(ScenarioLevel{}, content, [content](CartManager& manager) {
        manager.opponentTemplate =
            makeOpponentKartTemplate(content, [](SceneObject& root) -> OpponentCartController& {
                return root.addComponent<SpyOpponent>();
            });
    });
    std::vector<SpyOpponent*> opponents = spies();
    opponents[0]->trackProgress = 0.9f;
    opponents[1]->trackProgress = 0.8f;
    player().trackProgress = 0.1f;
    roster().Rank();
    EXPECT_EQ(roster().activeCarts.back()->cartController(), roster().playerCart.get());
    EXPECT_EQ(opponents[0]->calls + opponents[1]->calls, 0);
    // Still 0 although the player is last of three, which would be place 2.
    EXPECT_EQ(player().playerPlacement, 0);
}

TEST_F(RosterTest, KnockOutRaisesTheListAfterCountingAndBeforeRecordingTheKart) {
    buildRace(ScenarioLevel{}, field(2));
    OpponentCartController& victim = *roster().opponentCarts.front();
    int raised = 0;
    // The checks run inside the callback because the state between counting and recording exists
    // only while the listeners are being called.
    CartManager::OnOpponentKill.add([&] {
        ++raised;
        EXPECT_EQ(roster().playerKills, 1);
        EXPECT_TRUE(roster().killedOpponents.empty());
    });
    roster().KillOpponent(victim);
    EXPECT_EQ(raised, 1);
    ASSERT_EQ(roster().killedOpponents.size(), 1u);
    // The cart is recorded, not its controller. The kart must outlive its removal from the lists,
    // as it is still read here.
    EXPECT_EQ(roster().killedOpponents.front().get(), victim.cart.get());
    // The victim leaves both lists: one of two opponents remains, and with the player two karts
    // are active.
    EXPECT_EQ(roster().opponentCarts.size(), 1u);
    EXPECT_EQ(roster().activeCarts.size(), 2u);
}

} // namespace
} // namespace kr::test
