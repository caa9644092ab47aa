// The upgrade panel of the results and its selectors, on the HUD's small race scene: what the panel
// shows for a stage and a balance, the tints of the selector chosen, and the purchase button pressed
// through the canvas.
#include "HudFixture.h"

#include "presentation/UIUpgrade.h"
#include "presentation/UpgradeInterfaceController.h"
#include "progression/UserProgression.h"

#include <algorithm>

namespace kr::test {
namespace {

constexpr Color kSpeedLip{0.5f, 0.1f, 0.1f};
constexpr Color kSpeedFace{1.0f, 0.4f, 0.2f};
constexpr Color kCoinsLip{0.4f, 0.3f, 0.0f};
constexpr Color kCoinsFace{1.0f, 0.7f, 0.1f};

class UpgradePanelTest : public HudFixture {
protected:
    void SetUp() override {
        // Speed: display 100 to 200 over 10 stages, the price curve reads 250.7 at 0.3. Coins: its
        // display runs to 124.5, so stage 5 shows 112.25; its price runs straight from 100 to 1000.
        Curve cost = Curve::linear(0.0f, 100.0f, 0.3f, 250.7f);
        cost.addKey({1.0f, 1000.0f, 0.0f, 0.0f});
        progression->upgrades[UpgradeType::Speed] = {"Speed", {1.0f, 1.5f}, {100.0f, 200.0f}, "%", cost, 10};
        progression->upgrades[UpgradeType::Coins] = {
            "Coins", {1.0f, 2.0f}, {100.0f, 124.5f}, "", Curve::linear(0.0f, 100.0f, 1.0f, 1000.0f), 10};
        begin();
        game->userProgression = progression;
        buildPanel();
        runFrames(1);
    }

    void buildPanel() {
        results = &canvas->root().addChild("Results");
        UpgradeInterfaceController& p =
            engine.scene().createObject("UpgradePanel").addComponent<UpgradeInterfaceController>();
        p.userProgression = progression;
        p.upgrades = results;
        p.upgradeInfo = &results->addChild("Info").label();
        p.upgradeCurrent = &results->addChild("Current").label();
        p.upgradeNext = &results->addChild("Next").label();
        p.upgradeCost = &results->addChild("Cost").label();
        p.upgradeButton = {&results->addChild("ButtonLip").image(), &results->addChild("ButtonFace").image()};
        p.nextUpgradeBackground = &results->addChild("NextBackground").image();
        coinButton = &results->addChild("WithCoins");
        coinButton->anchoredPosition = {0.0f, -300.0f};
        coinButton->sizeDelta = {300.0f, 150.0f};
        p.upgradeWithCurrency = coinButton;
        p.upgradeButtonClickable = &coinButton->button();
        UiRect& video = results->addChild("WithVideo");
        video.anchoredPosition = coinButton->anchoredPosition;
        video.sizeDelta = coinButton->sizeDelta;
        p.upgradeWithRewardedVideo = &video;
        hud->m_UpgradeInterfaceController.push_back(&p);
        panel = &p;
        speed = &selector(UpgradeType::Speed, kSpeedLip, kSpeedFace);
        coins = &selector(UpgradeType::Coins, kCoinsLip, kCoinsFace);
    }

    // A selector's face on its tab: the tab's picture is the darker colour, the face's the brighter.
    UIUpgrade& selector(UpgradeType type, Color lip, Color face) {
        const std::string name(ToString(type));
        UiRect& tab = results->addChild(name + "Tab");
        tab.image().color = lip;
        UiRect& own = tab.addChild(name + "Selector");
        own.image().color = face;
        UIUpgrade& upgrade = engine.scene().createObject(name + "Selector").addComponent<UIUpgrade>();
        upgrade.upgradeType = type;
        upgrade.rect = &own;
        return upgrade;
    }

    void setStage(UpgradeType type, int stage) {
        KeyValueStore::instance().setInt(UserProgression::StoreKey(type), stage);
        progression->onEnabled();
    }

    // A finger down and up on the coin button's centre, a frame each, routed by the canvas.
    void tapCoinButton() {
        InputState state;
        state.pointer = {coinButton->screenRect().center(), true, false, true};
        Input::of(engine).setState(state);
        runFrames(1);
        state.pointer = {state.pointer.position, false, true, false};
        Input::of(engine).setState(state);
        runFrames(1);
    }

    bool videoShown() const {
        EXPECT_NE(panel->upgradeWithCurrency->active, panel->upgradeWithRewardedVideo->active)
            << "one variant of the button at a time";
        EXPECT_EQ(panel->upgradeWithRewardedVideoValid(), panel->upgradeWithRewardedVideo->active);
        return panel->upgradeWithRewardedVideo->active;
    }
    int wrenches() const {
        return static_cast<int>(std::count_if(sounds->played.begin(), sounds->played.end(),
                                              [](const auto& sound) { return sound.first == "Wrench"; }));
    }

