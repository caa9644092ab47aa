/*
 * Checks how UserProgression turns a stored stage into a value, a display figure and a price, and
 * what a purchase changes. setStage writes a stage to the store and has the progression read it
 * again; race then supplies the GameState whose static coins pay. A purchase is followed through
 * to its effects: the balance, the file on disk, OnCartUpgradePurchased, the kart's looks and the
 * HUD. Recorder components placed in the race scene note the last two.
 */
#include "CoreFixture.h"
#include "core/IPlayerKartLooks.h"
#include "support/QuietRaceHud.h"

#include <gmock/gmock.h>

namespace kr::test {
namespace {

// The player's kart's looks, as a purchase refreshes them.
class LooksRecorder : public Component, public IPlayerKartLooks {
public:
    // Every stage received, in order, so that repeated refreshes and missing ones both show.
    std::vector<int> stages;

    void SetUpgradeStage(int index) override { stages.push_back(index); }
};

// Speed: values 1 to 1.5 and display 100 to 200 over 10 stages; the cost curve reads 250.7 at 0.3
// and 900.6 at 0.9.
class UserProgressionTest : public CoreFixture {
protected:
    // Speed joins the Coins upgrade that CoreFixture has set up. Coins takes over the same cost
    // curve but keeps its value range of 1 to 2.
    UserProgressionTest() {
        Curve cost = Curve::linear(0.0f, 100.0f, 0.3f, 250.7f);
        cost.addKey({0.9f, 900.6f, 0.0f, 0.0f});
        cost.addKey({1.0f, 1000.0f, 0.0f, 0.0f});
        progression->upgrades[UpgradeType::Speed] = {"Speed", {1.0f, 1.5f}, {100.0f, 200.0f}, "%", cost, 10};
        progression->upgrades[UpgradeType::Coins].cost = cost;
    }

    void setStage(UpgradeType type, int stage) {
        // The store must be written first: onEnabled is what copies the stage from it into the
        // progression.
        KeyValueStore::instance().setInt(UserProgression::StoreKey(type), stage);
        progression->onEnabled();
    }

    // A race scene whose GameState pays for purchases.
    GameState& race() {
        // Runs no frame, unlike startRace, so the race has not begun when a purchase is made.
        engine.loadSceneNow("Main_Small");
        GameState* game = GameState::Instance();
        EXPECT_NE(game, nullptr);
        return *game;
    }
};

TEST_F(UserProgressionTest, FreshInstallReadsStageZeroForEveryUpgrade) {
    // Emptied so that the two entries counted below can only come from onEnabled, which makes one
    // for each configured upgrade even when the store has no key for it.
    progression->userUpgrades.clear();
    progression->onEnabled();

    EXPECT_EQ(progression->userUpgrades.size(), 2u);
    EXPECT_EQ(progression->GetUpgradeStage(UpgradeType::Speed), 0);
    EXPECT_EQ(progression->GetUpgradeStage(UpgradeType::Coins), 0);
    EXPECT_FLOAT_EQ(progression->GetUpgradeValue(UpgradeType::Speed, false), 1.0f);
}

// Value and display share one fraction, stage / 10. Stage 3 gives 1 + 0.5 * 0.3 = 1.15 and 100 +
// 100 * 0.3 = 130; with nextStage set, the fraction is 0.4, giving 1.2 and 140.
struct StageCase {
    int stage;
    bool nextStage;
    float value;
    float display;
};

class UpgradeValueTest : public UserProgressionTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(UpgradeValueTest, InterpolatesOverTheStages) {
    const StageCase& c = GetParam();
    setStage(UpgradeType::Speed, c.stage);

