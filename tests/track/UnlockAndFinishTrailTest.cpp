/*
 * Covers two things that happen around the end of a race: announcing newly unlocked kinds of track
 * utility, and showing the trail of collectibles along the finish glide. Both fixtures build a
 * race around a straight level and add their own objects in the setup callback of the controller.
 * The unlock tests store a stage, end the race as won or lost, then read the saved keys and the
 * popup. The trail tests start the glide through a fake glider and compare the collectibles'
 * positions with a line computed here independently.
 */
#include "TrackFixture.h"

#include "track/Collectible.h"
#include "track/IFinishGlider.h"
#include "track/UnlockObjectPopup.h"

#include <cmath>

using namespace kr;
using namespace kr::test;

namespace {

PlayableLevel playable(Template level) {
    PlayableLevel p;
    p.level = std::move(level);
    return p;
}

std::shared_ptr<ObjectUtilityDatas> records(std::vector<ObjectData> list) {
    auto datas = std::make_shared<ObjectUtilityDatas>();
    datas->objectDatas = std::move(list);
    return datas;
}

// The texts are built from the record's name so that tests can tell the kinds apart: Items gives
// "Items explained" and a preview object called "ItemsPreview". The preview's builder adds
// nothing, as just its name and placement are checked.
ObjectData announced(ObjectEnum kind, int unlockLevel) {
    ObjectData data = kindRecord(kind, 0.0f, unlockLevel);
    data.useUnlockPopup = true;
    data.describe = data.name + " explained";
    data.previewTemplate = Template{data.name + "Preview", [](SceneObject&) {}};
    data.scalePreview = Vec3(2.0f, 2.0f, 2.0f);
    data.offsetPreview = Vec3(0.0f, 1.0f, 0.0f);
    return data;
}

// The player's kart as the finish trail asks for it.
class FakeGlider : public Component, public IFinishGlider {
public:
    // The test fires this itself to begin the glide; the fake does nothing on its own.
    CallbackList<float> started;
    Vec3 bodyPosition;
    float gravity = 4.0f;
    float forward = 20.0f;

    CallbackList<float>& FinishGlideStarted() override { return started; }
    Vec3 GliderBodyPosition() const override { return bodyPosition; }
    float GlidingFinishGravity() const override { return gravity; }
    float FlyingAcceleration() const override { return forward; }
};

class UtilityUnlock : public TrackTest {
protected:
    // A race at stored stage `stage` with the unlock popup in the scene; `kinds` are its utility records.
    void race(int stage, std::vector<ObjectData> kinds, float popupDuration = 2.0f) {
        store().setInt("level", stage);
        // The callback holds its own copies of the records and the duration, so it does not depend
        // on how long the arguments live.
        buildRace({playable(straightLevel(500.0f))}, [kinds, popupDuration](RacingUtilityController& c) {
            c.objectUtilityDatas = records(kinds);
            Scene& scene = c.scene();
            scene.createObject("GameState").addComponent<GameState>();
            SceneObject& popupObject = scene.createObject("UnlockPopup");
            SceneObject& content = scene.createObject("Content", &popupObject.node());
            UnlockObjectPopup& popup = popupObject.addComponent<UnlockObjectPopup>();
            popup.content = Ref<SceneObject>(&content);
            popup.duration = popupDuration;
        });
        // One frame so that the components are started before a test ends the race.
        runFrames(1);
    }

    void finishRace(bool won) {
        // The result is set before the state changes, so that whatever reacts to EndGame reads the
        // outcome of this race.
        GameState::Instance()->postGameSuccess = won;
        GameState::SetGameState(EGameState::EndGame);
    }

    // Needs race() to have been called, since the popup is looked up through its static instance
    // and dereferenced.
    UnlockObjectPopup& popup() { return *UnlockObjectPopup::Instance.get(); }
    SceneNode& content() { return popup().content.get()->node(); }

    void runRealSeconds(double seconds) {
        // Rounds to the nearest frame; plain truncation could lose one when the division lands
        // just below a whole number.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        runFrames(frames);
    }
};

} // namespace

