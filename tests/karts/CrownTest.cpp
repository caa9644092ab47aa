#include "KartFixture.h"

#include "core/ScopedABSwitchOverride.h"
#include "race/Crown.h"

#include "support/QuietRaceHud.h"

namespace kr::test {
namespace {

// Counts the catch-ups it is sent into instead of catching up.
class SpyOpponent : public OpponentCartController {
public:
    void PlayerCatchup(bool forceCatchup) override { forced += forceCatchup ? 1 : 0; }
    int forced = 0;
};

class LeadHud : public QuietRaceHud {
public:
    std::vector<bool> leads; // every OnLeadChanged, in order
    void OnLeadChanged(bool isPlayer) override { leads.push_back(isPlayer); }
};

class CrownTest : public KartTest {
protected:
    // The field parked with its progress frozen, so the ranking, and with it the crown, follows
    // whatever progress the case writes.
    void race(int opponents) {
        KartContent content = simpleKarts();
        content.roster.opponentCount = opponents;
        CrownTuning& crown = content.crown;
        crown.offset = {0.3f, 0.0f, -0.2f};
        crown.defaultHeightOffset = 2.0f;
        crown.playerHeightOffset = 3.0f;
        crown.playerScaleMultiplier = 1.5f;
        crown.reassignDuration = 0.5f;
        crown.reassignScale = Curve::linear(0.0f, 0.2f, 1.0f, 1.0f);
        buildRace(ScenarioLevel{}, content, [this, content](CartManager& roster) {
            roster.opponentTemplate =
                makeOpponentKartTemplate(content, [](SceneObject& root) -> OpponentCartController& {
                    return root.addComponent<SpyOpponent>();
                });
            hud_ = &roster.scene().createObject("Hud").addComponent<LeadHud>();
        });
        startRace();
        roster().ToggleCartsActive(false, true);
    }
    Crown& crown() { return *roster().crown; }
    SpyOpponent& opponent(size_t i) { return dynamic_cast<SpyOpponent&>(*roster().opponentCarts.at(i)); }
    void lead(CartController& leader) {
        for (const Ref<Cart>& kart : roster().activeCarts) {
            kart->cartController()->trackProgress = 0.1f;
        }
        leader.trackProgress = 0.5f;
    }

    LeadHud* hud_ = nullptr;
};

TEST_F(CrownTest, EachOfferDuringAChangeOfHandsLandsHalfwayNotifiesAndRestartsTheRunnerUpsCatchup) {
    race(2);
    lead(opponent(0));
    runFrames(40);
    ASSERT_EQ(crown().target(), opponent(0).cart.get());
    EXPECT_TRUE(crown().wasInEnemyPossession);
    hud_->leads.clear();

    player().trackProgress = 0.9f;
    opponent(0).trackProgress = 0.2f;
    opponent(1).trackProgress = 0.3f; // the runner-up
    int offers = 0; // frames on which the roster offered the player a crown still on the opponent
    while (crown().target() != player().cart.get() && offers < 60) {
        runFrames(1);
        offers += crown().target() != player().cart.get() ? 1 : 0;
    }
    // The wearer changes a quarter of a second (half the animation) after the first offer.
    EXPECT_NEAR(offers, 15, 1);
    runFrames(40); // every change of hands still on its way lands
    EXPECT_EQ(hud_->leads, std::vector<bool>(static_cast<size_t>(offers) + 1, true));
    EXPECT_EQ(opponent(1).forced, offers + 1);
    EXPECT_EQ(opponent(0).forced, 0);
    EXPECT_TRUE(crown().wasInEnemyPossession);
}

TEST_F(CrownTest, OverThePlayerTheCrownEndsLargerAndHigherThanOverAnOpponent) {
    race(1);
    const Vec3 start = crown().startScale();
    for (CartController* wearer :
         {static_cast<CartController*>(&opponent(0)), static_cast<CartController*>(&player())}) {
        const bool isPlayer = wearer == &player();
        SCOPED_TRACE(isPlayer ? "player" : "opponent");
        lead(*wearer);
        runFrames(15);
        EXPECT_LT(crown().node().localScale().x, start.x * 0.9f); // shrunk in the middle of the change
        runFrames(45); // the last animation, started by the last offer before the change, ends
        ASSERT_EQ(crown().target(), wearer->cart.get());
        const float size = isPlayer ? 1.5f : 1.0f;
        EXPECT_NEAR(crown().node().localScale().x, start.x * size, 1e-4f);
        const Vec3 base = wearer->cart->cartBase->node().position();
        const Vec3 expected = base + Vec3(0.3f, isPlayer ? 3.0f : 2.0f, -0.2f);
        EXPECT_NEAR(Vec3::distance(crown().node().position(), expected), 0.0f, 1e-3f);
    }
}

TEST_F(CrownTest, OnlyInTheGrowthCohortTheCrownRisesWithThePlayersGrownKart) {
    for (const bool growth : {false, true}) {
        SCOPED_TRACE(growth ? "KartGrowth" : "product");
        restart();
        ABSwitchValues values;
        values.KartGrowth = growth;
        ScopedABSwitchOverride cohort(values);
        race(1);
        lead(player());
        runFrames(60);
        ASSERT_EQ(crown().target(), player().cart.get());
        player().cart->cartVisuals->node().setLocalScale(Vec3(1.4f, 1.4f, 1.4f));
        runFrames(1);
        const Vec3 base = player().cart->cartBase->node().position();
        const float rise = growth ? 0.4f * 0.75f : 0.0f;
        EXPECT_NEAR(crown().node().position().y, base.y + 3.0f + rise, 1e-3f);
    }
}

TEST_F(CrownTest, ThePlayerAloneTakesTheLeadWithoutSendingAnyoneIntoACatchup) {
    race(1);
    SpyOpponent& gone = opponent(0);
    gone.KillBounce(1.0f, 1.0f);
    ASSERT_EQ(roster().activeCarts.size(), 1u);
    runFrames(40);
    EXPECT_EQ(crown().target(), player().cart.get());
    ASSERT_FALSE(hud_->leads.empty());
    EXPECT_TRUE(hud_->leads.back());
    EXPECT_EQ(gone.forced, 0);
}

} // namespace
} // namespace kr::test
