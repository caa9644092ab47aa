// The state hash and the footing of every race of a range of seeds on every level, one line per race,
// so two builds can be compared race by race: a change to the physics that should not alter any race
// must print the same lines before and after.
//
//   race_hashes [--seeds 1-10] [--levels 0,1,2,3] [--stage 0] [--opponents N] [--jobs 4]
//
// Each line: level, stage, seed, the report's state hash, the result for the player, the knock-outs,
// the kart-races with a frame off the surface and those frames summed, then a line for each kart
// that left the surface: where it first did and how high it ever rose. Each race runs in a forked
// process of its own: the game keeps process-wide state (the generator, the store, the stage counter).
#include "content/karts/HeadlessRace.h"
#include "content/karts/KartContent.h"
#include "content/track/TrackContent.h"
#include "platform/core/DataFolder.h"
#include "platform/scene/Engine.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kr {
namespace {

struct Options {
    uint64_t firstSeed = 1;
    uint64_t lastSeed = 10;
    std::vector<int> levels{0, 1, 2, 3};
    int stage = 0;
    int opponents = -1;
    int jobs = 1;
};

std::filesystem::path assetsDir() {
    const char* fromEnvironment = std::getenv("KARTRACE_ASSETS_DIR");
    return fromEnvironment != nullptr ? fromEnvironment : KARTRACE_SOURCE_ASSETS;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const std::string value = argv[i + 1];
        try {
            if (arg == "--seeds") {
                const size_t dash = value.find('-');
                options.firstSeed = std::stoull(value.substr(0, dash));
                options.lastSeed =
                    dash == std::string::npos ? options.firstSeed : std::stoull(value.substr(dash + 1));
            } else if (arg == "--levels") {
                options.levels.clear();
                std::stringstream list(value);
                for (std::string item; std::getline(list, item, ',');) {
                    options.levels.push_back(std::stoi(item));
                }
            } else if (arg == "--stage") {
                options.stage = std::stoi(value);
            } else if (arg == "--opponents") {
                options.opponents = std::stoi(value);
            } else if (arg == "--jobs") {
                options.jobs = std::max(1, std::stoi(value));
            } else {
                std::fprintf(stderr, "race_hashes: %s: unknown option\n", arg.c_str());
                return false;
            }
        } catch (const std::exception&) {
            std::fprintf(stderr, "race_hashes: %s: bad value '%s'\n", arg.c_str(), value.c_str());
            return false;
        }
    }
    return (argc % 2) == 1;
}

std::string runRace(const TrackContent& track, const KartContent& karts, const Options& options, int level,
                    uint64_t seed) {
    char pattern[] = "/tmp/kartrace-hashes-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return "no temporary folder";
    }
    const std::filesystem::path data = pattern;
    HeadlessRace::startFresh(data);
    std::string line;
    {
        auto engine = std::make_unique<Engine>();
        HeadlessRace::Options race;
        race.seed = seed;
        race.levelIndex = level;
        race.stage = options.stage;
        race.opponentCount = options.opponents;
        HeadlessRace::load(*engine, track, karts, race);
        const RaceReport report = HeadlessRace::run(*engine, race);
        int kartsOff = 0;
        long long offFrames = 0;
        for (const RaceReport::Kart& kart : report.ranking) {
            kartsOff += kart.offSurfaceFrames > 0 ? 1 : 0;
            offFrames += kart.offSurfaceFrames;
        }
        char text[256];
        std::snprintf(
            text, sizeof(text), "level %d stage %d seed %llu hash %s %s knockouts %zu off %d/%zu %lld", level,
            options.stage, static_cast<unsigned long long>(seed), report.stateHashHex().c_str(),
            report.result.c_str(), report.knockOuts.size(), kartsOff, report.ranking.size(), offFrames);
        line = text;
        // Where each kart that left the surface first did, and how high it ever rose.
        for (const RaceReport::Kart& kart : report.ranking) {
            if (kart.offSurfaceFrames > 0) {
                std::snprintf(text, sizeof(text),
                              "\n  %s: %d frames, first at %.1f %% lateral %.2f height %.2f, highest %.2f%s",
                              kart.name.c_str(), kart.offSurfaceFrames, kart.firstOffSurfacePercent,
                              kart.firstOffSurfaceLateral, kart.firstOffSurfaceHeight,
                              kart.maxHeightAboveTrack, kart.knockedOut ? ", knocked out" : "");
                line += text;
            }
        }
    }
    DataFolder::set({});
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return line;
}

} // namespace
} // namespace kr

int main(int argc, char** argv) {
    using namespace kr;
    Options options;
    if (!parse(argc, argv, options)) {
        return 2;
    }
    auto track = TrackContent::load(assetsDir());
    auto karts = KartContent::load(assetsDir());
    if (!track || !karts) {
        std::fprintf(stderr, "race_hashes: the assets did not load\n");
        return 1;
    }
    struct Job {
        int level;
        uint64_t seed;
        int pipe = -1;
        pid_t pid = -1;
    };
    std::vector<Job> jobs;
    for (int level : options.levels) {
        for (uint64_t seed = options.firstSeed; seed <= options.lastSeed; ++seed) {
            jobs.push_back({level, seed});
        }
    }
    std::fflush(stdout);
    size_t next = 0;
    size_t done = 0;
    int status = 0;
    while (done < jobs.size()) {
        // Start up to --jobs races, then collect the oldest, so the output keeps the job order.
        while (next < jobs.size() && next - done < static_cast<size_t>(options.jobs)) {
            int fds[2];
            if (::pipe(fds) != 0) {
                return 1;
            }
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(fds[0]);
                const std::string line =
                    runRace(*track.value(), karts.value(), options, jobs[next].level, jobs[next].seed);
                const ssize_t written = ::write(fds[1], line.data(), line.size());
                ::_exit(written == static_cast<ssize_t>(line.size()) ? 0 : 1);
            }
            ::close(fds[1]);
            jobs[next].pipe = fds[0];
            jobs[next].pid = pid;
            ++next;
        }
        Job& job = jobs[done];
        std::string line;
        char buffer[256];
        for (ssize_t n; (n = ::read(job.pipe, buffer, sizeof(buffer))) > 0;) {
            line.append(buffer, static_cast<size_t>(n));
        }
        ::close(job.pipe);
        int childStatus = 0;
        ::waitpid(job.pid, &childStatus, 0);
        if (line.empty()) {
            line = "level " + std::to_string(job.level) + " seed " + std::to_string(job.seed) +
                   ": the race did not run";
            status = 1;
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        ++done;
    }
    return status;
}
