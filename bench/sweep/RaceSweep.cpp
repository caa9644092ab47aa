// A soak run over many seeds: headless bot races on every level of the default set, each watched by
// the race monitor, and per level the races, kart-races, frames a kart spent off the track surface
// (no track under it, or beside the track it follows), the worst such kart-race and the time-outs.
// One race per seed is a far wider net than the in-tree race test, which runs one seed per level.
// bench/sweep/README.md lists the options.
//
//   race_sweep [--seeds 1-40] [--levels 0,1,2,3] [--stage 0] [--jobs 4] [--time-limit 180] [--list]
//              [--switch NAME=on|off]...
//
// Each race runs in a forked process of its own, since the game keeps process-wide state (the
// generator, the store, the stage counter) that one race would leave behind for the next.
#include "content/karts/HeadlessRace.h"
#include "content/karts/KartContent.h"
#include "content/track/TrackContent.h"
#include "core/ABSwitchNames.h"
#include "core/GameState.h"
#include "core/ScopedABSwitchOverride.h"
#include "platform/core/DataFolder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "track/BoostPad.h"
#include "track/ICartBody.h"
#include "track/ITrackFollower.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kr {
namespace {

// Settings for a whole sweep, filled by parseOptions() and read unchanged by each forked race.
// With the defaults, forty seeds on a set of four levels make 4 x 40 = 160 races, run one at a
// time.
struct SweepOptions {
    // Both ends of the seed range are included, so 1 to 40 is forty seeds per level, and equal
    // ends mean one seed.
    uint64_t firstSeed = 1;
    uint64_t lastSeed = 40;
    // A level named twice is raced twice with the same seeds, and both runs are added to that
    // level's one total.
    std::vector<int> levels; // empty: every level of the default set
    int stage = 0;
    int jobs = 1;
    double timeLimitSeconds = 180.0;
    bool list = false;
    ABSwitchValues switches; // --switch: the experiment switches of every race
};

// What a worker sends back for one race: fixed size, so one read gets it whole.
struct RaceSummary {
    // Starts at 0 and is set only after the race has returned its report, so a default summary
    // means "did not run". The parent relies on this for a child that sent nothing back.
    int ok = 0; // the race ran to its end (reached or timed out)
    int timedOut = 0;
    int karts = 0;
    int kartsOff = 0;      // kart-races with at least one off-surface frame
    int64_t offFrames = 0; // summed over the karts
    // The kart with the most off-surface frames.
    int worstFrames = 0;
    // This and the worst fields below keep their defaults when no kart left the surface, so read
    // them only when worstFrames is above 0.
    int worstId = -1;
    int worstIsPlayer = 0;
    double worstPercent = -1.0;
    float worstLateral = 0.0f;
    float worstHeight = 0.0f;
    float worstMaxHeight = 0.0f;
    int worstTookBranch = 0;
    int playerFirst = 0;  // the player heads the ranking at the end
    int playerLanded = 0; // the race ended "won"
    int knockOuts = 0;
    int feverStarts = 0;
    int catchups = 0;
    int crownChanges = 0;
    // What the items did, summed over the race's karts.
    int itemsSpeed = 0;
    int itemsFreeze = 0;
    int itemsRocket = 0;
    int rocketsFired = 0;
    int rocketHits = 0;     // reached their target
    int rocketTimeouts = 0; // hit it when their time ran out
    int freezesUsed = 0;
    int kartsFrozen = 0;
    int playerFrozen = 0; // must stay 0: no freeze takes the player
    double boostedSeconds = 0.0;
    // Pads the opponents drove over, each pad counted once per kart however many of its colliders
    // touched it: slowing obstacles hit, boost pads taken.
    int opponentSlowsHit = 0;
    int opponentBoostsTaken = 0;
};

// Counts, from the pads' own notices, the distinct pads each opponent crossed.
class OpponentPadTally {
public:
    // Subscribes to the pads that exist at the time of the call, so it has to run after the
    // track's pads are laid out. The callbacks hold a pointer to this tally.
    void watch(Scene& scene) {
        for (BoostPad* pad : scene.findObjectsOfType<BoostPad>()) {
            // Read once here and kept in the callback, so a pad is filed by the kind it had when
            // the watch began.
            const bool slow = pad->isSlow;
            pad->OnTrigger.add([this, pad, slow](ICartBody& kart) {
                const ITrackFollower* driver = kart.TrackFollower();
                // A kart without a track follower can't be told apart as an opponent, so it is
                // left out together with the player.
                if (driver == nullptr || driver->IsPlayer()) {
                    return;
                }
                (slow ? slows_ : boosts_).insert({&kart, pad});
            });
        }
    }
    int slowsHit() const { return static_cast<int>(slows_.size()); }
    int boostsTaken() const { return static_cast<int>(boosts_.size()); }

private:
    // Keyed by the pair of addresses, which are compared but never followed. One kart touching
    // three colliders of a pad adds one entry, while three karts crossing that pad add three. A
    // kart meeting the same pad again later in the race adds nothing.
    std::set<std::pair<const ICartBody*, const BoostPad*>> slows_;
    std::set<std::pair<const ICartBody*, const BoostPad*>> boosts_;
};

struct Job {
    int level = 0;
    uint64_t seed = 0;
};

// The environment variable, when set, wins over the path built into the program, so a built binary
// can be pointed at other assets without compiling again.
std::filesystem::path assetsDir() {
    const char* fromEnvironment = std::getenv("KARTRACE_ASSETS_DIR");
    return fromEnvironment != nullptr ? fromEnvironment : KARTRACE_SOURCE_ASSETS;
}

// Reads "5-9" as 5 to 9 and a lone "7" as 7 to 7. A reversed range such as "9-5" is refused, as is
// "-5", whose first number is empty and makes stoull throw. On failure the outputs may already
// have been changed.
bool parseRange(const std::string& text, uint64_t& first, uint64_t& last) {
    const size_t dash = text.find('-');
    try {
        first = std::stoull(text.substr(0, dash));
        // With no dash, find() gives npos and the substr() above took the whole text, so the
        // single number serves as both ends.
        last = dash == std::string::npos ? first : std::stoull(text.substr(dash + 1));
    } catch (const std::exception&) {
        return false;
    }
    return first <= last;
}

// Appends to the list it is given. An empty item, as in "1,,2", makes stoi throw and refuses the
// whole text, while "1,2," passes because getline yields nothing after the last comma.
bool parseList(const std::string& text, std::vector<int>& out) {
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        try {
            out.push_back(std::stoi(item));
        } catch (const std::exception&) {
            return false;
        }
    }
    return !out.empty();
}

