/*
 * Drives the HUD through the screens of a race and checks what each one shows: start, racing and
 * results panels, the revive panel, the hints that slow the game, and name entry. A test first
 * puts in place what the HUD reads at start-up, such as stored keys, cohort values or the opponent
 * count, and then calls begin(). After that it either changes the game state and lets simulated
 * time pass, or calls a HUD method directly, and reads the widgets. Stored values are checked
 * through a second store opened on the same file, so a value held only in memory does not pass.
 */
#include "HudFixture.h"

#include <algorithm>

namespace kr::test {
namespace {

// Adds a view of the stored file and a way to knock out karts to the HUD fixture; the cohort tests
// below build on it too.
class ResultsHudTest : public HudFixture {
protected:
    // What a new process would read from disk now.
    KeyValueStore onDisk() const { return KeyValueStore(KeyValueStore::instance().file()); }

    // The roster as an end of race with these opponents knocked out, first knocked out first.
    void knockOut(std::initializer_list<int> opponents) {
        for (int index : opponents) {
            Cart* cart = opponentKarts[static_cast<size_t>(index)]->cart.get();
            auto& carts = roster->activeCarts;
            // Erasing keeps the remaining karts in order. A kart that is not in the list is still
            // added to the knocked-out ones, so an index must not be given twice.
            carts.erase(std::remove(carts.begin(), carts.end(), cart), carts.end());
            roster->killedOpponents.emplace_back(cart);
        }
    }
};

TEST_F(ResultsHudTest, ScreensFollowTheGameState) {
    begin();
    hud->countdown->active = true; // what a last race might have left on
    EXPECT_TRUE(hud->preGame->active);
    EXPECT_TRUE(hud->inGame->active);
    EXPECT_FALSE(hud->postGame->active);
    EXPECT_FALSE(hud->playerPositionRect->active);
    GameState::SetGameState(EGameState::PreGame);
    EXPECT_FALSE(hud->countdown->active);
    EXPECT_FALSE(hud->powerup->active);
    // The alpha is compared with its end value, so the wait has to outlast the whole fade.
    runSeconds(1.1);
    EXPECT_FLOAT_EQ(hud->trackProgress->alpha, 0.0f);

    startRace();
    EXPECT_FALSE(hud->preGame->active);
    EXPECT_TRUE(hud->playerPositionRect->active);
    EXPECT_TRUE(hud->inGame->active);
    EXPECT_FALSE(hud->postGame->active);
    runSeconds(1.1);
    EXPECT_FLOAT_EQ(hud->trackProgress->alpha, 1.0f);
}

TEST_F(ResultsHudTest, ResultsOpenThreeSecondsAfterAWinAndOneAfterALoss) {
    struct Case {
        bool won;
        double delay;
        std::string headline;
    };
    // A win is checked closed at 2.9 s and open at 3.1 s, a loss closed at 0.9 s and open at 1.1
    // s.
    const Case cases[] = {{true, 3.0, "Finish!"}, {false, 1.0, "Unlucky!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.won);
        // Only the first case sets up the HUD. The second reuses it, which is why the two panels
        // are put back by hand below.
        if (hud == nullptr) {
            begin();
            startRace();
        }
        hud->postGame->active = false;
        hud->inGame->active = true;
        game->postGameSuccess = c.won;
        // The result has to be set before this call. In the second case the state is already
        // EndGame, so setting the same state again must still start the delay.
        GameState::SetGameState(EGameState::EndGame);
        runSeconds(c.delay - 0.1);
        EXPECT_FALSE(hud->postGame->active);
        EXPECT_TRUE(hud->inGame->active);
        runSeconds(0.2);
        EXPECT_TRUE(hud->postGame->active);
        EXPECT_FALSE(hud->inGame->active);
        EXPECT_EQ(hud->finishText[0]->text, c.headline);
    }
}

TEST_F(ResultsHudTest, ALostRaceShowsDisqualifiedInsteadOfTheStandings) {
    begin();
    hud->revive->active = true;
    roster->playerKills = 2;
    // 12.6 coins must read "13": the count is rounded, not cut off.
    game->coinsCollectedThisRound = 12.6f;
    hud->PostGameEvaluation(false, 0);
    EXPECT_FALSE(hud->revive->active);
    EXPECT_EQ(hud->finishText[0]->text, "Unlucky!");
    EXPECT_TRUE(hud->postPlaceRect->active);
    EXPECT_EQ(hud->postPlace->text, "Disqualified!");
    EXPECT_FALSE(hud->rankingsParent->active);
    // The rows still hold their authored text, so a loss hides the standings without filling them
    // in.
    EXPECT_EQ(hud->standingsNames[0]->text, "authored");
    EXPECT_TRUE(hud->postGameContinue->active);
    EXPECT_TRUE(continuePulse->enabled());
    EXPECT_EQ(hud->postCoinCount[0]->text, "13");
    EXPECT_EQ(hud->postKillCount[0]->text, "2");

    // The same HUD is evaluated again as a win, so everything the loss switched has to be switched
    // back.
    hud->PostGameEvaluation(true, 0);
    EXPECT_EQ(hud->finishText[0]->text, "Finish!");
    EXPECT_FALSE(hud->postPlaceRect->active);
    EXPECT_TRUE(hud->rankingsParent->active);
}

TEST_F(ResultsHudTest, LevelBarShowsTheStagesOfTheLevelAndAFullBarAtItsEnd) {
    struct Case {
        int level; // races won, three stages a level
        float fill;
        std::string current, next;
    };
    // The level shown is the wins divided by three, rounded down, plus one, and the fill is the
    // remainder in thirds, with a remainder of 0 drawn as a full bar. Five wins: 5 / 3 + 1 = 2 and
    // a remainder of 2, so "2", "3" and 2/3. Three wins: "2", "3" and a full bar.
    const Case cases[] = {
        {0, 1.0f, "1", "2"},        {1, 1.0f / 3.0f, "1", "2"}, {3, 1.0f, "2", "3"},
        {5, 2.0f / 3.0f, "2", "3"}, {6, 1.0f, "3", "4"},
    };
    begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        GameState::level = c.level;
        hud->PostGameEvaluation(true, 0);
        EXPECT_FLOAT_EQ(hud->levelProgress->fillAmount, c.fill);
        EXPECT_EQ(hud->currentLevel->text, c.current);
        EXPECT_EQ(hud->nextLevel->text, c.next);
    }
}

TEST_F(ResultsHudTest, StandingsListTheRacingKartsThenTheKnockedOutOnesInTheRowsThereAre) {
    // Set before begin(), which builds the karts.
    opponents = 5;
    begin();
    KeyValueStore::instance().setString("playerName", "Ada");
    // The name was stored after begin() and not through the name field, so the tag has to be told
    // to read it again.
    player->cart->actorTag->getComponent<ActorTag>()->SetTags();
    knockOut({3, 1});
    // Rank: Driver0, the player, Driver2, Driver4 still racing.
    for (size_t i = 0; i < opponentKarts.size(); ++i) {
        // Progress falls from 0.9 for Driver0 to 0.5 for Driver4 in steps of 0.1. The player's
        // 0.85 lies below Driver0 and above the 0.7 of Driver2, since Driver1 with 0.8 is out.
        opponentKarts[i]->trackProgress = 0.9f - 0.1f * static_cast<float>(i);
    }
    player->trackProgress = 0.85f;
    startRace();
    ASSERT_EQ(roster->activeCarts.size(), 4u);

    hud->UpdateStandings();
    std::vector<std::string> rows;
    for (const TextLabel* row : hud->standingsNames) {
        rows.push_back(row->text);
    }
    // Six karts compete for five rows. The four still racing come first, then the knocked-out ones
    // in the order they went out, so Driver1 finds no row left.
    EXPECT_EQ(rows, (std::vector<std::string>{"Driver0", "Ada", "Driver2", "Driver4", "Driver3"}));

    // More rows than karts: the rows below the last kart keep their authored text.
    for (int i = 0; i < 3; ++i) {
        TextLabel& extra = hud->rankingsParent->addChild("Extra").label();
        // A marker text: it survives only in rows that the update does not write.
        extra.text = "authored";
        hud->standingsNames.push_back(&extra);
    }
    // With eight rows and six karts, rows 4 and 5 take the knocked-out karts and the last two stay
    // as they were.
    hud->UpdateStandings();
    EXPECT_EQ(hud->standingsNames[4]->text, "Driver3");
    EXPECT_EQ(hud->standingsNames[5]->text, "Driver1");
    EXPECT_EQ(hud->standingsNames[6]->text, "authored");
}

TEST_F(ResultsHudTest, ContinueLoadsTheNextRace) {
    begin();
    bool loading = false;
    // Loading is observed through its announcement. No frame is run after the click, so the event
    // must fire before the click handler returns.
    GameState::OnBeforeLoading.add([&] { loading = true; });
    hud->OnContinueButtonClicked();
    EXPECT_TRUE(loading);
}

TEST_F(ResultsHudTest, RevivePanelDrainsItsBarOverSixSeconds) {
    begin();
    // Gives the HUD a continue label to write to, so that its text can be read once the countdown
    // is over.
    hud->postGameContinueText.push_back(&hud->postGameContinue->addChild("Text").label());
    hud->ReviveCountdown();
    EXPECT_TRUE(hud->revive->active);
    runSeconds(3.0);
    // Half of the six seconds leaves half the bar. The tolerance of 0.02 amounts to 0.12 s of
    // countdown.
    EXPECT_NEAR(hud->reviveBar->fillAmount, 0.5f, 0.02f);
    runSeconds(3.1);
    EXPECT_FALSE(hud->revive->active);
    EXPECT_EQ(hud->postGameContinueText[0]->text, "Continue");
}

// One cohort setting with what the HUD must show for it. A coinTotal of "authored" means the label
// is left untouched.
struct CohortCase {
    bool noStartScreen;
    bool laneSwitchShown; // the panel is authored visible
    std::string coinTotal;
};

class CohortHudTest : public ResultsHudTest, public ::testing::WithParamInterface<CohortCase> {};

TEST_P(CohortHudTest, NoStartScreenCohortKeepsTheLanePanelAndShowsTheCoinTotal) {
    const CohortCase& c = GetParam();
    ABSwitchValues values;
    values.ABNoStartScreen = c.noStartScreen;
    // The cohort has to be chosen before begin(), because the lane panel is checked right after
    // it.
    inCohort(values);
    begin();
    EXPECT_EQ(hud->laneSwitch->active, c.laneSwitchShown);
    GameState::coins = 47.0f;
    hud->PostGameEvaluation(true, 0);
    EXPECT_EQ(hud->postCoinCountTotal[0]->text, c.coinTotal);
}

INSTANTIATE_TEST_SUITE_P(Cohorts, CohortHudTest,
                         ::testing::Values(CohortCase{false, false, "authored"},
                                           CohortCase{true, true, "47"}));

TEST_F(ResultsHudTest, NewEndLevelCohortPutsTheLandingPopupOnItsOwnTargetWithPraise) {
    ABSwitchValues values;
    values.NewEndLevel = true;
    inCohort(values);
    begin();
    hud->ABflyingCoinMultiplierTarget = &hud->inGame->addChild("ABMultiplierTarget");
    // An offset of its own, so that the popup's height tells whether it was placed on this target.
    hud->ABflyingCoinMultiplierTarget->anchoredPosition = {0.0f, -200.0f};
    hud->LandingReward(0.0f, 3.0f, true);
    const UIPopup* popup = engine.scene().findObjectsOfType<UIPopup>().back();
    EXPECT_EQ(popup->screenPosition.y, hud->ABflyingCoinMultiplierTarget->screenPosition().y);
    const LandingMultiplierPopup* praise = popup->object().getComponent<LandingMultiplierPopup>();
    ASSERT_NE(praise, nullptr);
    EXPECT_FLOAT_EQ(praise->m_MultiplierText.fontSize, LandingMultiplierPopup::kPerfectFontSize);
    // Searched for rather than compared whole, since the label may carry words of praise beside
    // the multiplier.
    EXPECT_NE(praise->m_MultiplierText.text.find("x3"), std::string::npos);
}

// --- Hints ------------------------------------------------------------------------------------------

TEST_F(ResultsHudTest, RammingHintShowsOnlyWhileNeverSeenAndSlowsTheGame) {
    struct Case {
        int stored; // INT32_MIN: absent
        bool shows;
    };
    // A missing key counts as 0 and shows the hint; any other stored value, -1 or 5 here, keeps it
    // away. INT32_MIN only marks the missing key and is never stored.
    const Case cases[] = {{INT32_MIN, true}, {0, true}, {-1, false}, {5, false}};
    begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.stored == INT32_MIN) {
            KeyValueStore::instance().deleteKey("tutorialKill");
        } else {
            KeyValueStore::instance().setInt("tutorialKill", c.stored);
        }
        // A case that shows the hint leaves the panel open and time slowed, so each case starts
        // from normal values again.
        hud->tutorialKillPanel->active = false;
        engine.time().setTimeScale(1.0f);
        engine.time().setPhysicsStepSeconds(kStep);

