#include "KartFixture.h"

#include "core/IRaceCamera.h"
#include "core/ScopedABSwitchOverride.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneObject.h"

#include "support/QuietRaceHud.h"
#include "support/RecordingCamera.h"

namespace kr::test {
namespace {

class RecordingHud : public QuietRaceHud {
public:
    struct Kill {
        Vec3 screen;
        float reward = 0.0f;
    };
    std::vector<Kill> kills;
    int tutorials = 0;
    void OnOpponentKill(Vec3 screenPosition, float coinReward) override {
        kills.push_back({screenPosition, coinReward});
    }
    void CheckKillTutorial() override { ++tutorials; }
};

enum class Outcome { KnockOut, SlowDown, Nothing };

class KnockOutTest : public KartTest {
protected:
    // The fling in round numbers, on a straight track along +z: 10 units/s sideways and 5 up at the
    // start, fading to nothing over a second, plus half of a 4-unit sideways push.
    static KartContent field(int opponents) {
        KartContent content = simpleKarts();
        content.roster.opponentCount = opponents;
        content.opponent.startAdvantage = {0.5f, 0.5f};
        KnockOutTuning& k = content.knockOut;
        k.killHorizontalSpeed = 1.5f;
        k.feverModeDuration = 10.0f;
        k.feverModeSpeedMltpl = 1.0f;
        k.killBounceStrength = 10.0f;
        k.killBounceDirection = {4.0f, 0.0f, 0.0f};
        k.killBounceDuration = 1.0f;
        k.killBounceVelocitySlopeStart = {1.0f, 0.5f, 0.25f};
        k.killBounceVelocitySlopeEnd = {0.0f, 0.0f, 0.0f};
        return content;
    }

    void race(int opponents, KartContent content = field(1)) {
        content.roster.opponentCount = opponents;
        buildRace(ScenarioLevel{}, content, [this](CartManager& roster) {
            hud_ = &roster.scene().createObject("Hud").addComponent<RecordingHud>();
            camera_ = &roster.scene().createObject("Camera").addComponent<RecordingCamera>();
            // A screen twice as wide as a portrait one: the popup's offset beside the kart doubles
            // from 2 to 4 units.
            camera_->aspect = 1.125f;
        });
        startRace();
    }

    OpponentCartController& opponent(size_t i = 0) { return *roster().opponentCarts.at(i); }

    // Puts the opponent 3 units from the player, `degrees` clockwise from the track's forward, and
    // reports their touch to the player's controller with the player steering at `lateralError`.
    void ram(OpponentCartController& victim, float degrees, float lateralError) {
        PlayerCartController& p = player();
        const Vec3 at = p.cart->body->position();
        const Vec3 toward = Quat::angleAxis(degrees, Vec3::up()).rotate(p.activeTrackSample.forward);
        victim.cart->SetPosition(at + toward * 3.0f);
        p.currentSteeringVelocity = lateralError;
        Contact contact;
        contact.self = p.cart->body->colliders().front();
        contact.other = victim.cart->body->colliders().front();
        contact.points.push({at + toward * 1.5f, toward * -1.0f, 0.0f});
        p.OnOpponentCollision(contact);
    }

    // The velocity the fling set, in the track frame of a straight track along +z.
    static Vec3 flingOf(const OpponentCartController& victim) { return victim.cart->body->velocity(); }

