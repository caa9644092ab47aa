#include "HudFixture.h"

#include "platform/render/Camera.h"
#include "presentation/CameraController.h"

#include <algorithm>

namespace kr::test {
namespace {

class RaceHudTest : public HudFixture {
protected:
    // The race under way, with every kart released.
    void race() {
        begin();
        startRace();
        runSeconds(preGameDelay + 0.1);
        ASSERT_EQ(GameState::currentGameState, EGameState::InGame);
    }
};

TEST_F(RaceHudTest, PlaceShowsTheNumberAndItsSuffixForEveryRank) {
    struct Case {
        int rank; // -1: the player is out of the ranked list
        std::string text;
    };
    const Case cases[] = {
        {0, "1<size=70> ST</size>"}, {1, "2<size=70> ND</size>"},  {2, "3<size=70> RD</size>"},
        {3, "4<size=70> TH</size>"}, {-1, "0<size=70> TH</size>"},
    };
    race();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        // The roster ranks by progress every frame: the opponents ahead of the player go above it.
        for (size_t i = 0; i < opponentKarts.size(); ++i) {
            opponentKarts[i]->trackProgress =
                static_cast<int>(i) < c.rank ? 0.9f - 0.1f * i : 0.1f - 0.01f * i;
        }
        player->trackProgress = 0.5f;
        if (c.rank < 0) {
            auto& carts = roster->activeCarts;
            carts.erase(std::remove(carts.begin(), carts.end(), player->cart.get()), carts.end());
        }
        runFrames(1);
        EXPECT_EQ(hud->playerPosition->text, c.text);
    }
}

TEST_F(RaceHudTest, ProgressBarAndMarkersStayWithinTheBar) {
    struct Case {
        float progress;
        float fill;
        float markerX;
    };
    const Case cases[] = {
        {1.2f, 1.0f, kBarX0 + kBarWidth / 2.0f},
        {-0.1f, 0.0f, kBarX0 - kBarWidth / 2.0f},
        {0.25f, 0.25f, kBarX0 - kBarWidth / 4.0f},
    };
    race();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        for (CartController* opponent : opponentKarts) {
            opponent->trackProgress = -1.0f;
        }
        player->trackProgress = c.progress;
        runFrames(1);
        EXPECT_FLOAT_EQ(hud->progress->findImage()->fillAmount, c.fill);
        EXPECT_FLOAT_EQ(hud->playerIndicator->anchoredPosition.x, c.markerX);
        // The player leads, so the leader marker sits on the player's.
        EXPECT_FLOAT_EQ(hud->leaderIndicator->anchoredPosition.x, c.markerX);
    }
}

TEST_F(RaceHudTest, LeaderMarkerSitsHigherAndSmallerWhileThePlayerLeads) {
    begin();
    UiRect& leader = *hud->leaderIndicator->children().front();
    hud->OnLeadChanged(true);
    EXPECT_FLOAT_EQ(leader.anchoredPosition.x, 3.0f);
    EXPECT_FLOAT_EQ(leader.anchoredPosition.y, 95.0f);
    EXPECT_FLOAT_EQ(leader.localScale.x, 0.65f);
    hud->OnLeadChanged(false);
    EXPECT_FLOAT_EQ(leader.anchoredPosition.y, 60.7f);
    EXPECT_FLOAT_EQ(leader.localScale.x, 1.0f);
}

TEST_F(RaceHudTest, CountersWriteTheirFormats) {
    begin();
    GameState::coins = 12.6f;
    hud->coinPrefix = false;
    hud->UpdateCoinCount();
    EXPECT_EQ(hud->coinCount[0]->text, "13");
    EXPECT_EQ(hud->coinCount[1]->text, "13");

    GameState::coins = 125.0f;
    hud->coinPrefix = true;
    hud->UpdateCoinCount();
    EXPECT_EQ(hud->coinCount[0]->text, "$125");

    // The roster's knock-out notice counts the kill and bops the counter.
    roster->playerKills = 3;
    CartManager::OnOpponentKill.invoke();
    EXPECT_EQ(hud->killCount[0]->text, "x3");
    runFrames(2);
    EXPECT_GT(hud->kills->localScale.x, 1.0f);
    runSeconds(0.3);
    EXPECT_FLOAT_EQ(hud->kills->localScale.x, 1.0f);

    game->flyingCoinsCollected = 40.6f;
    hud->UpdateFlyingCoinMultiplier(false);
    EXPECT_EQ(hud->flyingCoins[0]->text, "+41");
}

struct CountdownCase {
    int delay;
    std::vector<std::string> texts; // at 0.5 s, 1.5 s, 2.5 s and 3.5 s after Start; "" is hidden
};

