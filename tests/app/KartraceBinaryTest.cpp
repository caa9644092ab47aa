#include "app/ReplayFile.h"
#include "core/ABSwitchNames.h"
#include "platform/core/TempFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>

namespace kr::test {
namespace {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built kartrace with `arguments` (already shell-quoted where needed) and an optional
// environment prefix, capturing both streams.
RunResult runKartrace(const TempFolder& folder, const std::string& arguments,
                      const std::string& environment = "") {
    const std::string out = (folder / "stdout.txt").string();
    const std::string err = (folder / "stderr.txt").string();
    const std::string command = environment + " '" + KARTRACE_BINARY + "' " + arguments + " >'" + out +
                                "' 2>'" + err + "' </dev/null";
    const int status = std::system(command.c_str());
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = folder.read("stdout.txt");
    result.err = folder.read("stderr.txt");
    return result;
}

// The state lines alone: the race also prints its level and utility lines on standard output.
std::string stateLines(const std::string& out) {
    std::string states;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        end = end == std::string::npos ? out.size() : end + 1;
        if (out.compare(start, 7, "state: ") == 0) {
            states += out.substr(start, end - start);
        }
        start = end;
    }
    return states;
}

std::string dataDir(const TempFolder& folder) {
    return "--data-dir '" + (folder / "data").string() + "'";
}

// A run that should end by itself; one that hangs is cut off and shows as exit code 124.
constexpr const char* kHangGuard = "timeout 30";

TEST(KartraceBinary, HeadlessAutostartReachesTheRaceInFiveFrames) {
    TempFolder folder;
    const RunResult run = runKartrace(folder, "--headless --frames 5 --autostart " + dataDir(folder));

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(stateLines(run.out), "state: PreGame\nstate: InGame\n");
}

TEST(KartraceBinary, WithoutAutostartTheRaceWaitsInPreGame) {
    TempFolder folder;
    const RunResult run = runKartrace(folder, "--headless --frames 30 --seed 3 " + dataDir(folder));

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(stateLines(run.out), "state: PreGame\n");
}

TEST(KartraceBinary, DataFolderComesFromTheEnvironmentToo) {
    TempFolder folder;
    const std::string data = (folder / "from-env").string();
    const RunResult run =
        runKartrace(folder, "--headless --frames 3 --autostart", "KARTRACE_DATA_DIR='" + data + "'");

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_directory(data));
}

TEST(KartraceBinary, BadArgumentsGiveUsageAndExitCodeTwo) {
    for (const char* arguments : {"--headless --frames", "--frames many", "--bogus"}) {
        TempFolder folder;
        const RunResult run = runKartrace(folder, arguments);

        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_NE(run.err.find("usage: kartrace"), std::string::npos) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
    }
}