    std::shared_ptr<UserProgression> progression = std::make_shared<UserProgression>();
    UiRect* results = nullptr;
    UiRect* coinButton = nullptr;
    UpgradeInterfaceController* panel = nullptr;
    UIUpgrade* speed = nullptr;
    UIUpgrade* coins = nullptr;
};

TEST_F(UpgradePanelTest, ShowsTheSelectedUpgradesLevelValuesAndPrice) {
    struct Case {
        const char* name;
        UpgradeType type;
        int stage;
        float balance;
        const char* info;
        const char* current;
        const char* next;
        const char* cost;
        bool video;
    };
    const Case cases[] = {
        {"Affordable", UpgradeType::Speed, 3, 250.0f, "Speed (Level 4)", "130%", "140%", "250", false},
        {"OneCoinShort", UpgradeType::Speed, 3, 249.0f, "Speed (Level 4)", "130%", "140%", "250", true},
        // The last stage offers nothing to buy, and the coin variant shows whatever the balance.
        {"LastStage", UpgradeType::Speed, 10, 0.0f, "Speed (Level 11)", "200%", "MAX", "MAX", false},
        // 112.25 rounds to one decimal with its half to the even neighbour.
        {"HalfToEven", UpgradeType::Coins, 5, 0.0f, "Coins (Level 6)", "112.2", "114.7", "550", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStage(c.type, c.stage);
        GameState::coins = c.balance;
        (c.type == UpgradeType::Speed ? speed : coins)->SetUpgradeActive();

        EXPECT_EQ(panel->upgradeInfo->text, c.info);
        EXPECT_EQ(panel->upgradeCurrent->text, c.current);
        EXPECT_EQ(panel->upgradeNext->text, c.next);
        EXPECT_EQ(panel->upgradeCost->text, c.cost);
        EXPECT_EQ(videoShown(), c.video);
    }
}

TEST_F(UpgradePanelTest, TheSelectorChosenTintsThePanelAndDecidesWhatTheButtonBuys) {
    GameState::coins = 1000.0f;
    coins->SetUpgradeActive();
    EXPECT_EQ(hud->selectedUpgrade, UpgradeType::Coins);
    EXPECT_EQ(panel->upgradeButton[0]->color, kCoinsLip);
    EXPECT_EQ(panel->upgradeButton[1]->color, kCoinsFace);
    EXPECT_EQ(panel->nextUpgradeBackground->color, kCoinsFace);

    tapCoinButton();
    EXPECT_EQ(progression->GetUpgradeStage(UpgradeType::Coins), 1);
    EXPECT_EQ(progression->GetUpgradeStage(UpgradeType::Speed), 0);
    EXPECT_FLOAT_EQ(GameState::coins, 900.0f);
    EXPECT_EQ(hud->coinCount.front()->text, "$900");
    EXPECT_EQ(panel->upgradeInfo->text, "Coins (Level 2)") << "the purchase shows at once";
    EXPECT_EQ(panel->upgradeButton[1]->color, kCoinsFace) << "a refresh after a purchase keeps the tints";
    EXPECT_EQ(wrenches(), 0) << "only Speed is fitted with the wrench";

    speed->SetUpgradeActive();
    EXPECT_EQ(panel->upgradeInfo->text, "Speed (Level 1)");
    EXPECT_EQ(panel->upgradeButton[0]->color, kSpeedLip);
    EXPECT_EQ(panel->nextUpgradeBackground->color, kSpeedFace);
}

TEST_F(UpgradePanelTest, TheCoinButtonTakesThePriceOnlyWhenTheCoinsCoverIt) {
    setStage(UpgradeType::Speed, 3);
    GameState::coins = 249.0f;
    speed->SetUpgradeActive();
    ASSERT_TRUE(videoShown());
    tapCoinButton();
    EXPECT_EQ(progression->GetUpgradeStage(UpgradeType::Speed), 3);
    EXPECT_FLOAT_EQ(GameState::coins, 249.0f);

    // A coin more, earned after the panel last showed (it shows first when the scene starts, long
    // before a race pays): the panel offers the coin button again.
    GameState::coins = 250.0f;
    runFrames(1);
    ASSERT_FALSE(videoShown());
    tapCoinButton();
    EXPECT_EQ(progression->GetUpgradeStage(UpgradeType::Speed), 4);
    EXPECT_FLOAT_EQ(GameState::coins, 0.0f);
    EXPECT_EQ(KeyValueStore(KeyValueStore::instance().file()).getInt("Upgrade_Speed", -1), 4);
    EXPECT_EQ(hud->coinCount.front()->text, "$0");
    EXPECT_EQ(panel->upgradeInfo->text, "Speed (Level 5)");
    EXPECT_EQ(wrenches(), 1);
}

} // namespace
} // namespace kr::test
