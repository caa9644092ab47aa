/*
 * Checks how day and night lighting reaches the sun, the fog, the sky and the race camera, and how
 * evenly a wording helper picks its words. The fixture builds a small scene whose manager tests
 * drive in two ways: by raising the pre-game event with a level counter, or by calling
 * UpdateLighting with 0 for day and 1 for night. Results are read back from the renderer's
 * settings, the light and the camera. The level counter, the active level index and the camera
 * reference are static, so the fixture resets them around each test.
 */
#include "presentation/LightingManager.h"
#include "core/GameState.h"
#include "core/LevelController.h"
#include "core/LevelManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "presentation/CameraController.h"
#include "presentation/Utilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace kr {
namespace {

const Color kDaySun = Color::fromHex(0xFFF1D6);
const Color kNightSun = Color::fromHex(0x4A5C9A);
const Color kDayFog = Color::fromHex(0xCFE3F2);
const Color kNightFog = Color::fromHex(0x1A2238);

::testing::AssertionResult sameColor(const Color& a, const Color& b) {
    // The four channel differences are added up, so the limit of 1e-4 holds for the whole colour
    // and not for each channel.
    const float d = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a);
    if (d < 1e-4f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ") vs (" << b.r
                                         << ", " << b.g << ", " << b.b << ")";
}

// A scene with the lighting manager, a sun and a race camera, over a level set of two levels: one
// with skies, one that clears to a solid colour.
class LightingTest : public ::testing::Test {
protected:
    LightingTest() {
        // Static game state outlives a test, so it is cleared before the scene is built on top of
        // it.
        GameState::ResetProcessWideState();
        renderer = &engine.addService<Renderer>();
        levels = std::make_shared<LevelManager>();
        PlayableLevel withSky;
        withSky.skyboxDay = "day";
        withSky.skyboxNight = "night";
        withSky.fogEnabled = true;
        PlayableLevel solid;
        solid.useSkybox = false;
        solid.clearColor = Color::fromHex(0x9FD3F5);
        solid.fogEnabled = false;
        levels->DefaultLevelSet.levels = {withSky, solid};
        // This points into the same LevelManager, so it stays valid as long as that object does,
        // and level edits made later through DefaultLevelSet show up here too.
        levels->activeLevelSet = &levels->DefaultLevelSet;

        SceneObject& cameraObject = engine.scene().createObject("Camera");
        raceCamera = &cameraObject.addComponent<Camera>();
        CameraController::camera = Ref<Camera>(raceCamera);

        sunObject = &engine.scene().createObject("Sun");
        sun = &sunObject->addComponent<Light>();
        lighting = &engine.scene().createObject("Lighting").addComponent<LightingManager>();
        lighting->levelManager = levels;
        lighting->directionalLight = sun;
        // Position 0 of both gradients is the day colour and position 1 the night colour, matching
        // the time passed to UpdateLighting.
        lighting->directionalColor = Gradient::twoColors(kDaySun, kNightSun);
        lighting->fogColor = Gradient::twoColors(kDayFog, kNightFog);
        lighting->skies = {{"day", daySky}, {"night", nightSky}};
        LevelController::activeLevelIndex = 0;
    }
    ~LightingTest() override {
        // The body of a destructor runs before the members are destroyed, so the static reference
        // is dropped while the engine and its camera still exist.
        CameraController::camera.reset();
        LevelController::activeLevelIndex = 0;
        GameState::ResetProcessWideState();
    }

    // The counter has to be set before the event is raised, because the lighting is chosen during
    // the call. The active level index is separate and stays at 0, the level with skies.
    void preGameAtLevel(int counter) {
        GameState::level = counter;
        GameState::OnPreGame.invoke();
    }
    RenderSettings& settings() { return renderer->settings(); }