class CountdownTest : public HudFixture, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTest, ShowsTwoOneGoOneSecondEachAndTheSteeringHintForTheDelay) {
    const CountdownCase& c = GetParam();
    preGameDelay = c.delay;
    begin();
    EXPECT_FALSE(hud->countdown->active);
    EXPECT_FALSE(hud->controlsTutorial->active);

    hud->OnStartButtonClicked();
    std::vector<std::string> seen;
    std::vector<bool> hint;
    for (int frame = 1; frame <= 4 * 60; ++frame) {
        runFrames(1);
        if (frame % 60 == 30) {
            seen.push_back(hud->countdown->active ? hud->countdownText->text : "");
        }
        if (frame == c.delay * 60 - 6 || frame == c.delay * 60 + 6) {
            hint.push_back(hud->controlsTutorial->active);
        }
    }
    EXPECT_EQ(seen, c.texts);
    // Up during the countdown, down once the karts are released.
    if (c.delay > 0) {
        EXPECT_EQ(hint, (std::vector<bool>{true, false}));
    } else {
        EXPECT_EQ(hint, (std::vector<bool>{false}));
    }
    // Each step grows the digit along the transition curve from the size it had at the start.
    EXPECT_GT(hud->countdownText->fontSize, 150.0f);
}

INSTANTIATE_TEST_SUITE_P(PreGameDelays, CountdownTest,
                         ::testing::Values(CountdownCase{2, {"2", "1", "Go!", ""}},
                                           CountdownCase{0, {"2", "", "", ""}},
                                           CountdownCase{3, {"2", "1", "Go!", "Go!"}}));

// Every display grows from the panel's own scale and returns to it: a second item restarts the
// display, and one that lands while the last display is shrinking away does not stay that small.
TEST_F(RaceHudTest, ASecondItemRestartsTheDisplayWhichEndsAtThePanelsOwnScale) {
    begin();
    const float rest = hud->powerup->localScale.x;
    hud->PowerupPickup(nullptr);
    EXPECT_TRUE(hud->powerup->active);
    runSeconds(0.1);
    ASSERT_GT(hud->powerup->localScale.x, rest * 1.05f);

    hud->PowerupPickup(nullptr);
    // The first display would end here and hide the panel if it were still running.
    runSeconds(0.95);
    EXPECT_TRUE(hud->powerup->active);
    runSeconds(0.1);
    EXPECT_FALSE(hud->powerup->active);
    EXPECT_FALSE(hud->powerupDisplayRunning());
    EXPECT_FLOAT_EQ(hud->powerup->localScale.x, rest);

    hud->powerupDisplayScale = Curve::linear(0.0f, 1.0f, 1.0f, 0.0f); // full size, shrinking to nothing
    hud->PowerupPickup(nullptr);
    runSeconds(hud->powerupDisplayDuration * 0.95);
    ASSERT_LT(hud->powerup->localScale.x, rest * 0.1f);
    hud->PowerupPickup(nullptr);
    runFrames(1);
    EXPECT_GT(hud->powerup->localScale.x, rest * 0.9f);
}

TEST_F(RaceHudTest, CoinPickupRefreshesTheCounterAtOnceAndSpawnsOneCoinPerStartedCoin) {
    struct Case {
        float amount;
        size_t coins;
    };
    const Case cases[] = {{0.0f, 0}, {-2.0f, 0}, {1.0f, 1}, {2.5f, 3}};
    begin();
    size_t total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        GameState::coins += 1.0f;
        hud->CoinPickup(c.amount, Vec2(100.0f, 200.0f));
        EXPECT_EQ(hud->coinCount[0]->text, "$" + std::to_string(static_cast<int>(GameState::coins)));
        // Not one coin within the call: the first comes after a zero delay, on the next frame.
        EXPECT_EQ(spawned("Coin"), total);
        runFrames(1);
        EXPECT_EQ(spawned("Coin"), total + std::min<size_t>(c.coins, 1));
        if (total == 0 && c.coins > 0) {
            // The coin starts where it was picked up and flies into the first coin text.
            const CoinPickup* coin = engine.scene().findObject("Coin")->getComponent<CoinPickup>();
            EXPECT_EQ(coin->target, hud->coinCountRects[0]);
            const Vec2 at = coin->rect->screenPosition();
            EXPECT_NEAR(at.x, 100.0f, 1e-3f);
            EXPECT_NEAR(at.y, 200.0f, 1e-3f);
        }
        runSeconds(0.2);
        total += c.coins;
        EXPECT_EQ(spawned("Coin"), total);
    }
}