TEST(KartraceBinary, BrokenContentFileIsNamedAndTheGameDoesNotStart) {
    TempFolder folder;
    std::filesystem::copy(KARTRACE_SOURCE_ASSETS, folder / "assets");
    folder.write("assets/game.json", R"({"mainSceneName": "Main_Small"})");

    const RunResult run = runKartrace(folder, "--headless --frames 5 " + dataDir(folder),
                                      "KARTRACE_ASSETS_DIR='" + (folder / "assets").string() + "'");

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("game.json: noStartScreenSceneName: "), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// Every content file is read and checked at start: an error in any of them, the kart files and the
// last level of the set included, stops the game before its first frame with status 1 and the file,
// the field and what is wrong. (Kart errors used to be logged while the race went on with no karts.)
TEST(KartraceBinary, AnyBrokenContentFileStopsTheGameAtStart) {
    struct Case {
        std::string file; // under assets/
        std::function<void(nlohmann::ordered_json&)> breakIt;
        std::string expected; // the whole error line
    };
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    const Case cases[] = {
        {"karts.json", [](auto& j) { j["roster"]["opponentCount"] = -1; },
         "kartrace: assets/karts.json: roster.opponentCount: -1 is outside [0, 32]"},
        {"karts.json", [](auto& j) { j["opponent"]["body"]["mass"] = 2147483648.0; },
         "kartrace: assets/karts.json: opponent.body.mass: 2147483648 is outside [0.1, 100]"},
        {"karts.json", [](auto& j) { j["opponent"]["steeringClamp"] = 2147483648.0; },
         "kartrace: assets/karts.json: opponent.steeringClamp: 2147483648 is outside [0, 10]"},
        {"karts.json", [&](auto& j) { j["cart"]["boost"] = nlohmann::ordered_json::parse(deep); },
         "kartrace: assets/karts.json: invalid JSON: nested deeper than 64 levels"},
        {"difficulty.json", [](auto& j) { j["difficulties"][2]["targetBoostsProbability"] = 3; },
         "kartrace: assets/difficulty.json: difficulties[2].targetBoostsProbability: must be -1 (never) or "
         "between 0 and 1"},
        {"difficulty.json", [](auto& j) { j["difficulties"] = nlohmann::ordered_json::array(); },
         "kartrace: assets/difficulty.json: difficulties: at least one record is needed"},
        // The last level of the default set, which a new player reaches only after three races.
        {"levels/alpine.json", [](auto& j) { j["track"][10]["position"][0] = -1e9; },
         "kartrace: assets/levels/alpine.json: track[10].position[0]: -1e+09 is outside [-5000, 5000]"},
        {"items.json", [](auto& j) { j["pools"]["oneItem"]["items"][0]["pickChance"] = 150; },
         "kartrace: assets/items.json: pools.oneItem.items[0].pickChance: 150 is outside [0, 100]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TempFolder folder;
        std::filesystem::copy(KARTRACE_SOURCE_ASSETS, folder / "assets",
                              std::filesystem::copy_options::recursive);
        nlohmann::ordered_json json = nlohmann::ordered_json::parse(folder.read("assets/" + c.file));
        c.breakIt(json);
        folder.write("assets/" + c.file, json.dump(2));

        const RunResult run = runKartrace(folder, "--headless --autostart --frames 30 " + dataDir(folder),
                                          "KARTRACE_ASSETS_DIR='" + (folder / "assets").string() + "'");

        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.expected + "\n");
        EXPECT_EQ(run.out, "") << "no frame ran";
    }
}

// --switch reaches the race: its report names the switches that were on.
TEST(KartraceBinary, SwitchesOfTheCommandLineAreOnInTheRace) {
    TempFolder folder;
    const std::string report = (folder / "report.json").string();
    const RunResult run =
        runKartrace(folder,
                    "--headless --autostart --frames 120 --switch ItemUnlockingAnimation=on "
                    "--switch KartGrowth=on --switch KartGrowth=off --report '" +
                        report + "' " + dataDir(folder),
                    kHangGuard);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(folder.read("report.json"));
    EXPECT_EQ(json.at("switchesOn"), nlohmann::json::array({"ItemUnlockingAnimation"}));
}

// A replay without a window: the bot-free race that autostart begins, with one drag to the right
// once the karts are released.
ReplayFile draggedRace() {
    ReplayFile replay;
    replay.gameVersion = ReplayFile::currentVersion();
    replay.seed = 4;
    replay.autostart = true;
    for (int i = 0; i < 600; ++i) {
        ReplayFile::Frame frame;
        frame.seconds = 1.0 / 60.0;
        frame.outputWidth = 540;
        frame.outputHeight = 960;
        PointerInput& pointer = frame.input.pointer;
        const bool dragging = i >= 400 && i <= 460;
        pointer.position = Vec2(dragging ? 270.0f + static_cast<float>(i - 400) * 2.0f : 270.0f, 300.0f);
        pointer.pressed = i == 400;
        pointer.held = dragging && i < 460;
        pointer.released = i == 460;
        replay.frames.push_back(frame);
    }
    return replay;
}

std::string replayed(const TempFolder& folder, const ReplayFile& replay, RunResult& run) {
    folder.write("race.replay", replay.serialize());
    run = runKartrace(folder,
                      "--headless --replay '" + (folder / "race.replay").string() + "' --report '" +
                          (folder / "replayed.json").string() + "'",
                      kHangGuard);
    return nlohmann::json::parse(folder.read("replayed.json")).at("stateHash").get<std::string>();
}

TEST(KartraceBinary, AReplayEndsWithItsRecordedHashAndAMovedPressDoesNot) {
    TempFolder folder;
    ReplayFile replay = draggedRace();
    RunResult run;
    const std::string hash = replayed(folder, replay, run);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    replay.races = {{600, hash, false}};
    EXPECT_EQ(replayed(folder, replay, run), hash);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("race 1 stopped at frame 600 with stateHash " + hash + ", as recorded"),
              std::string::npos)
        << run.out;

    // Shown in a window the frames are the same frames, and so is the race.
    const RunResult shown = runKartrace(folder, "--replay '" + (folder / "race.replay").string() + "'",
                                        "SDL_VIDEODRIVER=offscreen " + std::string(kHangGuard));
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("race 1 stopped at frame 600 with stateHash " + hash + ", as recorded"),
              std::string::npos)
        << shown.out;

    replay.frames[400].input.pointer.position.x = 170.0f; // the drag steers from where it was pressed
    EXPECT_NE(replayed(folder, replay, run), hash);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("the replay went another way: race 1 stands at "), std::string::npos) << run.err;
}