    EXPECT_FLOAT_EQ(progression->GetUpgradeValue(UpgradeType::Speed, c.nextStage), c.value);
    EXPECT_FLOAT_EQ(progression->GetUpgradeDisplay(UpgradeType::Speed, c.nextStage), c.display);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, UpgradeValueTest,
    ::testing::Values(StageCase{0, false, 1.0f, 100.0f}, StageCase{3, false, 1.15f, 130.0f},
                      StageCase{3, true, 1.2f, 140.0f}, StageCase{4, false, 1.2f, 140.0f},
                      StageCase{4, true, 1.25f, 150.0f}, StageCase{10, false, 1.5f, 200.0f},
                      // The next stage past the last reads the last.
                      StageCase{10, true, 1.5f, 200.0f}));

// The price of the next stage is read at the fraction already bought, so stage 3 reads the curve
// at 0.3. The fractional part is dropped, not rounded: 250.7 costs 250 and 900.6 costs 900.
TEST_F(UserProgressionTest, CostIsTheCurveAtTheBoughtFractionCutToWholeCoins) {
    setStage(UpgradeType::Speed, 0);
    EXPECT_EQ(progression->GetUpgradeCost(UpgradeType::Speed), 100);
    setStage(UpgradeType::Speed, 3);
    EXPECT_EQ(progression->GetUpgradeCost(UpgradeType::Speed), 250);
    setStage(UpgradeType::Speed, 9); // the last purchasable stage: 9 of 10 bought
    EXPECT_EQ(progression->GetUpgradeCost(UpgradeType::Speed), 900);
}

TEST_F(UserProgressionTest, PurchaseNeedsTheWholeCost) {
    setStage(UpgradeType::Speed, 3);
    GameState& game = race();
    int purchases = 0;
    game.OnCartUpgradePurchased.add([&] { ++purchases; });
    const LooksRecorder& looks = game.scene().createObject("PlayerKart").addComponent<LooksRecorder>();

    // One coin short of the 250 that stage 3 costs; the second attempt has exactly 250, which must
    // be enough and leave 0.
    GameState::coins = 249.0f;
    // An optional, because there are three answers: false means too few coins, while an empty one
    // means there is no stage left to buy.
    EXPECT_EQ(progression->CanPurchaseUpgrade(UpgradeType::Speed), std::optional<bool>(false));
    progression->BuyUpgrade(UpgradeType::Speed, true);
    EXPECT_EQ(progression->GetUpgradeStage(UpgradeType::Speed), 3);
    EXPECT_FLOAT_EQ(GameState::coins, 249.0f);
    EXPECT_EQ(purchases, 0);
    EXPECT_THAT(looks.stages, ::testing::ElementsAre(3)) << "the looks are refreshed all the same";

    GameState::coins = 250.0f;
    EXPECT_EQ(progression->CanPurchaseUpgrade(UpgradeType::Speed), std::optional<bool>(true));
    progression->BuyUpgrade(UpgradeType::Speed, true);
    EXPECT_EQ(progression->GetUpgradeStage(UpgradeType::Speed), 4);
    EXPECT_FLOAT_EQ(GameState::coins, 0.0f);
    EXPECT_EQ(game.coinsCollectedThisRound, 0.0f); // spending is not earning
    EXPECT_EQ(purchases, 1);
    // Read from the file, so the purchase has to flush the store itself and not wait for the end
    // of the race.
    EXPECT_EQ(intOnDisk("Upgrade_Speed", -1), 4);
    EXPECT_THAT(looks.stages, ::testing::ElementsAre(3, 4));
}

// Coins pays the same 250 at stage 3 and is saved likewise, leaving 750 of 1000.
// OnCartUpgradePurchased stays silent because this upgrade does not concern the kart.
TEST_F(UserProgressionTest, CoinsPurchaseRaisesTheStageWithoutTheKartCallbacks) {
    setStage(UpgradeType::Coins, 3);
    GameState& game = race();
    int purchases = 0;
    game.OnCartUpgradePurchased.add([&] { ++purchases; });
    GameState::coins = 1000.0f;

    progression->BuyUpgrade(UpgradeType::Coins, true);

    EXPECT_EQ(progression->GetUpgradeStage(UpgradeType::Coins), 4);
    EXPECT_FLOAT_EQ(GameState::coins, 750.0f);
    EXPECT_EQ(purchases, 0);
    EXPECT_EQ(intOnDisk("Upgrade_Coins", -1), 4);
}

// The upgrade panels decide what the upgrade button buys, and show the purchase at once.
class SelectingHud : public QuietRaceHud {
public:
    static constexpr const char* kTypeName = "SelectingHud";
    // Differs from Speed so that a button which ignored the HUD's choice and bought Speed would be
    // caught.
    UpgradeType selected = UpgradeType::Coins;
    std::vector<UpgradeType> displayed;
    int coinCountRefreshes = 0;