// A coin that landed is switched off and flies again for a later pickup: from the new point, at
// its first size, into the counter, as a new one would.
TEST_F(RaceHudTest, ACoinThatLandedFliesAgainForTheNextPickup) {
    begin();
    hud->CoinPickup(1.0f, Vec2(100.0f, 200.0f));
    runFrames(1);
    const std::vector<CoinPickup*> first = engine.scene().findObjectsOfType<CoinPickup>();
    ASSERT_EQ(first.size(), 1u);
    const Vec2 restScale = first[0]->rect->localScale;
    runSeconds(kCoinSeconds + 0.3);
    EXPECT_TRUE(engine.scene().findObjectsOfType<CoinPickup>().empty()) << "landed and switched off";
    EXPECT_FALSE(first[0]->rect->activeInHierarchy());

    hud->CoinPickup(1.0f, Vec2(300.0f, 400.0f));
    runFrames(1);
    EXPECT_EQ(spawned("Coin"), 1u) << "no coin built for the second pickup";
    const std::vector<CoinPickup*> again = engine.scene().findObjectsOfType<CoinPickup>();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], first[0]);
    EXPECT_TRUE(again[0]->rect->activeInHierarchy());
    EXPECT_EQ(again[0]->target, hud->coinCountRects[0]);
    const Vec2 at = again[0]->rect->screenPosition();
    EXPECT_NEAR(at.x, 300.0f, 1e-3f);
    EXPECT_NEAR(at.y, 400.0f, 1e-3f);
    EXPECT_EQ(again[0]->rect->localScale, restScale);
    runSeconds(kCoinSeconds - 0.05);
    EXPECT_FLOAT_EQ(hud->coins->localScale.x, 1.0f);
    runSeconds(0.1);
    EXPECT_GT(hud->coins->localScale.x, 1.0f) << "its arrival bops the counter";
}

TEST_F(RaceHudTest, ACoinsArrivalBopsItsCounter) {
    begin();
    hud->CoinPickup(1.0f, Vec2(100.0f, 200.0f));
    runSeconds(kCoinSeconds - 0.05);
    EXPECT_FLOAT_EQ(hud->coins->localScale.x, 1.0f);
    runSeconds(0.1);
    EXPECT_GT(hud->coins->localScale.x, 1.0f);

    hud->FlyingCoinPickup(1.0f, Vec2(100.0f, 200.0f));
    runSeconds(0.1);
    EXPECT_EQ(engine.scene().findObjectsOfType<CoinPickup>().back()->target, hud->flyingCoinPanel);
    runSeconds(kCoinSeconds);
    EXPECT_GT(hud->flyingCoinPanel->localScale.x, 1.0f);
}

TEST_F(RaceHudTest, CoinBurstCompletesOncePerCoinInRealTime) {
    begin();
    int completed = 0;
    hud->CoinBurst(0.0f, Vec2(300.0f, 300.0f), [&] { ++completed; });
    hud->CoinBurst(3.0f, Vec2(300.0f, 300.0f), [&] { ++completed; });
    EXPECT_EQ(spawned("BurstCoin"), 3u);
    for (const CoinPickup* coin : engine.scene().findObjectsOfType<CoinPickup>()) {
        EXPECT_EQ(coin->target, coin->rect); // they only spread out around the point
    }
    // A hint holding the game still does not hold the reward.
    engine.time().setTimeScale(0.0f);
    runSeconds(kCoinSeconds + 0.1);
    EXPECT_EQ(completed, 3);
}

TEST_F(RaceHudTest, LandingRewardTransfersTheAirCoinsAfterItsDelay) {
    struct Case {
        float airCoins;
        size_t coins;
        size_t sounds;
        int halfwayMin, halfwayMax; // the flying-coin counter about halfway through its count-down
    };
    const Case cases[] = {{0.0f, 0, 0, 0, 0}, {40.0f, 8, 8, 17, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.airCoins);
        if (hud == nullptr) {
            begin();
        }
        sounds->played.clear();
        const size_t coinsBefore = spawned("Coin");
        game->flyingCoinsCollected = c.airCoins;
        hud->LandingReward(99.0f, 1.5f, false);

        const UiRect& popup = *hud->popupParent->children().back();
        EXPECT_EQ(popup.name, "LandingRewardPopup");
        EXPECT_EQ(popup.children().front()->findLabel()->text, "x1.5");
        const UIPopup* behaviour = engine.scene().findObjectsOfType<UIPopup>().back();
        EXPECT_EQ(behaviour->screenPosition.y, hud->flyingCoinMultiplierTarget->screenPosition().y);

        runSeconds(1.2);
        EXPECT_EQ(spawned("Coin"), coinsBefore);
        runSeconds(0.05 + 0.4);
        EXPECT_EQ(spawned("Coin"), coinsBefore + c.coins);
        const std::string& halfway = hud->flyingCoins[0]->text;
        ASSERT_EQ(halfway.front(), '+');
        EXPECT_GE(std::stoi(halfway.substr(1)), c.halfwayMin) << halfway;
        EXPECT_LE(std::stoi(halfway.substr(1)), c.halfwayMax) << halfway;
        ASSERT_EQ(sounds->played.size(), c.sounds);
        for (size_t i = 0; i < sounds->played.size(); ++i) {
            EXPECT_EQ(sounds->played[i].first, "Coin");
            EXPECT_NEAR(sounds->played[i].second, 0.1f * static_cast<float>(i), 1e-6f);
        }
        runSeconds(0.5);
        EXPECT_EQ(hud->flyingCoins[0]->text, "+0");
    }
}