TEST_F(UtilityUnlock, AKindUnlocksOnTheWinThatReachesItsLevelOnly) {
    struct Case {
        int stage;
        bool won;
        bool recorded;
        const char* why;
    };
    const Case cases[] = {
        {4, true, true, "the win takes the counter from 4 to 5"},
        {4, false, false, "a lost race keeps the counter at 4"},
        {3, true, false, "the win reaches 4, not yet 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The store is shared by the passes, so a record left by the winning row would make the
        // later rows look unlocked.
        store().deleteKey("Items_Unlock");
        race(c.stage, {announced(ObjectEnum::Items, 5)});
        finishRace(c.won);
        // Read right after the race ends, without a frame in between, so recording and opening
        // have to happen within the state change itself.
        EXPECT_EQ(store().hasKey("Items_Unlock"), c.recorded);
        EXPECT_EQ(popup().isOpen(), c.recorded);
        EXPECT_EQ(popup().title.text, c.recorded ? "Items" : "");
    }

    // The next win (5 -> 6) announces nothing again.
    race(5, {announced(ObjectEnum::Items, 5)});
    finishRace(true);
    EXPECT_FALSE(popup().isOpen());
}

TEST_F(UtilityUnlock, TwoKindsOfOneLevelAreBothRecordedAndTheSecondIsShown) {
    // Placed last and without a popup: its unlock has to be saved, yet it must not replace the
    // text shown for Items.
    ObjectData quiet = announced(ObjectEnum::Slows, 5);
    quiet.useUnlockPopup = false;
    race(4, {announced(ObjectEnum::Boosts, 5), announced(ObjectEnum::Items, 5), quiet});
    finishRace(true);
    runFrames(1); // the replaced preview goes at the end of the frame

    EXPECT_EQ(store().getInt("Boosts_Unlock", 0), 1);
    EXPECT_EQ(store().getInt("Items_Unlock", 0), 1);
    EXPECT_EQ(store().getInt("Slows_Unlock", 0), 1);
    EXPECT_EQ(popup().title.text, "Items");
    EXPECT_EQ(popup().describe.text, "Items explained");
    // A single child means that the preview of Boosts, shown first, was removed when Items took
    // over.
    ASSERT_EQ(content().childCount(), 1u);
    const SceneNode& preview = *content().child(0);
    EXPECT_EQ(preview.object().name(), "ItemsPreview");
    EXPECT_EQ(preview.localScale(), Vec3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(preview.localPosition(), Vec3(0.0f, 1.0f, 0.0f));
}

TEST_F(UtilityUnlock, PopupClosesItselfInRealTimeEvenWithTheGameStopped) {
    race(4, {announced(ObjectEnum::Items, 5)});
    // Stops game time, so whatever still moves below has to be running on real time.
    engine().time().setTimeScale(0.0f);
    finishRace(true);

    runRealSeconds(1.1); // opened: faded in, nothing scaled moved
    EXPECT_TRUE(popup().isOpen());
    EXPECT_NEAR(popup().group().alpha, 1.0f, 1e-4f);
    EXPECT_TRUE(popup().group().interactable);
    const float spunBefore = content().rotation().eulerAngles().y;
    runRealSeconds(1.5); // 2.6 s: the 2 s wait starts once the fade is done
    EXPECT_TRUE(popup().isOpen());
    // Exact equality is intended: with the time scale at zero not even a small turn may be added.
    EXPECT_EQ(content().rotation().eulerAngles().y, spunBefore) << "the spin runs in game time";
    runRealSeconds(0.5); // 3.1 s
    EXPECT_FALSE(popup().isOpen());
    // Input is cut as soon as the popup closes, while the fade is checked after a further 1.1
    // seconds.
    EXPECT_FALSE(popup().group().interactable);
    runRealSeconds(1.1);
    EXPECT_NEAR(popup().group().alpha, 0.0f, 1e-4f);
    EXPECT_EQ(popup().node().localScale(), Vec3(0.0f, 0.0f, 0.0f));
}

TEST_F(UtilityUnlock, PopupWithoutDurationWaitsForItsButton) {
    race(4, {announced(ObjectEnum::Items, 5)}, 0.0f);
    finishRace(true);
    // Far beyond the roughly three seconds after which a popup with a duration of 2 has closed
    // itself.
    runRealSeconds(10.0);
    EXPECT_TRUE(popup().isOpen());
    popup().button.Click();
    EXPECT_FALSE(popup().isOpen());
}

namespace {

class FinishTrail : public TrackTest {
protected:
    FakeGlider* glider = nullptr;
    std::vector<SceneObject*> trail;
    size_t shownBeforeGlide = 0;

    void race(int count, Vec2 offset, Vec2 maxOffset) {
        buildRace({playable(straightLevel(500.0f))},
                  [this, count, offset, maxOffset](RacingUtilityController& c) {
                      // The player is in the race before the population begins, as the roster makes it on
                      // PreGame.
                      glider = &c.scene().createObject("Player").addComponent<FakeGlider>();
                      glider->bodyPosition = Vec3(30.0f, 20.0f, 400.0f);
                      c.collectible =
                          Template{"FinishCoin", [](SceneObject& root) { root.addComponent<Collectible>(); }};
                      c.flyingCoinsSetCount = count;
                      c.collectibeOffset = offset;
                      c.collectibeMaxOffset = maxOffset;
                  });
        runFrames(1);
        // Counted before the glide starts, to show that the search finds no active collectible
        // while the trail is waiting.
        shownBeforeGlide = scene().findObjectsOfType<Collectible>().size();
        glider->started.invoke(-0.2f);
        // Collected straight after the call, so the trail must appear during it. Tests use the
        // index in this list as the place along the line and so rely on the search returning
        // collectibles in trail order.
        for (Collectible* coin : scene().findObjectsOfType<Collectible>()) {
            trail.push_back(&coin->object());
        }
    }

    // Where the glide line from the kart toward the landing target is at share q of their distance.
    Vec3 onLine(float q) const {
        const Vec3 from = glider->bodyPosition;
        const Vec3 to = RacingUtilityController::Instance()->landingTarget.get()->node().position();
        Vec3 flat(to.x - from.x, 0.0f, to.z - from.z);
        flat = flat.normalized();
        // With the defaults this is 4 down for every 17.1 forward (0.855 times 20), scaled to
        // length one. The share q then measures the straight distance to the target along this
        // direction, so the line need not pass through the target itself.
        const Vec3 line =
            (Vec3(0.0f, -glider->gravity, 0.0f) + flat * (0.855f * glider->forward)).normalized();
        return from + line * ((to - from).length() * q);
    }
    Vec3 rightOfHeading() const {
        const Vec3 to = RacingUtilityController::Instance()->landingTarget.get()->node().position();
        const Vec3 flat =
            Vec3(to.x - glider->bodyPosition.x, 0.0f, to.z - glider->bodyPosition.z).normalized();
        // A quarter turn of the level heading: facing (0, 0, 1) gives (1, 0, 0).
        return Vec3(flat.z, 0.0f, -flat.x);
    }
};

} // namespace

TEST_F(FinishTrail, CollectiblesFillTheGlideLineFromThirtyToJustUnderSeventyFivePercent) {
    race(4, Vec2(0.0f, 0.0f), Vec2(0.0f, 0.0f));
    EXPECT_EQ(shownBeforeGlide, 0u) << "the trail waits, switched off, for the glide";
    ASSERT_EQ(trail.size(), 4u);
    // Place i of n lies at i / n * 0.45 + 0.3. For four, the steps are 0.1125 and the last is
    // 0.6375, so 0.75 itself is not reached.
    const float shares[] = {0.3f, 0.4125f, 0.525f, 0.6375f};
    for (size_t i = 0; i < trail.size(); ++i) {
        const Vec3 at = trail[i]->node().position();
        const Vec3 expected = onLine(shares[i]);
        EXPECT_NEAR((at - expected).length(), 0.0f, 1e-2f) << "collectible " << i;
        EXPECT_TRUE(trail[i]->getComponent<Collectible>()->isFinish) << "pays into the air coins";
        // Facing the lane, level.
        const Vec3 forward = trail[i]->node().forward();
        EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
        // No sideways part and no height leaves the heading or its opposite; either one passes.
        EXPECT_NEAR(Vec3::dot(forward, rightOfHeading()), 0.0f, 1e-4f);
    }
}

TEST_F(FinishTrail, SidewaysNudgeStaysWithinItsLimit) {
    // The limit of 2 is below the offset of 3, so some draws have to be cut back. The large second
    // components must have no effect, which the check for purely sideways movement would reveal.
    race(200, Vec2(3.0f, 9.0f), Vec2(2.0f, 9.0f));
    ASSERT_EQ(trail.size(), 200u);
    int atLimit = 0;
    int inside = 0;
    for (size_t i = 0; i < trail.size(); ++i) {
        const float q = static_cast<float>(i) / 200.0f * 0.45f + 0.3f;
        const Vec3 offset = trail[i]->node().position() - onLine(q);
        // Splits the offset into its part across the heading and a remainder, which has to vanish
        // within the tolerance.
        const float sideways = Vec3::dot(offset, rightOfHeading());
        EXPECT_NEAR((offset - rightOfHeading() * sideways).length(), 0.0f, 1e-2f) << "only sideways";
        EXPECT_LE(std::abs(sideways), 2.0f + 1e-3f);
        atLimit += std::abs(std::abs(sideways) - 2.0f) < 1e-3f ? 1 : 0;
        inside += std::abs(sideways) < 1.9f ? 1 : 0;
    }
    // A third of the draws lie between 2 and 3 either way and are held at 2.
    EXPECT_GT(atLimit, 30);
    // Draws spread evenly from -3 to 3 fall within 1.9 about 63 percent of the time, so some 127
    // of 200. The bound of 100 leaves room for chance while still ruling out that most are pushed
    // to the edge.
    EXPECT_GT(inside, 100);
}