// Walks the arguments once and stops at the first bad one, with the reason in error. Options read
// before it stay applied, so the caller must not use them after a false.
bool parseOptions(int argc, char** argv, SweepOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Fetched before it is known whether the option takes a value. Only the branches that use
        // it step i past it, which is why --list leaves the next argument to be read as an option.
        const std::string value = hasValue ? argv[i + 1] : "";
        bool good = true;
        if (arg == "--list") {
            options.list = true;
            continue;
        }
        if (arg == "--switch" && hasValue) {
            ++i;
            const size_t equals = value.find('=');
            // Without an equals sign the state is empty and fails the on/off test below. That test
            // comes first, so the switch values are touched only when the state is valid.
            const std::string state = equals == std::string::npos ? "" : value.substr(equals + 1);
            if ((state != "on" && state != "off") ||
                !ABSwitchNames::set(options.switches, value.substr(0, equals), state == "on")) {
                error = "--switch: bad value '" + value + "'";
                return false;
            }
            continue;
        }
        // Also reached by a --switch that is the last argument, since the branch above asks for a
        // value.
        if (!hasValue) {
            error = arg + ": unknown option or missing value";
            return false;
        }
        ++i;
        // The number parsers throw on text that isn't a number or is out of range. The catch turns
        // that into the same "bad value" message that a failed range check gives.
        try {
            if (arg == "--seeds") {
                good = parseRange(value, options.firstSeed, options.lastSeed);
            } else if (arg == "--levels") {
                good = parseList(value, options.levels);
            } else if (arg == "--stage") {
                options.stage = std::stoi(value);
                good = options.stage >= 0;
            } else if (arg == "--jobs") {
                options.jobs = std::stoi(value);
                good = options.jobs >= 1;
            } else if (arg == "--time-limit") {
                options.timeLimitSeconds = std::stod(value);
                good = options.timeLimitSeconds > 0.0;
            } else {
                error = arg + ": unknown option";
                return false;
            }
        } catch (const std::exception&) {
            good = false;
        }
        if (!good) {
            error = arg + ": bad value '" + value + "'";
            return false;
        }
    }
    return true;
}

