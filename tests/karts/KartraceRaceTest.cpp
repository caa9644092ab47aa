// The headless race of the kartrace binary, run as the product runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct RaceRun {
    // Stays -1 unless the command exited normally, so a check for a particular exit code also
    // fails on a run that was cut off.
    int exitCode = -1;
    std::string report;
};

class KartraceRaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("kartrace-race-" + std::to_string(::getpid()) + "-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Process ids get reused, so a folder of the same name may be left over. It goes first, or
        // a stale report could be read as this run's.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // One race in a fresh data folder, so every run starts at the same stage.
    RaceRun race(const std::string& name, const std::string& arguments) {
        const fs::path data = folder_ / name;
        fs::create_directories(data);
        const fs::path report = folder_ / (name + ".json");
        // The caller's arguments come last, so a case can give a second `--report`, as the
        // unwritable one does. Both output streams land in `<name>.out`.
        const std::string command = std::string(KARTRACE_BINARY) + " --headless --autostart --data-dir " +
                                    data.string() + " --report " + report.string() + " " + arguments + " > " +
                                    (folder_ / (name + ".out")).string() + " 2>&1";
        RaceRun run;
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, and WEXITSTATUS has a meaning only
        // after a normal exit.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(report);
        std::stringstream text;
        text << in.rdbuf();
        run.report = text.str();
        return run;
    }

    fs::path folder_;
};

// Cuts out the key together with its value, up to the next comma or line end, such as
// `"everyKartReachedEnd": true`. A missing key gives an empty string.
std::string field(const std::string& json, const std::string& name) {
    const size_t at = json.find("\"" + name + "\"");
    if (at == std::string::npos) {
        return {};
    }
    const size_t end = json.find_first_of(",\n", at);
    return json.substr(at, end - at);
}

TEST_F(KartraceRaceTest, SameSeedGivesTheSameReportAndAnotherSeedAnotherRace) {
    const RaceRun first = race("first", "--seed 5");
    const RaceRun again = race("again", "--seed 5");
    const RaceRun other = race("other", "--seed 6");
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(again.exitCode, 0);
    ASSERT_EQ(other.exitCode, 0);
    // Checked first because a missing hash would also differ from the other seed's and let that
    // comparison pass.
    EXPECT_FALSE(field(first.report, "stateHash").empty());
    EXPECT_EQ(first.report, again.report);
    EXPECT_NE(field(first.report, "stateHash"), field(other.report, "stateHash"));
    EXPECT_EQ(field(first.report, "everyKartReachedEnd"), "\"everyKartReachedEnd\": true");
}

TEST_F(KartraceRaceTest, BadRaceArgumentsGiveAClearErrorAndANonZeroCode) {
    const RaceRun noLimit = race("limit", "--time-limit 0");
    EXPECT_EQ(noLimit.exitCode, 2);
    const RaceRun unwritable =
        race("unwritable", "--seed 1 --frames 20 --report " + (folder_ / "missing" / "r.json").string());
    EXPECT_EQ(unwritable.exitCode, 1);
    std::ofstream(folder_ / "bad.txt") << "0 10 10 1\nnot a line\n";
    const RaceRun badScript = race("script", "--input " + (folder_ / "bad.txt").string());
    EXPECT_EQ(badScript.exitCode, 1);
    std::ifstream out(folder_ / "script.out");
    std::stringstream text;
    text << out.rdbuf();
    EXPECT_NE(text.str().find("bad.txt: line 2"), std::string::npos) << text.str();
}

} // namespace