        hud->CheckKillTutorial();
        EXPECT_EQ(hud->tutorialKillPanel->active, c.shows);
        EXPECT_FLOAT_EQ(engine.time().timeScale(), c.shows ? 0.1f : 1.0f);
        // Physics keeps its steps per real second.
        EXPECT_FLOAT_EQ(engine.time().physicsStepSeconds(), c.shows ? 0.1f / 60.0f : kStep);
    }
}

TEST_F(ResultsHudTest, DismissingTheRammingHintStoresItAndRestoresNormalSpeed) {
    begin();
    hud->CheckKillTutorial();
    hud->ToggleKillTutorial(false);
    EXPECT_FALSE(hud->tutorialKillPanel->active);
    // The default of 0 differs from the expected -1, so a value that never reached the file fails
    // here.
    EXPECT_EQ(onDisk().getInt("tutorialKill", 0), -1);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine.time().physicsStepSeconds(), 1.0f / 60.0f);

    // The settings panel re-arms it, shown at normal speed.
    engine.time().setTimeScale(0.5f);
    // The scale of 0.5 is neither the normal 1 nor the hint's 0.1, so finding it unchanged shows
    // that opening the panel this way leaves time alone.
    hud->ToggleKillTutorial(true);
    EXPECT_TRUE(hud->tutorialKillPanel->active);
    EXPECT_EQ(onDisk().getInt("tutorialKill", -1), 0);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.5f);
}