    RecordingHud* hud_ = nullptr;
    RecordingCamera* camera_ = nullptr;
};

struct RamCase {
    const char* name;
    float degrees;
    float lateralError;
    bool fever;
    Outcome outcome;
};

TEST_F(KnockOutTest, AngleLateralSpeedAndFeverDecideBetweenKnockOutSlowDownAndNothing) {
    const RamCase cases[] = {
        {"ahead, steering gently", 10.0f, 0.5f, false, Outcome::SlowDown},
        {"ahead, steering hard", 10.0f, -2.0f, false, Outcome::KnockOut},
        {"beside, steering hard", 90.0f, 2.0f, false, Outcome::KnockOut},
        {"beside, steering gently", 90.0f, 1.0f, false, Outcome::Nothing},
        {"behind, steering hard", 170.0f, 3.0f, false, Outcome::Nothing},
        {"ahead, gently, in fever", 10.0f, 0.0f, true, Outcome::KnockOut},
        {"beside, gently, in fever", 90.0f, 0.5f, true, Outcome::KnockOut},
        {"behind, in fever", 170.0f, 0.5f, true, Outcome::Nothing},
    };
    for (const RamCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        race(1);
        Cart& kart = *player().cart;
        if (c.fever) {
            kart.FeverBoost(1.0f, 10.0f);
            ASSERT_TRUE(player().feverModeActive);
        }
        const Cart* victim = opponent().cart.get();
        ram(opponent(), c.degrees, c.lateralError);
        const bool knockedOut = roster().killedOpponents.size() == 1;
        EXPECT_EQ(knockedOut, c.outcome == Outcome::KnockOut);
        EXPECT_EQ(roster().activeCarts.size(), knockedOut ? 1u : 2u);
        EXPECT_EQ(knockedOut,
                  roster().killedOpponents.empty() ? false : roster().killedOpponents[0].get() == victim);
        EXPECT_EQ(kart.boostRunning(), c.outcome == Outcome::SlowDown);
    }
}

TEST_F(KnockOutTest, AGentleFrontalBumpSlowsThePlayerForThreeQuartersOfASecond) {
    race(1);
    Cart& kart = *player().cart;
    ram(opponent(), 10.0f, 0.5f);
    runFrames(40);
    EXPECT_EQ(kart.accelerationAdditions, -10.0f); // the boost profile, 10 units/s, backwards
    runFrames(10);
    EXPECT_EQ(kart.accelerationAdditions, 0.0f);
    EXPECT_FALSE(kart.boostRunning());
}

TEST_F(KnockOutTest, AKnockOutPaysShowsThePopupBesideTheKartPunchesTheViewAndDropsTheKart) {
    race(2);
    GameState::Instance()->opponentKillCoinAmount = 40;
    const float coinsBefore = GameState::Instance()->coinsCollectedThisRound;
    OpponentCartController& victim = opponent(0);
    ram(victim, 90.0f, 2.0f);
    const Vec3 where = victim.cart->body->position();

    ASSERT_EQ(hud_->kills.size(), 1u);
    EXPECT_EQ(hud_->kills[0].reward, 40.0f);
    EXPECT_EQ(GameState::Instance()->coinsCollectedThisRound - coinsBefore, 40.0f);
    // Flung to the right (+x): the popup sits 2 units that way, times the aspect over 9:16.
    EXPECT_NEAR(hud_->kills[0].screen.x, where.x + 4.0f, 1e-3f);
    EXPECT_NEAR(hud_->kills[0].screen.z, where.z, 1e-3f);
    EXPECT_EQ(camera_->bops, 1);

    EXPECT_FALSE(victim.isActive);
    EXPECT_EQ(victim.object().layer(), PhysicsLayers::OutOfRace);
    EXPECT_EQ(victim.cart->body->colliders().front()->object().layer(), PhysicsLayers::OutOfRace);
    EXPECT_EQ(roster().playerKills, 1);
    EXPECT_EQ(roster().opponentCarts.size(), 1u);
    EXPECT_EQ(roster().activeCarts.size(), 2u);
    ASSERT_EQ(roster().killedOpponents.size(), 1u);
    EXPECT_EQ(roster().killedOpponents[0].get(), victim.cart.get());
    EXPECT_TRUE(std::none_of(roster().activeCarts.begin(), roster().activeCarts.end(),
                             [&](const Ref<Cart>& c) { return c.get() == victim.cart.get(); }));
}

TEST_F(KnockOutTest, TheRammingHintIsAskedForOnlyInItsCohort) {
    for (const bool cohort : {false, true}) {
        SCOPED_TRACE(cohort ? "ShowKillingOnBoarding" : "product");
        restart();
        ABSwitchValues values;
        values.ShowKillingOnBoarding = cohort;
        ScopedABSwitchOverride override(values);
        race(1);
        ram(opponent(), 90.0f, 2.0f);
        ASSERT_EQ(roster().playerKills, 1);
        EXPECT_EQ(hud_->tutorials, cohort ? 1 : 0);
    }
}

TEST_F(KnockOutTest, FeverStartsOnTheThirdAndSixthKnockOutAndAFlattenedOpponentCounts) {
    race(6);
    Cart& kart = *player().cart;
    std::vector<OpponentCartController*> field;
    for (const Ref<OpponentCartController>& o : roster().opponentCarts) {
        field.push_back(o.get());
    }
    std::vector<int> fevers;
    for (size_t i = 0; i < field.size(); ++i) {
        if (i == 2) {
            // The third leaves squashed: it still drives, but is counted once the squash is done.
            field[i]->Flatten();
            EXPECT_EQ(roster().playerKills, 2);
            runFrames(20);
            EXPECT_TRUE(field[i]->isActive);
        } else {
            field[i]->KillBounce(1.0f, 1.0f);
        }
        EXPECT_EQ(roster().playerKills, static_cast<int>(i) + 1);
        fevers.push_back(kart.feverBoostCount());
    }
    EXPECT_EQ(fevers, (std::vector<int>{0, 0, 1, 1, 1, 2}));
    EXPECT_TRUE(player().feverModeActive);
}

TEST_F(KnockOutTest, InTheGrowthCohortEachKnockOutGrowsTheKartAndTheThirdStartsAFeverThatTakesAnyTouch) {
    ABSwitchValues values;
    values.KartGrowth = true;
    ScopedABSwitchOverride cohort(values);
    race(5);
    Cart& kart = *player().cart;
    std::vector<OpponentCartController*> field;
    for (const Ref<OpponentCartController>& o : roster().opponentCarts) {
        field.push_back(o.get());
    }
    auto scale = [&] { return kart.cartVisuals->node().localScale().y; };
    // Each growth waits 0.3 s for the burst, then tweens for 0.55 s: a second covers both.
    const float grown[] = {1.1f, 1.2f, 1.5f};
    for (size_t i = 0; i < 3; ++i) {
        field[i]->KillBounce(1.0f, 1.0f);
        runFrames(60);
        EXPECT_NEAR(scale(), grown[i], 1e-3f) << "after knock-out " << i + 1;
    }
    EXPECT_TRUE(player().IsOnFeverMode());
    EXPECT_EQ(kart.feverBoostCount(), 1);

    // In this fever even a touch from straight behind knocks out, and it grows nothing.
    ram(*field[3], 170.0f, 0.0f);
    EXPECT_EQ(roster().playerKills, 4);
    runFrames(60);
    EXPECT_NEAR(scale(), 1.5f, 1e-3f);

    runFrames(600); // the fever's 10 s are over: the fever's share of the growth goes again
    EXPECT_FALSE(player().IsOnFeverMode());
    EXPECT_NEAR(scale(), 1.2f, 1e-3f);
    EXPECT_EQ(player().killCount(), 0);
    ram(*field[4], 170.0f, 0.0f); // out of the fever, behind is behind again
    EXPECT_EQ(roster().playerKills, 4);
}

TEST_F(KnockOutTest, KnockOutsASecondApartPlayOneBurstAgainWithTheSameParticlesInsteadOfPilingUpBursts) {
    race(4);
    std::vector<OpponentCartController*> field;
    for (const Ref<OpponentCartController>& o : roster().opponentCarts) {
        field.push_back(o.get());
    }
    SceneNode& visuals = player().cart->cartVisuals->node();
    auto bursts = [&] {
        std::vector<ParticleEffect*> found;
        for (SceneNode* child : visuals.children()) {
            if (child->object().name() == "KillBounceVFX") {
                found.push_back(child->object().getComponent<ParticleEffect>());
            }
        }
        return found;
    };
    auto lifetimesOf = [](const ParticleEffect& effect) {
        std::vector<float> out;
        for (const ParticleEffect::Particle& p : effect.particles()) {
            out.push_back(p.lifetime);
        }
        return out;
    };
    // One is made ahead, showing nothing, before any knock-out.
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_FALSE(bursts()[0]->isAlive());
    // What a fresh copy throws in its first frame.
    const ParticleEffect& fresh = *scene().instantiate(player().killBounceVFX).getComponent<ParticleEffect>();
    runFrames(1);
    const std::vector<float> freshLifetimes = lifetimesOf(fresh);
    ASSERT_FALSE(freshLifetimes.empty());
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ram(*field[i], 90.0f, 2.0f);
        ASSERT_EQ(roster().playerKills, static_cast<int>(i) + 1);
        runFrames(1);
        const std::vector<ParticleEffect*> now = bursts();
        ASSERT_EQ(now.size(), 1u);
        ASSERT_NE(now[0], nullptr);
        EXPECT_EQ(lifetimesOf(*now[0]), freshLifetimes);
        runFrames(60); // the burst is over
        EXPECT_FALSE(now[0]->isAlive());
    }
}

struct FlingCase {
    const char* name;
    float direction;
    float forceFactor;
    float sideways; // units per second along +x right after the ram
};

TEST_F(KnockOutTest, TheFlingTakesTheSideFromTheSteeringSignAndScalesOnlyItsSidewaysPart) {
    const FlingCase cases[] = {
        {"no lateral speed flings to the positive side", 0.0f, 1.0f, 12.0f},
        {"steering left flings left", -0.2f, 1.0f, -12.0f},
        {"force factor 3 triples the sideways speed, not the push", 2.0f, 3.0f, 32.0f},
    };
    for (const FlingCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        race(1);
        OpponentCartController& victim = opponent();
        victim.KillBounce(c.direction, c.forceFactor);
        const Vec3 v = flingOf(victim);
        EXPECT_NEAR(v.x, c.sideways, 1e-3f);
        EXPECT_NEAR(v.y, 5.0f, 1e-3f);                              // up: the strength alone
        EXPECT_NEAR(v.z, 0.25f * victim.cart->acceleration, 1e-3f); // along: the kart's speed
    }
}

TEST_F(KnockOutTest, WithAZeroEndSlopeTheFlingFadesLinearlyToHalfThePush) {
    race(1);
    OpponentCartController& victim = opponent();
    victim.KillBounce(1.0f, 1.0f);
    for (const int frame : {15, 30, 45}) {
        runFrames(15);
        SCOPED_TRACE(frame);
        const float left = 1.0f - static_cast<float>(frame) / 60.0f;
        EXPECT_NEAR(flingOf(victim).x, 10.0f * left + 2.0f, 1e-2f);
        EXPECT_NEAR(flingOf(victim).y, 5.0f * left, 1e-2f);
    }
    runFrames(15); // the last frame of the second
    EXPECT_NEAR(flingOf(victim).x, 2.0f, 1e-3f);
    EXPECT_NEAR(flingOf(victim).y, 0.0f, 1e-3f);
}

// Frozen by an item, an opponent is still fair game: the ram breaks the ice, the fling runs its
// course, and the thaw the freeze had scheduled brings nothing back to the race.
TEST_F(KnockOutTest, AFrozenOpponentRammedHardIsFlungOutAndItsThawDoesNotReviveIt) {
    race(1);
    OpponentCartController& victim = opponent();
    int thaws = 0;
    victim.Freeze(0.25f, [&thaws] { ++thaws; });
    ram(victim, 90.0f, 2.0f);
    ASSERT_EQ(roster().killedOpponents.size(), 1u);
    EXPECT_FALSE(victim.frozen());
    EXPECT_FALSE(victim.cart->freezeParticles && victim.cart->freezeParticles->activeSelf());
    runFrames(30); // past the thaw
    EXPECT_EQ(thaws, 1);
    EXPECT_FALSE(victim.isActive);
    EXPECT_FALSE(victim.cart->isActive);
    EXPECT_NEAR(flingOf(victim).x, 10.0f * 0.5f + 2.0f, 1e-2f);
    EXPECT_NEAR(flingOf(victim).y, 5.0f * 0.5f, 1e-2f);
}

// Once its fling is over a knocked-out kart is no longer followed along the track, but a fan it
// falls onto steers its glide by the track under it: that is where it is now, not where it was
// when the fling ended.
TEST_F(KnockOutTest, AFanThrowsAKnockedOutKartByTheTrackWhereItIsNow) {
    race(1);
    OpponentCartController& victim = opponent();
    victim.KillBounce(1.0f, 1.0f);
    runFrames(70); // the fling is over
    victim.cart->SetVelocity({0.0f, 0.0f, 10.0f}, false);
    runFrames(30); // 5 units on down the track
    victim.Glide(false);
    runFrames(1);
    const PathSample now = victim.trackSpline->project(victim.cart->body->position(), 0.0, 1.0);
    EXPECT_NEAR(victim.activeTrackSample.position.z, now.position.z, 1.0f);
}

} // namespace
} // namespace kr::test
