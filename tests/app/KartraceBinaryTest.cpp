#include "platform/core/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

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

// The windowed game on Mesa's offscreen driver: a real window, GL context and clear, no X server.
TEST(KartraceBinary, WindowedGameRunsAndStopsCleanly) {
    TempFolder folder;
    const RunResult run =
        runKartrace(folder, "--frames 4 --autostart " + dataDir(folder), "SDL_VIDEODRIVER=offscreen");

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(stateLines(run.out), "state: PreGame\nstate: InGame\n");
}

} // namespace
} // namespace kr::test