    Engine engine;
    Renderer* renderer = nullptr;
    std::shared_ptr<LevelManager> levels;
    SkyMaterialPtr daySky = std::make_shared<SkyMaterial>();
    SkyMaterialPtr nightSky = std::make_shared<SkyMaterial>();
    Camera* raceCamera = nullptr;
    SceneObject* sunObject = nullptr;
    Light* sun = nullptr;
    LightingManager* lighting = nullptr;
};

TEST_F(LightingTest, EveryThirdLevelCounterIsANightRace) {
    // Night falls where the counter leaves remainder 1 after division by 3, rounding down: 4 = 3 +
    // 1 and -2 = -3 + 1. In C++ -2 % 3 is -2, so the negative case fails if the bare remainder is
    // compared with 1.
    const std::map<int, bool> nightByCounter{{0, false}, {1, true}, {2, false}, {3, false},
                                             {4, true},  {7, true}, {8, false}, {-2, true}};
    // The map runs in key order from -2 to 8 over one scene, so day also has to replace the night
    // lighting left by the counter before it.
    for (const auto& [counter, night] : nightByCounter) {
        preGameAtLevel(counter);
        EXPECT_EQ(settings().sky, night ? nightSky : daySky) << "level " << counter;
        EXPECT_TRUE(sameColor(sun->color, night ? kNightSun : kDaySun)) << "level " << counter;
        EXPECT_TRUE(sameColor(settings().fog.color, night ? kNightFog : kDayFog)) << "level " << counter;
    }
}

TEST_F(LightingTest, DayAndNightShareTheSunAngle) {
    lighting->UpdateLighting(0.0f);
    const Vec3 dayDirection = sun->direction();
    EXPECT_NEAR(Vec3::angle(dayDirection, Quat::euler(50.0f, -30.0f, 0.0f).forward()), 0.0f, 0.05f);
    lighting->UpdateLighting(1.0f);
    EXPECT_NEAR(Vec3::angle(sun->direction(), dayDirection), 0.0f, 0.05f);
}

TEST_F(LightingTest, ALevelWithoutSkyClearsToItsColourByDayAndByNight) {
    LevelController::activeLevelIndex = 1;
    for (const float time : {0.0f, 1.0f}) {
        lighting->UpdateLighting(time);
        EXPECT_EQ(raceCamera->clearMode(), CameraClearMode::SolidColor);
        EXPECT_EQ(raceCamera->backgroundColor(), Color::fromHex(0x9FD3F5));
        EXPECT_EQ(settings().sky, nullptr);
        EXPECT_FALSE(settings().fog.enabled);
    }
    // The last pass was night. Fog is off for this level, yet its colour and the sun's still
    // follow the time.
    EXPECT_TRUE(sameColor(settings().fog.color, kNightFog));
    EXPECT_TRUE(sameColor(sun->color, kNightSun));
}

TEST_F(LightingTest, ASceneWithoutASunStillGetsItsSkyAndFog) {
    sunObject->destroy();
    // After a full frame the manager's reference must read null instead of pointing at the
    // destroyed light.
    engine.runFrame(1.0 / 60.0);
    ASSERT_EQ(lighting->directionalLight.get(), nullptr);
    preGameAtLevel(1);
    EXPECT_EQ(settings().sky, nightSky);
    EXPECT_TRUE(sameColor(settings().fog.color, kNightFog));
    EXPECT_TRUE(settings().fog.enabled);
}

TEST_F(LightingTest, UnknownSkyNamesAndMissingLevelsStillLightTheRace) {
    levels->DefaultLevelSet.levels[0].skyboxNight = "no_such_sky";
    lighting->UpdateLighting(1.0f);
    ASSERT_NE(settings().sky, nullptr);
    EXPECT_LT(settings().sky->top.luminance(), 0.2f); // a night sky, not the day fallback

    LevelController::activeLevelIndex = 9; // past the end of the set
    lighting->UpdateLighting(0.0f);
    // The sun was left in its night colour above, so the day colour shows that this second update
    // got as far as the light.
    EXPECT_TRUE(sameColor(sun->color, kDaySun));
}

TEST_F(LightingTest, ValidationFindsTheSceneSun) {
    lighting->directionalLight.reset();
    lighting->OnValidate();
    EXPECT_EQ(lighting->directionalLight.get(), sun);
}

// With 4000 draws each word is expected 1000 times, with a standard deviation of about 27. The
// margin of 150 is more than five deviations, so a fair pick practically never fails.
TEST(UtilitiesTest, WordingPicksEachOfTheFourWordsEvenly) {
    std::map<std::string, int> seen;
    for (int i = 0; i < 4000; ++i) {
        ++seen[Utilities::GetWordingText()];
    }
    // The size is checked first because the lookups below would insert a missing word with a count
    // of 0.
    ASSERT_EQ(seen.size(), 4u);
    for (const char* word : {"Amazing", "Perfect", "Nice", "Formidable"}) {
        EXPECT_GT(seen[word], 850) << word;
        EXPECT_LT(seen[word], 1150) << word;
    }
}

} // namespace
} // namespace kr