// Plays one race to its end and boils the report down to a summary. Meant for a forked child, as
// it changes process-wide state: the data folder, the switches and the game-start event. Returns a
// default summary, with ok at 0, when no scratch folder can be made.
RaceSummary runRace(const TrackContent& track, const KartContent& karts, const SweepOptions& options,
                    const Job& job) {
    // A writable array and not a pointer to a literal, because mkdtemp puts the unique name over
    // the X's. A folder per race keeps parallel jobs from sharing saved data.
    char pattern[] = "/tmp/kartrace-sweep-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return {};
    }
    const std::filesystem::path data = pattern;
    HeadlessRace::startFresh(data);
    // Held in a named variable so that the override lasts until the function returns, over the
    // load as well as the race.
    const ScopedABSwitchOverride switches(options.switches);

    RaceSummary summary;
    {
        // The block ends the engine's life before the data folder is reset and deleted below.
        auto engine = std::make_unique<Engine>();
        HeadlessRace::Options race;
        race.seed = job.seed;
        race.levelIndex = job.level;
        race.stage = options.stage;
        race.monitor.timeLimitSeconds = options.timeLimitSeconds;
        HeadlessRace::load(*engine, track, karts, race);
        OpponentPadTally pads; // outlives the race scene, whose pads hold its callbacks
        // The pads are laid out on the race's first frame, inside run(); by the start they all exist.
        Engine* raceEngine = engine.get();
        // Has to be added before run(), which plays the race from start to finish and returns only
        // with the report. Added later, it would miss the start and both pad counts would stay 0.
        GameState::OnGameStart.add([&pads, raceEngine] { pads.watch(raceEngine->scene()); });
        const RaceReport report = HeadlessRace::run(*engine, race);
        summary.opponentSlowsHit = pads.slowsHit();
        summary.opponentBoostsTaken = pads.boostsTaken();
        summary.ok = 1;
        summary.timedOut = report.timedOut ? 1 : 0;
        summary.karts = static_cast<int>(report.ranking.size());
        // The emptiness test comes first because front() on an empty ranking is undefined. Heading
        // the ranking and ending with "won" are recorded apart, as they come from separate parts
        // of the report.
        summary.playerFirst = !report.ranking.empty() && report.ranking.front().isPlayer ? 1 : 0;
        summary.playerLanded = report.result == "won" ? 1 : 0;
        summary.knockOuts = static_cast<int>(report.knockOuts.size());
        summary.feverStarts = report.feverStarts;
        summary.crownChanges = static_cast<int>(report.crownHolders.size());
        for (const RaceReport::Kart& kart : report.ranking) {
            summary.catchups += kart.catchups;
            // Looks a counter up without adding it. A name missing from the kart's map counts as
            // 0, so a misspelt name here would also read as 0 without any error.
            const auto count = [&kart](const char* name) {
                const auto found = kart.items.find(name);
                return found != kart.items.end() ? found->second : 0;
            };
            summary.itemsSpeed += count("speed");
            summary.itemsFreeze += count("freeze");
            summary.itemsRocket += count("rocket");
            summary.rocketsFired += count("rocketsFired");
            summary.rocketHits += count("rocketHits");
            summary.rocketTimeouts += count("rocketTimeouts");
            summary.freezesUsed += count("freezesUsed");
            summary.kartsFrozen += count("kartsFrozen");
            // Only the player's own count goes in, whereas kartsFrozen above sums what each kart
            // did to others.
            summary.playerFrozen += kart.isPlayer ? count("frozen") : 0;
            summary.boostedSeconds += kart.boostedSeconds;
            summary.offFrames += kart.offSurfaceFrames;
            summary.kartsOff += kart.offSurfaceFrames > 0 ? 1 : 0;
            // Strictly greater, so on a tie the kart higher in the ranking stays, and a kart with
            // no off-surface frames is never taken.
            if (kart.offSurfaceFrames > summary.worstFrames) {
                summary.worstFrames = kart.offSurfaceFrames;
                summary.worstId = kart.id;
                summary.worstIsPlayer = kart.isPlayer ? 1 : 0;
                // Percent, lateral and height describe the place where the kart first left the
                // surface, which is where to start looking for the cause.
                summary.worstPercent = kart.firstOffSurfacePercent;
                summary.worstLateral = kart.firstOffSurfaceLateral;
                summary.worstHeight = kart.firstOffSurfaceHeight;
                summary.worstMaxHeight = kart.maxHeightAboveTrack;
                summary.worstTookBranch = kart.tookBranch ? 1 : 0;
            }
        }
    }
    DataFolder::set({});
    // The error_code form keeps a failed delete from throwing, so a leftover folder doesn't cost
    // the finished race its summary.
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return summary;
}