TEST_F(RaceHudTest, KnockOutPopupStaysATenthOfTheScreenInsideTheEdges) {
    struct Case {
        Vec3 point;
        Vec2 clamped;
    };
    // A 545 x 965 window: the tenths are whole pixels, 54 and 96.
    const Case cases[] = {
        {Vec3(-50.0f, 5000.0f, 3.0f), Vec2(54.0f, 965.0f - 96.0f)},
        {Vec3(900.0f, 10.0f, 3.0f), Vec2(545.0f - 54.0f, 96.0f)},
        {Vec3(200.0f, 300.0f, 3.0f), Vec2(200.0f, 300.0f)},
    };
    begin();
    canvas->setWindowSize(545, 965);
    for (const Case& c : cases) {
        hud->OnOpponentKill(c.point, 24.6f);
        const UIPopup* popup = engine.scene().findObjectsOfType<UIPopup>().back();
        EXPECT_EQ(popup->screenPosition.x, c.clamped.x);
        EXPECT_EQ(popup->screenPosition.y, c.clamped.y);
        EXPECT_EQ(popup->rect->children().front()->findLabel()->text, "+25");
    }
    runSeconds(0.3);
    EXPECT_EQ(spawned("Coin"), 15u);
    // The coins fly behind the popups.
    EXPECT_EQ(hud->popupParent->children().front()->name, "Coin");
    EXPECT_EQ(hud->popupParent->children().back()->name, "KillCoinPopup");
}

struct KillCounterCase {
    bool kartGrowth;
    float visualsScale; // the kart's grown visual root
    float height;       // where the counter floats above it
};

class KillCounterTest : public HudFixture, public ::testing::WithParamInterface<KillCounterCase> {};

TEST_P(KillCounterTest, FloatsAboveThePlayersKartAndShrinksWithDistance) {
    const KillCounterCase& c = GetParam();
    ABSwitchValues values;
    values.KartGrowth = c.kartGrowth;
    inCohort(values);
    begin();
    SceneObject& cameraObject = engine.scene().createObject("RaceCamera");
    Camera& camera = cameraObject.addComponent<Camera>();
    camera.setPixelSize(540, 960);
    CameraController::camera = Ref<Camera>(&camera);
    cameraObject.node().setPosition(Vec3(0.0f, 0.0f, -13.5f));
    player->cart->cartVisuals->node().setLocalScale(Vec3::one() * c.visualsScale);
    hud->killStatsHeightOffset = 2.0f;
    runFrames(1);

    const Vec3 above = camera.worldToScreenPoint(Vec3(0.0f, c.height, 0.0f));
    EXPECT_NEAR(hud->kills->screenPosition().x, above.x, 1e-2f);
    EXPECT_NEAR(hud->kills->screenPosition().y, above.y, 1e-2f);
    EXPECT_FLOAT_EQ(hud->kills->localScale.x, 6.75f / 13.5f);
    CameraController::camera.reset();
}

// In the growth cohort the counter rises with the kart; otherwise it stays at its authored height.
INSTANTIATE_TEST_SUITE_P(Cohorts, KillCounterTest,
                         ::testing::Values(KillCounterCase{false, 3.0f, 2.0f},
                                           KillCounterCase{true, 3.0f, 3.0f}));

TEST_F(RaceHudTest, LaneArrowsLightTheTurnAndDimTheOther) {
    begin();
    UiRect& lanes = *hud->laneSwitch;
    hud->ToggleLaneSwitchActive(true);
    EXPECT_TRUE(lanes.active);
    hud->laneTurnLeft->color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    hud->SetLaneTurn(false);
    EXPECT_FLOAT_EQ(hud->laneTurnLeft->alpha(), hud->laneInactiveAlpha);
    EXPECT_FLOAT_EQ(hud->laneTurnLeft->color.r, 1.0f); // keeps its own colour
    EXPECT_FLOAT_EQ(hud->laneTurnRight->alpha(), 1.0f);
    hud->SetLaneTurn(true);
    EXPECT_FLOAT_EQ(hud->laneTurnLeft->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(hud->laneTurnRight->alpha(), hud->laneInactiveAlpha);
    hud->ToggleLaneSwitchActive(false);
    EXPECT_FALSE(lanes.active);
}

} // namespace
} // namespace kr::test