    UpgradeType SelectedUpgrade() const override { return selected; }
    void UpdateUpgradeDisplay(UpgradeType type, const std::vector<Color>&) override {
        displayed.push_back(type);
    }
    void UpdateCoinCount() override { ++coinCountRefreshes; }
};

TEST_F(UserProgressionTest, TheUpgradeButtonBuysWhatTheHudShowsAndTheHudShowsThePurchase) {
    GameState& game = race();
    game.userProgression = progression;
    SelectingHud& hud = game.scene().createObject("Hud").addComponent<SelectingHud>();
    GameState::coins = 1000.0f;

    // Passes no upgrade type: GameState asks the HUD for it. Coins is at stage 0, where the curve
    // reads 100, so 900 of the 1000 coins remain, and the HUD is refreshed once for the upgrade
    // and once for the coin count.
    game.BuyUpgrade(true);

    EXPECT_EQ(progression->GetUpgradeStage(UpgradeType::Coins), 1);
    EXPECT_EQ(progression->GetUpgradeStage(UpgradeType::Speed), 0);
    EXPECT_FLOAT_EQ(GameState::coins, 900.0f);
    EXPECT_THAT(hud.displayed, ::testing::ElementsAre(UpgradeType::Coins));
    EXPECT_EQ(hud.coinCountRefreshes, 1);
}

TEST_F(UserProgressionTest, GrantedPurchaseTakesNoCoins) {
    setStage(UpgradeType::Speed, 3);
    race();
    GameState::coins = 0.0f;

    // The second argument says whether to pay. With false the balance is not consulted, so the
    // stage rises even with 0 coins where 250 would be due.
    progression->BuyUpgrade(UpgradeType::Speed, false);

    EXPECT_EQ(progression->GetUpgradeStage(UpgradeType::Speed), 4);
    EXPECT_FLOAT_EQ(GameState::coins, 0.0f);
}

TEST_F(UserProgressionTest, LastStageCannotBeBought) {
    setStage(UpgradeType::Speed, 10);
    GameState& game = race();
    int purchases = 0;
    game.OnCartUpgradePurchased.add([&] { ++purchases; });
    const LooksRecorder& looks = game.scene().createObject("PlayerKart").addComponent<LooksRecorder>();
    // Far more than any price on the curve, so a refusal can only come from the stage.
    GameState::coins = 100000.0f;

    EXPECT_EQ(progression->CanPurchaseUpgrade(UpgradeType::Speed), std::nullopt);
    progression->BuyUpgrade(UpgradeType::Speed, true);
    // Granting the upgrade without payment must not pass the last stage either. Unlike a refusal
    // for lack of coins, neither attempt refreshes the looks.
    progression->BuyUpgrade(UpgradeType::Speed, false);

    EXPECT_EQ(progression->GetUpgradeStage(UpgradeType::Speed), 10);
    EXPECT_FLOAT_EQ(GameState::coins, 100000.0f);
    EXPECT_EQ(purchases, 0);
    EXPECT_TRUE(looks.stages.empty()) << "nothing changed, so the looks are left alone";
}

TEST_F(UserProgressionTest, StagesSurviveIntoTheNextProcess) {
    // Increments add to the stage held so far, 2 and then 1, and are saved without any race scene
    // being loaded.
    progression->IncrementUpgrade(UpgradeType::Speed, 2);
    progression->IncrementUpgrade(UpgradeType::Speed, 1);

    KeyValueStore::resetInstanceForTests(); // a new process opens the store from disk
    UserProgression next;
    // The configuration is not part of the store. onEnabled reads stages for the configured
    // upgrades, so it has to be copied before that call.
    next.upgrades = progression->upgrades;
    next.onEnabled();

    EXPECT_EQ(next.GetUpgradeStage(UpgradeType::Speed), 3);
    EXPECT_EQ(next.GetUpgradeStage(UpgradeType::Coins), 0);
}

} // namespace
} // namespace kr::test
