// Runs the real game binary: the headless race report of the track and the exit on broken content.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// An exit code of -1 stands for a run that gave no usable one: the pipe could not be opened, or
// the process did not exit normally. It cannot match the 0 expected of a good run.
struct BinaryRun {
    int exitCode = -1;
    std::string out; // standard output and standard error together
};

// The shell that popen starts takes the environment text as assignments for this one command, so
// the test process keeps its own environment. Arguments go in as they are, so callers quote their
// paths. popen captures standard output alone, hence 2>&1 for the error messages.
BinaryRun runKartrace(const std::string& environment, const std::string& arguments) {
    const std::string command =
        environment + " '" + std::string(KARTRACE_BINARY) + "' " + arguments + " 2>&1";
    BinaryRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    size_t n = 0;
    // Reads up to the end of the output before pclose waits for the process; a child with more
    // output than the pipe holds would otherwise block. Just the n bytes read are appended, since
    // the buffer has no terminator.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Owns a directory under the system's temporary path. The process id keeps parallel test processes
// apart; within one process the tag does, so two live objects must not share a tag: the second
// would empty the first one's directory.
class Scratch {
public:
    explicit Scratch(const std::string& tag)
        : root_(fs::temp_directory_path() /
                ("kartrace-track-bin-" + std::to_string(::getpid()) + "-" + tag)) {
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~Scratch() { fs::remove_all(root_); }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

} // namespace

TEST(KartraceTrack, StoredStageCounterSelectsTheRaceLevelAndTheReportNamesIt) {
    struct Case {
        std::optional<int> stored;
        int index;
    };
    // Five races share a level: 4 / 5 gives 0, 5 / 5 gives 1 and 17 / 5 gives 3. A missing counter
    // acts as 0.
    for (const Case& c : {Case{0, 0}, Case{4, 0}, Case{5, 1}, Case{17, 3}, Case{std::nullopt, 0}}) {
        SCOPED_TRACE(c.stored ? "stored " + std::to_string(*c.stored) : std::string("no key"));
        const Scratch data("stage");
        if (c.stored) {
            std::ofstream(data.root() / "prefs.json") << "{\"level\": {\"int\": " << *c.stored << "}}";
        }
        const BinaryRun run =
            runKartrace("", "--headless --frames 5 --data-dir '" + data.root().string() + "'");
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_NE(run.out.find("level: index=" + std::to_string(c.index) + " utilities="), std::string::npos)
            << run.out;
        for (const char* kind : {"Boosts", "Slows", "Items", "Coins", "Mix"}) {
            EXPECT_NE(run.out.find(std::string("utility: ") + kind + "="), std::string::npos) << kind;
        }
    }
}

TEST(KartraceTrack, AContentFileWithAWrongFieldStopsTheGameWithItsNameAndField) {
    const Scratch scratch("content");
    const fs::path assets = scratch.root() / "assets";
    fs::copy(KARTRACE_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    nlohmann::ordered_json level;
    // Reader and writer are temporaries, each closed at the end of its statement, so the file is
    // free before it is rewritten and complete before the game starts.
    std::ifstream(assets / "levels" / "coast.json") >> level;
    level["landingLane"]["width"] = "wide";
    std::ofstream(assets / "levels" / "coast.json") << level.dump(2);

    const BinaryRun run = runKartrace("KARTRACE_ASSETS_DIR='" + assets.string() + "'",
                                      "--headless --frames 5 --data-dir '" + scratch.root().string() + "'");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.out.find("assets/levels/coast.json: landingLane.width: "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("level: index="), std::string::npos); // no race was run
}

// The pads laid out on the track act on the karts that cross them in a real race: boost pads add
// speed, slowing obstacles take it away. Levels from the second on have both kinds unlocked.
TEST(KartraceTrack, PadsOnTheTrackSpeedUpAndSlowDownTheKartsOfARace) {
    for (const int level : {1, 2, 3}) {
        for (const int seed : {1, 2}) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            const Scratch data("pads");
            // Multiplying by 5 gives the first counter value of the level: 2 becomes 10, and 10 /
            // 5 leads back to 2.
            std::ofstream(data.root() / "prefs.json") << "{\"level\": {\"int\": " << level * 5 << "}}";
            const fs::path report = data.root() / "race.json";
            const BinaryRun run = runKartrace("", "--headless --autostart --frames 2400 --seed " +
                                                      std::to_string(seed) + " --report '" + report.string() +
                                                      "' --data-dir '" + data.root().string() + "'");
            ASSERT_EQ(run.exitCode, 0) << run.out;
            const nlohmann::json race = nlohmann::json::parse(std::ifstream(report));
            double boosted = 0.0;
            double slowed = 0.0;
            // The seconds are summed over the whole ranking, so the limits below hold for the
            // field together, not for each kart.
            for (const nlohmann::json& kart : race.at("ranking")) {
                boosted += kart.at("boostedSeconds").get<double>();
                slowed += kart.at("slowedSeconds").get<double>();
            }
            EXPECT_GT(boosted, 1.0);
            EXPECT_GT(slowed, 1.0);
        }
    }
}
