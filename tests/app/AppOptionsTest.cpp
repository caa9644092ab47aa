/*
 * Feeds argument lists to AppOptions::parse and checks the variant it returns: the options when
 * the list is accepted, a message string when it is refused. The accepted cases look at the fields
 * the arguments set, at what stays empty when an option is left out, and at which word wins when
 * one is repeated. The refused cases run through one parameterised test that compares the whole
 * message, so a change of wording fails here as well. Each case parses its own list and shares
 * nothing with the others.
 */
#include "app/AppOptions.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <variant>
#include <vector>

namespace kr::test {
namespace {

TEST(AppOptions, ReadsEveryOption) {
    // The seed is 2^64 - 1, the largest number an unsigned 64-bit integer holds, so a parser that
    // went through a signed or floating type would fail here. The refused cases hold the next
    // number up.
    const auto parsed = AppOptions::parse({"--headless", "--frames", "5", "--seed", "18446744073709551615",
                                           "--data-dir", "saves", "--autostart"});
    // The streamed std::get runs only when the assertion fails, and then the variant does hold the
    // message. Outside an assertion it would throw for accepted options.
    ASSERT_TRUE(std::holds_alternative<AppOptions>(parsed)) << std::get<std::string>(parsed);
    const AppOptions& options = std::get<AppOptions>(parsed);

    EXPECT_TRUE(options.headless);
    // Comparing an optional with a plain value is false when the optional is empty, so these lines
    // check that the option was stored as well as its value.
    EXPECT_EQ(options.frames, 5u);
    EXPECT_EQ(options.seed, 18446744073709551615u);
    EXPECT_EQ(options.dataDir, std::filesystem::path("saves"));
    EXPECT_TRUE(options.autostart);
}

TEST(AppOptions, NoArgumentsOpenTheWindowedGame) {
    const auto parsed = AppOptions::parse({});
    ASSERT_TRUE(std::holds_alternative<AppOptions>(parsed));
    const AppOptions& options = std::get<AppOptions>(parsed);
    EXPECT_FALSE(options.headless);
    // The optionals stay empty instead of zero, so a caller can tell an option that was left out
    // from one given as 0.
    EXPECT_FALSE(options.frames.has_value());
    EXPECT_FALSE(options.seed.has_value());
    EXPECT_FALSE(options.dataDir.has_value());
    EXPECT_FALSE(options.autostart);
}

TEST(AppOptions, ScreenshotRunTakesItsFileFramesSizeAndTrace) {
    // A screenshot is refused without a frame count above 0 and together with --headless, so the
    // list carries --frames and leaves the run windowed. --paused is accepted for the same reason:
    // there is a window.
    const auto parsed = AppOptions::parse({"--screenshot", "shot.png", "--frames", "90", "--trace-player",
                                           "--trace-ui", "--window-size", "1080x2400", "--paused"});
    ASSERT_TRUE(std::holds_alternative<AppOptions>(parsed)) << std::get<std::string>(parsed);
    const AppOptions& options = std::get<AppOptions>(parsed);
    EXPECT_EQ(options.screenshot, std::filesystem::path("shot.png"));
    EXPECT_EQ(options.frames, 90u);
    EXPECT_TRUE(options.tracePlayer);
    EXPECT_TRUE(options.traceUi);
    // The text 1080x2400 splits at the x, width first; both numbers lie within the accepted 64 to
    // 8192.
    EXPECT_EQ(options.windowWidth, 1080);
    EXPECT_EQ(options.windowHeight, 2400);
    EXPECT_TRUE(options.paused);
    EXPECT_FALSE(options.headless);
}

TEST(AppOptions, ContextKindIsDesktopUnlessAskedAndTheLastChoiceWins) {
    // Each row pairs a list with the context it must give. In the last row --gl comes first and
    // --gles after four unrelated words, and the result is still Es: the two need not stand side
    // by side for the later one to win.
    const struct {
        std::vector<std::string> arguments;
        GlApi expected;
    } cases[] = {{{}, GlApi::Desktop},
                 {{"--gles"}, GlApi::Es},
                 {{"--gles", "--gl"}, GlApi::Desktop},
                 {{"--gl", "--screenshot", "a.png", "--frames", "2", "--gles"}, GlApi::Es}};
    for (const auto& c : cases) {
        const auto parsed = AppOptions::parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<AppOptions>(parsed)) << std::get<std::string>(parsed);
        // The argument count tells the rows apart in a failure: they have 0, 1, 2 and 6 arguments.
        EXPECT_EQ(std::get<AppOptions>(parsed).glApi, c.expected) << c.arguments.size() << " arguments";
    }
}

TEST(AppOptions, SafeAreaIsOneInsetForEveryEdgeOrFourInOrder) {
    // A single number is copied to the four edges, so 24 gives {24, 24, 24, 24}. Four numbers are
    // read as left, top, right, bottom, so 0,44,0,34 insets the top by 44 and the bottom by 34.
    // Without the option the value stays empty, which is not the same as four zeros.
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::array<int, 4>> expected;
    } cases[] = {{{}, std::nullopt},
                 {{"--safe-area", "24"}, std::array<int, 4>{24, 24, 24, 24}},
                 {{"--safe-area", "0,44,0,34"}, std::array<int, 4>{0, 44, 0, 34}}};
    for (const auto& c : cases) {
        const auto parsed = AppOptions::parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<AppOptions>(parsed)) << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<AppOptions>(parsed).safeArea, c.expected) << c.arguments.size() << " arguments";
    }
}