TEST(KartraceBinary, AReplayOfAnotherVersionOrABrokenOneIsRefusedBeforeTheGameStarts) {
    ReplayFile elsewhere = draggedRace();
    elsewhere.gameVersion = "0.0-elsewhere";
    ReplayFile unknownSwitch = draggedRace();
    unknownSwitch.switchesOn = {"FlyingKarts"};
    const std::string whole = draggedRace().serialize();
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"another version", elsewhere.serialize(),
         "was recorded by version 0.0-elsewhere of the game; this is version " +
             ReplayFile::currentVersion() + ", which plays only its own replays"},
        {"cut short", whole.substr(0, whole.size() / 2),
         "cannot be played: not a replay: the file is cut short"},
        {"a switch this game lacks", unknownSwitch.serialize(), "the switch \"FlyingKarts\""},
        {"a picture", std::string("\x89PNG\r\n\x1a\n", 8), "not a replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write("race.replay", c.bytes);
        const RunResult run = runKartrace(
            folder, "--headless --replay '" + (folder / "race.replay").string() + "'", kHangGuard);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(stateLines(run.out), "");
    }
    TempFolder folder;
    const RunResult missing =
        runKartrace(folder, "--headless --replay '" + (folder / "none.replay").string() + "'");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot read the replay"), std::string::npos) << missing.err;
}

// Each switch's branch is a game a player can finish: a headless race with the switch on ends
// decided, not at its time limit. The races run side by side, four at a time.
TEST(KartraceBinary, EverySwitchOnAloneStillPlaysARaceToItsEnd) {
    TempFolder folder;
    std::string script = "cd '" + folder.path().string() + "'\nrun() { timeout 120 '" + KARTRACE_BINARY +
                         "' --headless --autostart --seed 3 --time-limit 100 --switch \"$1=on\" "
                         "--data-dir \"data-$1\" --report \"$1.json\" >/dev/null 2>\"$1.err\"; }\n";
    int started = 0;
    for (const std::string_view name : ABSwitchNames::settable()) {
        script += "run " + std::string(name) + " &\n";
        if (++started % 4 == 0) {
            script += "wait\n";
        }
    }
    script += "wait\n";
    folder.write("races.sh", script);
    ASSERT_EQ(std::system(("bash '" + (folder / "races.sh").string() + "'").c_str()), 0);
    for (const std::string_view name : ABSwitchNames::settable()) {
        SCOPED_TRACE(std::string(name));
        const std::string report = folder.read(std::string(name) + ".json");
        ASSERT_FALSE(report.empty()) << folder.read(std::string(name) + ".err");
        const nlohmann::json json = nlohmann::json::parse(report);
        EXPECT_NE(json.at("result"), "undecided");
        EXPECT_FALSE(json.at("timedOut").get<bool>());
        EXPECT_EQ(json.at("switchesOn"), nlohmann::json::array({std::string(name)}));
    }
}

// Nobody presses Start and nothing else moves the karts: the run must end, and say why, rather than
// wait for ever.
TEST(KartraceBinary, ARaceThatCannotProgressEndsWithAnError) {
    TempFolder folder;
    const std::string report = (folder / "report.json").string();
    const RunResult run =
        runKartrace(folder, "--headless --seed 3 --report '" + report + "' " + dataDir(folder), kHangGuard);

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("no progress"), std::string::npos) << run.err;
    EXPECT_NE(folder.read("report.json").find("\"stalled\": true"), std::string::npos);
}

// With nobody at the controls the player's finish glide is a long fall past the end of the track,
// where progress stands still: the kart is still flying, so the race is not called off as stuck.
TEST(KartraceBinary, ALongFinishFlightIsNotTakenForAStall) {
    TempFolder folder;
    const std::string script = (folder / "nobody.txt").string();
    { std::ofstream(script) << ""; }
    const std::string report = (folder / "report.json").string();
    const RunResult run = runKartrace(folder,
                                      "--headless --autostart --seed 1 --input '" + script + "' --report '" +
                                          report + "' " + dataDir(folder),
                                      kHangGuard);

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(folder.read("report.json").find("\"stalled\": false"), std::string::npos);
}