// Gives one line on the race's worst kart, for --list and for the level report. Callers check
// first that some kart was off the surface, since otherwise the text would show the defaults, such
// as id -1.
std::string describeWorst(const Job& job, const RaceSummary& race) {
    char text[200];
    // Cuts the text at 199 characters rather than overrun the buffer. The lateral offset is
    // printed with its sign, so +2.5 and -2.5 show on which side the kart was.
    std::snprintf(text, sizeof(text),
                  "seed %llu %s (id %d) %d frames, first at percent %.3f lateral %+.1f "
                  "height %.1f, max height %.1f%s",
                  static_cast<unsigned long long>(job.seed), race.worstIsPlayer ? "player" : "opponent",
                  race.worstId, race.worstFrames, race.worstPercent, race.worstLateral, race.worstHeight,
                  race.worstMaxHeight, race.worstTookBranch ? ", took a branch" : "");
    return text;
}

// Sums for one level. Failed races count in races and failed alone; the other sums cover the races
// that ran, so averages divide by races minus failed.
struct LevelTotals {
    int races = 0;
    int failed = 0;
    int kartRaces = 0;
    int kartsOff = 0;
    int64_t offFrames = 0;
    int timeOuts = 0;
    int playerFirst = 0;
    int playerLanded = 0;
    int knockOuts = 0;
    int feverStarts = 0;
    int catchups = 0;
    int crownChanges = 0;
    // Kart-races without the player, the divisor for the pad averages.
    int opponentRaces = 0;
    RaceSummary items; // the item counts summed over the level's races
    // The job that worst came from, kept beside it because a summary carries no seed of its own.
    Job worstJob;
    RaceSummary worst;
};

// Runs every job in its own forked process, at most `jobs` at a time; results in job order.
std::vector<RaceSummary> runAll(const TrackContent& track, const KartContent& karts,
                                const SweepOptions& options, const std::vector<Job>& jobs) {
    // Each entry stays at its default, with ok at 0, until its child's summary arrives. A crashed
    // child, a short read and a job that was never started therefore all show up as races that did
    // not run.
    std::vector<RaceSummary> results(jobs.size());
    std::map<pid_t, std::pair<size_t, int>> running; // pid -> job index, read end of its pipe
    size_t next = 0;
    // Called once the child has ended, so its summary is already in the pipe or never will be. A
    // child that died early gives end of file instead of a hang, because the parent closed its own
    // copy of the write end right after the fork.
    const auto collect = [&](pid_t pid) {
        // A copy and not a reference, since the map entry is erased at the end.
        const auto [index, fd] = running.at(pid);
        RaceSummary summary;
        if (::read(fd, &summary, sizeof(summary)) == static_cast<ssize_t>(sizeof(summary))) {
            results[index] = summary;
        }
        ::close(fd);
        running.erase(pid);
    };
    // Fills the free slots first and waits only when none is left or no job remains. With 4 slots
    // and 10 jobs, four children start at once, and each one that ends makes room for the next
    // until the last is collected.
    while (next < jobs.size() || !running.empty()) {
        if (next < jobs.size() && static_cast<int>(running.size()) < options.jobs) {
            int fds[2];
            if (::pipe(fds) != 0) {
                std::perror("pipe");
                break;
            }
            // The child gets a copy of whatever stdout still has buffered. Emptying it first keeps
            // the same text from being printed by both processes.
            std::fflush(stdout);
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(fds[0]);
                // The child finds its job and the loaded content in the memory it inherited, so
                // nothing has to be sent to it.
                const RaceSummary summary = runRace(track, karts, options, jobs[next]);
                // Sent as raw bytes, which works because both ends are the same program and the
                // summary holds plain numbers. A string or vector in it would carry pointers that
                // mean nothing to the parent. It must also stay small enough for the pipe's
                // buffer: the parent reads only after the child has ended, so a write that blocked
                // would leave both waiting forever. The child then leaves through _exit, which
                // skips the exit handlers and buffers copied from the parent.
                const ssize_t written = ::write(fds[1], &summary, sizeof(summary));
                ::_exit(written == static_cast<ssize_t>(sizeof(summary)) ? 0 : 1);
            }
            ::close(fds[1]);
            if (pid < 0) {
                std::perror("fork");
                ::close(fds[0]);
                break;
            }
            // Keyed by pid because children end in any order; the stored index puts each result
            // back in its job's place.
            running[pid] = {next, fds[0]};
            ++next;
            continue;
        }
        int status = 0;
        // Waits for whichever child ends first. A pid that isn't in the map, or an error return,
        // changes nothing and the loop goes round again.
        const pid_t done = ::waitpid(-1, &status, 0);
        if (done > 0 && running.count(done) != 0) {
            collect(done);
        }
    }
    return results;
}