TEST_F(ResultsHudTest, ARaceThatEndsWithAHintUpLeavesTheNextAtNormalSpeed) {
    begin();
    hud->CheckKillTutorial();
    // Without slow motion to begin with, the checks after the teardown would prove nothing.
    ASSERT_FLOAT_EQ(engine.time().timeScale(), 0.1f);
    // Time scale and physics step belong to the engine and outlive the HUD, so the HUD has to
    // restore them as it goes. It has one frame to do so.
    hud->object().destroy();
    runFrames(1);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine.time().physicsStepSeconds(), 1.0f / 60.0f);
}

TEST_F(ResultsHudTest, GlidingHintHoldsSlowMotionUntilAPressAndClosesTheFrameAfter) {
    begin();
    startRace();
    // A finger already on the screen when the glide begins is no press.
    InputState held = Input::of(engine).state();
    held.pointer.held = true;
    Input::of(engine).setState(held);
    player->OnFinishGlideStart.invoke(0.0f);
    EXPECT_TRUE(hud->flyingCoinPanel->active);
    EXPECT_TRUE(hud->tutorialGlidingPanel->active);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.1f);
    EXPECT_FLOAT_EQ(engine.time().physicsStepSeconds(), 0.1f / 60.0f);
    // Half a second with the finger still down: holding must not close the hint.
    runFrames(30);
    EXPECT_TRUE(hud->tutorialGlidingPanel->active);

    pressPointer();
    runFrames(1);
    // One frame after the press the hint is still up and nothing is stored; closing, storing and
    // restoring the speed all fall on the second frame.
    EXPECT_TRUE(hud->tutorialGlidingPanel->active);
    EXPECT_NE(onDisk().getInt("tutorialGlider", 0), -1);
    runFrames(1);
    EXPECT_FALSE(hud->tutorialGlidingPanel->active);
    EXPECT_EQ(onDisk().getInt("tutorialGlider", 0), -1);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine.time().physicsStepSeconds(), 1.0f / 60.0f);
}

