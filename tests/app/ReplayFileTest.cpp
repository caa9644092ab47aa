/*
 * Checks that a replay comes back unchanged through serialize() and parse(), and that damaged
 * input yields a text reason instead of a replay. parse() returns a variant that holds either a
 * ReplayFile or a std::string, and the tests first ask which one they got. sample() builds the
 * valid replay they start from: one test compares it field by field, one cuts its bytes short, and
 * one edits its JSON a field at a time. The damage table depends on the frame count and race
 * positions in sample(), so the two must change together.
 */
#include "app/ReplayFile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <variant>

namespace kr::test {
namespace {

ReplayFile sample() {
    ReplayFile replay;
    replay.gameVersion = ReplayFile::currentVersion();
    replay.seed = 18446744073709551615ull; // the largest seed survives JSON
    replay.store = {{"level", 7}, {"coins", 12.5f}, {"playerName", std::string("Ada")}};
    replay.switchesOn = {"KartGrowth"};
    replay.autostart = true;
    replay.safeArea = std::array<int, 4>{1, 2, 3, 4};
    for (int i = 0; i < 3; ++i) {
        ReplayFile::Frame frame;
        frame.seconds = 0.016666666666666666 + i * 1e-9; // odd lengths stay exact
        // 700/3 has no finite binary or decimal form, so a writer that shortens floats would fail
        // the exact comparison of y.
        frame.input.pointer.position = Vec2(270.125f + static_cast<float>(i), 700.0f / 3.0f);
        // The three frames make one whole touch: pressed and held in frame 0, held in frame 1,
        // released in frame 2.
        frame.input.pointer.pressed = i == 0;
        frame.input.pointer.held = i < 2;
        frame.input.pointer.released = i == 2;
        frame.input.keyBPressed = i == 1;
        frame.input.keyGPressed = i == 2;
        // A two-byte UTF-8 letter followed by a backspace, a control character that JSON has to
        // escape.
        frame.input.typedText = i == 1 ? "Zo\xc3\xab\b" : "";
        frame.outputWidth = 540;
        frame.outputHeight = 960;
        replay.frames.push_back(frame);
    }
    // With three frames, a race at frame 3 sits exactly at the end and is still accepted; the
    // damage table uses 4 for the first refused value.
    replay.races = {{2, "00000000deadbeef", true}, {3, "0123456789abcdef", false}};
    return replay;
}

TEST(ReplayFile, ARunComesBackExactly) {
    const ReplayFile written = sample();
    auto parsed = ReplayFile::parse(written.serialize());
    ASSERT_TRUE(std::holds_alternative<ReplayFile>(parsed)) << std::get<std::string>(parsed);
    const ReplayFile& read = std::get<ReplayFile>(parsed);
    EXPECT_EQ(read.gameVersion, written.gameVersion);
    EXPECT_EQ(read.seed, written.seed);
    EXPECT_EQ(read.store, written.store);
    EXPECT_EQ(read.switchesOn, written.switchesOn);
    EXPECT_EQ(read.autostart, true);
    EXPECT_EQ(read.safeArea, written.safeArea);
    ASSERT_EQ(read.frames.size(), written.frames.size());
    for (size_t i = 0; i < read.frames.size(); ++i) {
        SCOPED_TRACE(i);
        const ReplayFile::Frame& a = read.frames[i];
        const ReplayFile::Frame& b = written.frames[i];
        EXPECT_EQ(a.seconds, b.seconds); // bit for bit: the playback's clock is the recording's
        EXPECT_EQ(a.input.pointer.position.x, b.input.pointer.position.x);
        EXPECT_EQ(a.input.pointer.position.y, b.input.pointer.position.y);
        EXPECT_EQ(a.input.pointer.pressed, b.input.pointer.pressed);
        EXPECT_EQ(a.input.pointer.released, b.input.pointer.released);
        EXPECT_EQ(a.input.pointer.held, b.input.pointer.held);
        EXPECT_EQ(a.input.keyBPressed, b.input.keyBPressed);
        EXPECT_EQ(a.input.keyGPressed, b.input.keyGPressed);
        EXPECT_EQ(a.input.typedText, b.input.typedText);
        // sample() never sets screenWidth, so this compares its default after the round trip.
        EXPECT_EQ(a.input.screenWidth, b.input.screenWidth);
        EXPECT_EQ(a.outputHeight, b.outputHeight);
    }
    ASSERT_EQ(read.races.size(), 2u);
    EXPECT_EQ(read.races[1].frame, 3u);
    EXPECT_EQ(read.races[1].stateHash, "0123456789abcdef");
    EXPECT_FALSE(read.races[1].finished);
}

// A file cut off anywhere (a full disk, a crash while it was written) is refused, never played.
TEST(ReplayFile, EveryTruncationIsRefusedWithAReason) {
    const std::string bytes = sample().serialize();
    // The longest prefix tried lacks two bytes: for 100 bytes the lengths run from 0 to 98.
    for (size_t length = 0; length + 1 < bytes.size(); ++length) {
        auto parsed = ReplayFile::parse(std::string_view(bytes).substr(0, length));
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << "cut at " << length;
        EXPECT_FALSE(std::get<std::string>(parsed).empty());
    }
}

TEST(ReplayFile, ABrokenFieldIsNamed) {
    using nlohmann::json;
    // damage edits the parsed JSON in place, and message is a part of the reason that the refusal
    // must contain.
    struct Case {
        const char* name;
        std::function<void(json&)> damage;
        const char* message;
    };
    // A frame is a positional array in the JSON: element 0 is the length, 1 the pointer's x, 3 the
    // flags, and 4 and 6 are sizes. The races sit at frames 2 and 3, so moving the second to 1
    // puts it before the first.
    const Case cases[] = {
        {"another program's JSON", [](json& j) { j["format"] = "photo"; }, "not a replay"},
        {"a list, not a replay",
         [](json& j) {
             j = json::array({1, 2});
         },
         "not a replay"},
        {"no version", [](json& j) { j.erase("gameVersion"); }, "gameVersion"},
        {"a later format", [](json& j) { j["formatVersion"] = 2; }, "formatVersion"},
        {"no frames", [](json& j) { j.erase("frames"); }, "frames: missing"},
        {"a negative frame length", [](json& j) { j["frames"][1][0] = -0.5; }, "frames[1]: seconds"},
        {"a pointer far outside", [](json& j) { j["frames"][2][1] = 1e300; }, "frames[2]: x, y"},
        {"unknown flags", [](json& j) { j["frames"][0][3] = 64; }, "frames[0]: flags"},
        {"a short frame", [](json& j) { j["frames"][0].erase(7); }, "frames[0]: [seconds"},
        {"a negative size", [](json& j) { j["frames"][0][6] = -540; }, "frames[0]: sizes"},
        {"a screen of no pixels", [](json& j) { j["frames"][2][4] = 0; }, "frames[2]: sizes"},
        {"a damaged store", [](json& j) { j["store"] = "kartrace-store crc32=00000000\n{}"; }, "store: "},
        {"a seed as text", [](json& j) { j["seed"] = "7"; }, "seed: "},
        {"a race after the last frame", [](json& j) { j["races"][0]["frame"] = 4; }, "races[0]: frame"},
        {"races out of order", [](json& j) { j["races"][1]["frame"] = 1; }, "races[1]: frame"},
        {"a hash as a number", [](json& j) { j["races"][0]["stateHash"] = 5; }, "races[0]: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from freshly parsed JSON, so damage from one row cannot cause the
        // refusal expected of the next.
        json j = json::parse(sample().serialize());
        c.damage(j);
        auto parsed = ReplayFile::parse(j.dump());
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_NE(std::get<std::string>(parsed).find(c.message), std::string::npos)
            << std::get<std::string>(parsed);
    }
}

} // namespace
} // namespace kr::test