TEST(AppOptions, RenderScaleIsANumberInRangeOrAutoAndTheLastWordWins) {
    // 0.25 is the lower end of the range and is accepted itself. The word auto clears a number
    // given earlier: 0.5 followed by auto ends empty, just as if the option had been left out.
    const struct {
        std::vector<std::string> arguments;
        std::optional<float> expected;
    } cases[] = {{{}, std::nullopt},
                 {{"--render-scale", "0.7"}, 0.7f},
                 {{"--render-scale", "0.25"}, 0.25f},
                 {{"--render-scale", "0.5", "--render-scale", "auto"}, std::nullopt}};
    for (const auto& c : cases) {
        const auto parsed = AppOptions::parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<AppOptions>(parsed)) << std::get<std::string>(parsed);
        // The comparison is exact, so the text 0.7 must become the same float as the literal 0.7f.
        EXPECT_EQ(std::get<AppOptions>(parsed).renderScale, c.expected) << c.arguments.size() << " arguments";
    }
}

TEST(AppOptions, SwitchesSetOnlyTheNamedSwitchesAndTheLastWordWins) {
    // ThreeItemUnlockingAnimation is turned on and then off, so it must end off, while the two
    // switches named once keep their on.
    const auto parsed = AppOptions::parse({"--switch", "ItemUnlockingAnimation=on", "--switch",
                                           "ThreeItemUnlockingAnimation=on", "--switch",
                                           "ThreeItemUnlockingAnimation=off", "--switch", "KartGrowth=on"});
    ASSERT_TRUE(std::holds_alternative<AppOptions>(parsed)) << std::get<std::string>(parsed);
    const std::optional<ABSwitchValues>& switches = std::get<AppOptions>(parsed).switches;
    ASSERT_TRUE(switches.has_value());
    // Starts from the defaults and changes two fields, so a switch that was not named must still
    // have its default value.
    ABSwitchValues expected;
    expected.ItemUnlockingAnimation = true;
    expected.KartGrowth = true;
    // Comparing the bytes covers the whole struct, including a switch added later, without listing
    // the fields. It relies on a struct of plain values with no padding, since padding bytes may
    // differ between equal values.
    EXPECT_EQ(std::memcmp(&*switches, &expected, sizeof(expected)), 0);
    // Without --switch the optional itself is empty, which a caller can tell from a set of
    // switches that happen to equal the defaults.
    EXPECT_FALSE(std::get<AppOptions>(AppOptions::parse({})).switches.has_value());
}

// A list that must be refused and the exact message it must give.
struct BadArguments {
    std::vector<std::string> arguments;
    std::string expectedMessage;
};

// Empty on purpose: the fixture only carries the row, which the test body reads with GetParam.
class AppOptionsRejects : public ::testing::TestWithParam<BadArguments> {};

TEST_P(AppOptionsRejects, WithAMessageNamingTheProblem) {
    const auto parsed = AppOptions::parse(GetParam().arguments);
    // Asserted first because std::get throws when the variant holds the other alternative, which
    // would hide that the list was accepted.
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_EQ(std::get<std::string>(parsed), GetParam().expectedMessage);
}