TEST_F(ResultsHudTest, GlidingHintNeverRunsAgainOnceDone) {
    KeyValueStore::instance().setInt("tutorialGlider", -1);
    begin();
    startRace();
    player->OnFinishGlideStart.invoke(0.0f);
    // Only the hint is skipped. The coin panel still opens with the glide.
    EXPECT_TRUE(hud->flyingCoinPanel->active);
    EXPECT_FALSE(hud->tutorialGlidingPanel->active);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
}

// --- Name entry -------------------------------------------------------------------------------------

TEST_F(ResultsHudTest, NameFieldStoresEveryKeystrokeAndThePlayersTagFollowsIt) {
    begin();
    TextInput& field = *hud->nameInput;
    // Kept as a reference across all the typing, so it is this same tag that must change with each
    // key.
    const ActorTag& tag = *player->cart->actorTag->getComponent<ActorTag>();
    EXPECT_EQ(tag.actorName, "YOU");
    field.setFocused(true);
    for (const char* typed : {"A", "d", "a"}) {
        field.type(typed);
        // On disk at once: a player who closes the game mid-name keeps what is typed.
        EXPECT_EQ(onDisk().getString("playerName"), field.value());
        EXPECT_EQ(tag.actorName, field.value());
    }
    // Three backspaces take back the three letters. The key must stay on disk, as the default
    // "absent" would show if it were removed, while the tag falls back to "YOU".
    field.type("\b\b\b");
    EXPECT_TRUE(onDisk().hasKey("playerName"));
    EXPECT_EQ(onDisk().getString("playerName", "absent"), "");
    EXPECT_EQ(tag.actorName, "YOU");
}

TEST_F(ResultsHudTest, StoredNameIsPutBackIntoTheField) {
    // Stored before begin(), so both the field and the tag have to pick it up during set-up,
    // without any typing.
    KeyValueStore::instance().setString("playerName", "Ada");
    begin();
    EXPECT_EQ(hud->nameInput->value(), "Ada");
    EXPECT_EQ(player->cart->actorTag->getComponent<ActorTag>()->actorName, "Ada");
}

TEST_F(ResultsHudTest, StartButtonStartsTheRace) {
    begin();
    ASSERT_EQ(GameState::currentGameState, EGameState::PreGame);
    hud->OnStartButtonClicked();
    EXPECT_EQ(GameState::currentGameState, EGameState::InGame);
    // The countdown is off in PreGame, so finding it on shows that the HUD followed the state
    // change within the click.
    EXPECT_TRUE(hud->countdown->active);
}

} // namespace
} // namespace kr::test
