/*
 * Runs the simulate command with small scripted workers, and once as the real game binary.
 * simulate() passes the worker to SimulateCommand and collects the exit status and both text
 * streams; the worker gets a race and its data folder, and how it ends and what report.json it
 * leaves decide how the race is counted. The tests then read summary.json and report.html from the
 * output folder. Expected statuses are 0 when all races report, 1 when some fail and 2 for a
 * refused command line.
 */
#include "app/SimulateCommand.h"

#include "platform/core/TempFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <sys/wait.h>

namespace kr::test {
namespace {

// The smallest report a headless race could write: the player first, landed, at the end after 50 s.
std::string goodReport(int level) {
    return "{\"levelIndex\":" + std::to_string(level) +
           ",\"result\":\"won\",\"ranking\":[{\"isPlayer\":true,\"reachedEnd\":true,\"reachedAtSeconds\":50}]"
           "}";
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// The progress file has to stay open until run() returns, so it is closed only afterwards. Being a
// temporary file, it also keeps progress text out of the two captured streams.
Outcome simulate(const std::vector<std::string>& arguments, SimulateCommand::RaceWorker worker) {
    const SimulateCommand command(KARTRACE_SOURCE_ASSETS, std::move(worker));
    std::ostringstream out;
    std::ostringstream err;
    std::FILE* progress = std::tmpfile();
    Outcome run;
    run.status = command.run(arguments, out, err, progress, false);
    std::fclose(progress);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Exceptions are turned off in the parser, so a missing or malformed file gives a discarded value;
// callers assert on is_discarded() before reading fields.
nlohmann::json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(SimulateCommand, CrashedHungAndFailedRacesAreListedWithTheirSeedsWhileTheOthersRun) {
    TempFolder folder;
    // The seed picks the behaviour: 2 to 5 each fail in a different way, and the others write a
    // good report. A worker that aborts must not take the test down with it, so the command has to
    // run it in a process of its own.
    const auto worker = [](const SimulateCommand::Race& race, const std::filesystem::path& data) {
        switch (race.seed) {
        case 2:
            // abort() does not return, so control cannot fall into the next case.
            std::abort();
        case 3:
            std::this_thread::sleep_for(std::chrono::seconds(60)); // far past --timeout
            return 0;
        case 4:
            return 3;
        case 5:
            // The worker ends with 0 but its JSON is cut off, which shows that a clean exit alone
            // does not count as a finished race.
            std::ofstream(data / "report.json") << "{\"truncated\":";
            return 0;
        default:
            // A report for another level would be refused. Stage 0 lies on level 0, so the report
            // names level 0.
            std::ofstream(data / "report.json") << goodReport(0);
            return 0;
        }
    };
    const Outcome run = simulate({"--stages", "0", "--seeds", "1-7", "--jobs", "3", "--timeout", "1", "--out",
                                  (folder / "out").string()},
                                 worker);

    EXPECT_EQ(run.status, 1) << run.err;
    const nlohmann::json summary = readJson(folder / "out" / "summary.json");
    ASSERT_FALSE(summary.is_discarded());
    EXPECT_EQ(summary["all"]["races"], 3); // seeds 1, 6 and 7
    EXPECT_EQ(summary["all"]["wins"], 3);
    EXPECT_EQ(summary["all"]["failed"], 4);
    std::map<uint64_t, std::string> failed;
    for (const nlohmann::json& failure : summary["failures"]) {
        failed[failure["seed"].get<uint64_t>()] = failure["status"].get<std::string>();
        // What the race left is kept for a look at it.
        const std::string detail = failure["detail"].get<std::string>();
        // Everything after this text is taken as the folder's path, so the detail message must end
        // with the path.
        const std::string kept = "its data folder and output: ";
        ASSERT_NE(detail.find(kept), std::string::npos) << detail;
        EXPECT_TRUE(std::filesystem::exists(
            std::filesystem::path(detail.substr(detail.find(kept) + kept.size())) / "output.txt"))
            << detail;
    }
    EXPECT_EQ(failed, (std::map<uint64_t, std::string>{
                          {2, "crashed"}, {3, "hung"}, {4, "failed"}, {5, "bad report"}}));
    for (const char* line :
         {"no report: seed 2 stage 0", "no report: seed 3 stage 0", "no report: seed 4 stage 0"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
    const std::string html = folder.read("out/report.html");
    EXPECT_NE(html.find("Races without a report"), std::string::npos);
    EXPECT_NE(html.find("<svg"), std::string::npos);
}

TEST(SimulateCommand, BadCommandLinesAreRefusedBeforeAnyRace) {
    struct Case {
        std::vector<std::string> arguments;
        std::string expected; // part of the message
    };
    // The --levels row holds only while the game has four levels, since the message spells out the
    // range 0 to 3.
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--seeds"}, "--seeds needs a value"},
        {{"--seeds", "9-3"}, "--seeds needs A-B"},
        {{"--seeds", "1-x"}, "--seeds needs A-B"},
        {{"--jobs", "0"}, "--jobs needs"},
        {{"--timeout", "0"}, "--timeout needs"},
        {{"--stages", "1,x"}, "--stages needs"},
        {{"--stages", "4-2"}, "--stages needs"},
        {{"--levels", "4"}, "--levels: no level 4 (0 to 3)"},
        {{"--switch", "Nope=on"}, "--switch needs NAME=on or NAME=off"},
        {{"--switch", "ImprovedAI=maybe"}, "--switch needs NAME=on or NAME=off"},
        {{"--upgrade", "Wings=2"}, "--upgrade needs TYPE=STAGE"},
        {{"--upgrade", "Speed"}, "--upgrade needs TYPE=STAGE"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::vector<std::string> arguments = c.arguments;
        // --out goes in front so that the case's own options stay last. Appended after a lone
        // "--seeds", it would be taken as the missing value and the row would test something else.
        arguments.insert(arguments.begin(), {"--out", (folder / "out").string()});
        const Outcome run =
            simulate(arguments, [](const SimulateCommand::Race&, const std::filesystem::path&) { return 0; });

        EXPECT_EQ(run.status, 2) << c.expected;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: kartrace simulate"), std::string::npos) << c.expected;
        // The output folder must not even be created, so a mistyped command leaves nothing on
        // disk.
        EXPECT_FALSE(std::filesystem::exists(folder / "out")) << c.expected;
    }
}

TEST(SimulateCommand, StagesAndLevelsSelectTheStageCounters) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<int> counters; // with 5 stages per level and 4 levels
    };
    // Level L owns the counters from 5L to 5L + 4. Selections keep the order given and drop
    // repeats: stage 7 with level 1 gives 7 first, then 5, 6, 8 and 9 without a second 7. Counters
    // past the last level's, such as 20 to 22, are accepted.
    const Case cases[] = {
        {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {{"--stages", "3,12"}, {3, 12}},
        {{"--stages", "7", "--levels", "1"}, {7, 5, 6, 8, 9}},
        {{"--levels", "2,0"}, {10, 11, 12, 13, 14, 0, 1, 2, 3, 4}},
        {{"--stages", "20-22,2"}, {20, 21, 22, 2}},
    };
    for (const Case& c : cases) {
        auto parsed = SimulateOptions::parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<SimulateOptions>(parsed));
        EXPECT_EQ(std::get<SimulateOptions>(parsed).stageCounters(5, 4), c.counters);
    }
}

// The real worker: this build's game binary plays the races, on the level the stage counter selects.
TEST(SimulateCommand, TheGameBinaryRacesTheStageItIsGiven) {
    TempFolder folder;
    // The single quotes keep paths with spaces whole in the shell. Both output streams go to one
    // file, which the checks below print on failure.
    const std::string command =
        std::string("'") + KARTRACE_BINARY + "' simulate --stages 6 --seeds 1-2 --jobs 2 --out '" +
        (folder / "out").string() + "' >'" + (folder / "stdout.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());

    // The exit status can be read from the wait status only if the process ended normally, so this
    // is asserted first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << folder.read("stdout.txt");
    const nlohmann::json summary = readJson(folder / "out" / "summary.json");
    ASSERT_FALSE(summary.is_discarded()) << folder.read("stdout.txt");
    EXPECT_EQ(summary["failures"].size(), 0u) << summary["failures"].dump();
    ASSERT_EQ(summary["levels"].size(), 1u);
    // With five stages per level, stage 6 falls on level 6 / 5 = 1.
    EXPECT_EQ(summary["levels"][0]["level"], 1);
    EXPECT_EQ(summary["levels"][0]["races"], 2);
    EXPECT_EQ(summary["stages"][0]["stage"], 6);
}

} // namespace
} // namespace kr::test