// The rows cover unknown words, missing values, malformed or out-of-range values and options that
// exclude each other. 5x and 0.5x begin with a valid number, so they check that the whole text is
// read. 0,44,,34 has four places with one left empty. nan has its own row because comparing it
// with either end of the range gives false, so a check for "below or above" would let it pass. The
// row for an unknown switch spells out the list of names, so adding, renaming or reordering
// switches means editing it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppOptionsRejects,
    ::testing::Values(
        BadArguments{{"--fast"}, "unknown argument \"--fast\""},
        BadArguments{{"--headless", "--frames"}, "--frames needs a value"},
        BadArguments{{"--frames", "five"}, "--frames needs a whole number of 0 or more, not \"five\""},
        BadArguments{{"--frames", "-1"}, "--frames needs a whole number of 0 or more, not \"-1\""},
        BadArguments{{"--frames", "5x"}, "--frames needs a whole number of 0 or more, not \"5x\""},
        BadArguments{{"--seed", "18446744073709551616"},
                     "--seed needs a whole number of 0 or more, not \"18446744073709551616\""},
        BadArguments{{"--data-dir", ""}, "--data-dir needs a folder"},
        BadArguments{{"--data-dir"}, "--data-dir needs a value"},
        BadArguments{{"--screenshot", "shot.png"}, "--screenshot needs --frames N with N above 0"},
        BadArguments{{"--screenshot", "shot.png", "--frames", "0"},
                     "--screenshot needs --frames N with N above 0"},
        BadArguments{{"--screenshot", "shot.png", "--frames", "3", "--headless"},
                     "--screenshot draws the race and cannot be combined with --headless"},
        BadArguments{{"--screenshot"}, "--screenshot needs a value"},
        BadArguments{{"--headless", "--paused"},
                     "--paused is for the window and cannot be combined with --headless"},
        BadArguments{{"--window-size", "1080"},
                     "--window-size needs WIDTHxHEIGHT, each from 64 to 8192, not \"1080\""},
        BadArguments{{"--window-size", "1080x"},
                     "--window-size needs WIDTHxHEIGHT, each from 64 to 8192, not \"1080x\""},
        BadArguments{{"--window-size", "0x960"},
                     "--window-size needs WIDTHxHEIGHT, each from 64 to 8192, not \"0x960\""},
        BadArguments{{"--safe-area", "1,2,3"},
                     "--safe-area needs N or LEFT,TOP,RIGHT,BOTTOM, each from 0 to 2048, not \"1,2,3\""},
        BadArguments{{"--safe-area", "1,2,3,4,5"},
                     "--safe-area needs N or LEFT,TOP,RIGHT,BOTTOM, each from 0 to 2048, not \"1,2,3,4,5\""},
        BadArguments{{"--safe-area", "0,44,,34"},
                     "--safe-area needs N or LEFT,TOP,RIGHT,BOTTOM, each from 0 to 2048, not \"0,44,,34\""},
        BadArguments{{"--safe-area", "9999"},
                     "--safe-area needs N or LEFT,TOP,RIGHT,BOTTOM, each from 0 to 2048, not \"9999\""},
        BadArguments{{"--render-scale", "0.1"},
                     "--render-scale needs a number from 0.25 to 1 or auto, not \"0.1\""},
        BadArguments{{"--render-scale", "1.5"},
                     "--render-scale needs a number from 0.25 to 1 or auto, not \"1.5\""},
        BadArguments{{"--render-scale", "0.5x"},
                     "--render-scale needs a number from 0.25 to 1 or auto, not \"0.5x\""},
        BadArguments{{"--render-scale", "nan"},
                     "--render-scale needs a number from 0.25 to 1 or auto, not \"nan\""},
        BadArguments{{"--window-size", "540x99999"},
                     "--window-size needs WIDTHxHEIGHT, each from 64 to 8192, not \"540x99999\""},
        BadArguments{{"--record-audio", "race.wav"},
                     "--record-audio records a headless race: add --headless"},
        BadArguments{{"--headless", "--record-audio"}, "--record-audio needs a value"},
        BadArguments{{"--switch"}, "--switch needs a value"},
        BadArguments{{"--switch", "ItemUnlockingAnimation"},
                     "--switch needs NAME=on or NAME=off, not \"ItemUnlockingAnimation\""},
        BadArguments{{"--switch", "ItemUnlockingAnimation=yes"},
                     "--switch needs NAME=on or NAME=off, not \"ItemUnlockingAnimation=yes\""},
        BadArguments{{"--switch", "NewRacingUtilityUnlocking=off"},
                     "--switch: no switch \"NewRacingUtilityUnlocking\" (one of NewEnemyBehavior, "
                     "MediumEnemyDifficulty, ReducedAdFrequency, AlteredMapOrder, NewEndLevel, Railing, "
                     "ShowKillingOnBoarding, ABNoStartScreen, KartGrowth, ItemUnlockingAnimation, "
                     "ThreeItemUnlockingAnimation, CounterVersion, NewMaps, DailyMissions, ImprovedAI)"},
        BadArguments{{"--record", "race.replay", "--headless"},
                     "--record records a race played in the window: drop --headless and --screenshot"},
        BadArguments{{"--replay", "race.replay", "--seed", "3"},
                     "--replay plays the recorded seed, switches and input: it takes only --report and "
                     "--headless"},
        BadArguments{{"--replay", "race.replay", "--switch", "KartGrowth=on"},
                     "--replay plays the recorded seed, switches and input: it takes only --report and "
                     "--headless"},
        BadArguments{{"--replay"}, "--replay needs a value"}));

} // namespace
} // namespace kr::test