TEST(KartraceBinary, TheTimeLimitHoldsWhetherOrNotTheRaceStarts) {
    for (const std::string start : {"--autostart", ""}) {
        SCOPED_TRACE(start);
        TempFolder folder;
        const std::string report = (folder / "report.json").string();
        const RunResult run = runKartrace(
            folder, "--headless " + start + " --time-limit 2 --report '" + report + "' " + dataDir(folder),
            kHangGuard);

        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(folder.read("report.json").find("\"timedOut\": true"), std::string::npos);
    }
}

// A FIFO where the game expects a file would hold an ordinary open until some writer came along.
TEST(KartraceBinary, AFifoInPlaceOfAFileIsRefusedWithoutWaiting) {
    {
        TempFolder folder;
        ASSERT_EQ(::mkfifo((folder / "script.txt").c_str(), 0600), 0);
        const RunResult run = runKartrace(folder,
                                          "--headless --frames 3 --input '" +
                                              (folder / "script.txt").string() + "' " + dataDir(folder),
                                          kHangGuard);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("cannot read the input script"), std::string::npos) << run.err;
    }
    {
        TempFolder folder;
        std::filesystem::create_directory(folder / "data");
        ASSERT_EQ(::mkfifo((folder / "data" / "prefs.json").c_str(), 0600), 0);
        const RunResult run =
            runKartrace(folder, "--headless --frames 3 --autostart " + dataDir(folder), kHangGuard);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("prefs.json"), std::string::npos) << run.err;
    }
}

// The final save fails when the store refuses to write over an unreadable prefs.json that it could
// not move aside. Here that is a folder in its place, so deep that the longer name to move it to is
// beyond the system's path limit.
TEST(KartraceBinary, AFinalSaveThatFailsMakesTheRunFail) {
    TempFolder folder;
    constexpr size_t kPrefsPathLength = 4080; // the name moved aside adds 24 and passes 4095
    std::filesystem::path data = folder / "data";
    while (data.string().size() + 1 + 200 + 11 < kPrefsPathLength) {
        data /= std::string(200, 'd');
    }
    data /= std::string(kPrefsPathLength - 11 - data.string().size() - 1, 'e');
    ASSERT_TRUE(std::filesystem::create_directories(data / "prefs.json"));
    ASSERT_EQ((data / "prefs.json").string().size(), kPrefsPathLength);

    const RunResult run =
        runKartrace(folder, "--headless --frames 3 --autostart --data-dir '" + data.string() + "'");

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("could not be saved"), std::string::npos) << run.err;
}

// The windowed game on Mesa's offscreen driver: a real window, GL context and clear, no X server.
TEST(KartraceBinary, WindowedGameRunsAndStopsCleanly) {
    TempFolder folder;
    const RunResult run =
        runKartrace(folder, "--frames 4 --autostart " + dataDir(folder), "SDL_VIDEODRIVER=offscreen");

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(stateLines(run.out), "state: PreGame\nstate: InGame\n");
}

// A screenshot run needs no display: the bot races, and the last frame lands in a PNG of the
// window's size.
TEST(KartraceBinary, ScreenshotWritesTheLastFrameOfABotRace) {
    TempFolder folder;
    const std::filesystem::path shot = folder.path() / "race.png";
    const RunResult run =
        runKartrace(folder, "--screenshot " + shot.string() + " --frames 120 " + dataDir(folder),
                    "SDL_VIDEODRIVER=offscreen");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(stateLines(run.out), "state: PreGame\nstate: InGame\n");

    std::ifstream file(shot, std::ios::binary);
    ASSERT_TRUE(file.good()) << "no screenshot at " << shot;
    std::string header(24, '\0');
    file.read(header.data(), static_cast<std::streamsize>(header.size()));
    ASSERT_EQ(header.substr(1, 3), "PNG");
    const auto word = [&](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) {
            value = (value << 8) | static_cast<unsigned char>(header[at + i]);
        }
        return value;
    };
    EXPECT_EQ(word(16), 540u); // IHDR width and height
    EXPECT_EQ(word(20), 960u);
}

TEST(KartraceBinary, ScreenshotIntoAMissingFolderFailsWithItsReason) {
    TempFolder folder;
    const RunResult run =
        runKartrace(folder,
                    "--screenshot " + (folder.path() / "no" / "such" / "race.png").string() + " --frames 3 " +
                        dataDir(folder),
                    "SDL_VIDEODRIVER=offscreen");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("race.png"), std::string::npos) << run.err;
}

} // namespace
} // namespace kr::test