// Returns 2 for bad options or an unknown level, 1 when the content doesn't load or some race did
// not run, and 0 otherwise. Off-surface frames and time-outs are reported but don't change the
// code.
int sweep(int argc, char** argv) {
    SweepOptions options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "race_sweep: %s\n", error.c_str());
        return 2;
    }
    // Loaded once, before any fork, so that each race starts from the parent's copy instead of
    // reading the assets again.
    auto track = TrackContent::load(assetsDir());
    if (!track) {
        std::fprintf(stderr, "race_sweep: %s\n", track.error().text().c_str());
        return 1;
    }
    auto karts = KartContent::load(assetsDir());
    if (!karts) {
        std::fprintf(stderr, "race_sweep: %s\n", karts.error().text().c_str());
        return 1;
    }
    const int levelCount = static_cast<int>(track.value()->levelManager->DefaultLevelSet.levels.size());
    std::vector<std::string> names(static_cast<size_t>(levelCount));
    if (const auto set = track.value()->levelSets.sets.find("DefaultLevelSet");
        set != track.value()->levelSets.sets.end()) {
        // The count and the names come from separate tables, so only as many are copied as both
        // have. With four levels and three names, the fourth is printed with a blank name.
        std::copy_n(set->second.begin(), std::min(set->second.size(), names.size()), names.begin());
    }
    if (options.levels.empty()) {
        for (int i = 0; i < levelCount; ++i) {
            options.levels.push_back(i);
        }
    }
    // Checked before any race starts, as the numbers go on to select the level in the race and
    // index the names in the report.
    for (const int level : options.levels) {
        if (level < 0 || level >= levelCount) {
            std::fprintf(stderr, "race_sweep: --levels: no level %d (0 to %d)\n", level, levelCount - 1);
            return 2;
        }
    }
    // Level by level, with the seeds rising within each. Results come back in this order, so the
    // lines printed per race don't depend on --jobs or on which child finished first.
    std::vector<Job> jobs;
    for (const int level : options.levels) {
        for (uint64_t seed = options.firstSeed; seed <= options.lastSeed; ++seed) {
            jobs.push_back({level, seed});
        }
    }
    const std::vector<RaceSummary> results = runAll(*track.value(), karts.value(), options, jobs);

    // An ordered map, so the report runs from the lowest level up even when --levels gave another
    // order.
    std::map<int, LevelTotals> totals;
    for (size_t i = 0; i < jobs.size(); ++i) {
        LevelTotals& level = totals[jobs[i].level];
        const RaceSummary& race = results[i];
        ++level.races;
        if (race.ok == 0) {
            ++level.failed;
            std::printf("level %d seed %llu: the race did not run\n", jobs[i].level,
                        static_cast<unsigned long long>(jobs[i].seed));
            continue;
        }
        level.kartRaces += race.karts;
        level.kartsOff += race.kartsOff;
        level.offFrames += race.offFrames;
        level.timeOuts += race.timedOut;
        level.playerFirst += race.playerFirst;
        level.playerLanded += race.playerLanded;
        level.knockOuts += race.knockOuts;
        level.feverStarts += race.feverStarts;
        level.catchups += race.catchups;
        level.crownChanges += race.crownChanges;
        level.items.itemsSpeed += race.itemsSpeed;
        level.items.itemsFreeze += race.itemsFreeze;
        level.items.itemsRocket += race.itemsRocket;
        level.items.rocketsFired += race.rocketsFired;
        level.items.rocketHits += race.rocketHits;
        level.items.rocketTimeouts += race.rocketTimeouts;
        level.items.freezesUsed += race.freezesUsed;
        level.items.kartsFrozen += race.kartsFrozen;
        level.items.playerFrozen += race.playerFrozen;
        level.items.boostedSeconds += race.boostedSeconds;
        level.items.opponentSlowsHit += race.opponentSlowsHit;
        level.items.opponentBoostsTaken += race.opponentBoostsTaken;
        // Takes one kart per race as the player, so a race of 8 karts adds 7. The max() keeps an
        // empty ranking from adding -1.
        level.opponentRaces += std::max(0, race.karts - 1);
        // On a tie the earlier job stays, so the seed named as the worst is the same on each run
        // with the same results.
        if (race.worstFrames > level.worst.worstFrames) {
            level.worst = race;
            level.worstJob = jobs[i];
        }
        if (options.list && race.kartsOff > 0) {
            std::printf("level %d %s: %d kart(s) off\n", jobs[i].level, describeWorst(jobs[i], race).c_str(),
                        race.kartsOff);
        }
    }
    std::printf("seeds %llu-%llu, stage %d\n", static_cast<unsigned long long>(options.firstSeed),
                static_cast<unsigned long long>(options.lastSeed), options.stage);
    bool allRan = true;
    // Only the fields printed in the two closing lines are filled here; the others stay at 0.
    LevelTotals all;
    for (const auto& [index, level] : totals) {
        allRan = allRan && level.failed == 0;
        std::printf("level %d %-8s races %d, kart-races %d, off-surface kart-frames %lld in %d kart-races, "
                    "time-outs %d, did not run %d\n",
                    index, names[static_cast<size_t>(index)].c_str(), level.races, level.kartRaces,
                    static_cast<long long>(level.offFrames), level.kartsOff, level.timeOuts, level.failed);
        if (level.worst.worstFrames > 0) {
            std::printf("  worst: %s\n", describeWorst(level.worstJob, level.worst).c_str());
        }
        // Failed races are left out of the averages: with 40 races and 2 failed, 19 wins are 19 /
        // 38 = 50.0 %. At least 1, so a level where none ran prints zeros instead of dividing by
        // zero.
        const int ran = std::max(1, level.races - level.failed);
        std::printf("  player first %d (%.1f %%), landed %d; per race: knock-outs %.2f, fever starts %.2f, "
                    "catch-ups %.2f, crown changes %.2f\n",
                    level.playerFirst, 100.0 * level.playerFirst / ran, level.playerLanded,
                    static_cast<double>(level.knockOuts) / ran, static_cast<double>(level.feverStarts) / ran,
                    static_cast<double>(level.catchups) / ran, static_cast<double>(level.crownChanges) / ran);
        all.races += ran;
        all.playerFirst += level.playerFirst;
        all.knockOuts += level.knockOuts;
        const RaceSummary& it = level.items;
        std::printf(
            "  items taken: speed %d, freeze %d, rocket %d; rockets fired %d, reached %d, timed out %d; "
            "freezes %d froze %d karts (the player %d times); boosted kart-seconds %.0f\n",
            it.itemsSpeed, it.itemsFreeze, it.itemsRocket, it.rocketsFired, it.rocketHits, it.rocketTimeouts,
            it.freezesUsed, it.kartsFrozen, it.playerFrozen, it.boostedSeconds);
        // A double, so the divisions below keep their fractions: 30 hits over 120 kart-races give
        // 0.25, where whole numbers would give 0.
        const double opponentRaces = std::max(1, level.opponentRaces);
        std::printf("  opponents (%d kart-races): slowing obstacles hit %d (%.2f each), boost pads taken %d "
                    "(%.2f each)\n",
                    level.opponentRaces, it.opponentSlowsHit, it.opponentSlowsHit / opponentRaces,
                    it.opponentBoostsTaken, it.opponentBoostsTaken / opponentRaces);
        all.opponentRaces += level.opponentRaces;
        all.items.opponentSlowsHit += it.opponentSlowsHit;
        all.items.opponentBoostsTaken += it.opponentBoostsTaken;
    }
    std::printf("all levels: races %d, player first %d (%.1f %%), knock-outs per race %.2f\n", all.races,
                all.playerFirst, 100.0 * all.playerFirst / std::max(1, all.races),
                static_cast<double>(all.knockOuts) / std::max(1, all.races));
    std::printf("all levels: opponents slowed by %.2f obstacles and boosted by %.2f pads per kart-race\n",
                all.items.opponentSlowsHit / static_cast<double>(std::max(1, all.opponentRaces)),
                all.items.opponentBoostsTaken / static_cast<double>(std::max(1, all.opponentRaces)));
    return allRan ? 0 : 1;
}

} // namespace
} // namespace kr

int main(int argc, char** argv) {
    return kr::sweep(argc, argv);
}
