/*
 * Plays many headless races and reports on the game's balance. run() turns the arguments into a
 * list of stage and seed pairs and hands their indices to a worker pool. For each index one
 * callback prepares a folder and starts the race there, and the other reads the race's report from
 * the same folder, adds it to the aggregate and moves the progress bar. When the pool is done, the
 * JSON and HTML reports are written and a text summary is printed.
 */
#include "app/SimulateCommand.h"

#include "app/SimulateAggregate.h"
#include "app/SimulateBalanceTargets.h"
#include "app/SimulateHtml.h"
#include "app/SimulateProgress.h"
#include "app/SimulateSummaryJson.h"
#include "app/SimulateWorkerPool.h"
#include "content/AssetFolder.h"
#include "content/track/TrackContent.h"
#include "core/ABSwitchNames.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/KeyValueStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <thread>

namespace kr {
namespace {

// The level set the game plays with these switches: the first one on of these wins, as in the game.
std::vector<std::string> activeLevelNames(const LevelSetsDef& sets, const SimulateOptions& options) {
    // The order decides: with both AlteredMapOrder and Railing on, the search stops at
    // AlteredMapOrder.
    static const std::pair<const char*, const char*> kSetSwitches[] = {
        {"AlteredMapOrder", "ABAlteredMapOrderSet"},
        {"Railing", "RailingSet"},
        {"NewMaps", "NewMapsSet"},
        {"CounterVersion", "CounterVersionSet"}};
    std::string chosen = "DefaultLevelSet";
    if (options.switches) {
        for (const auto& [name, set] : kSetSwitches) {
            if (ABSwitchNames::isOn(*options.switches, name)) {
                chosen = set;
                break;
            }
        }
    }
    // A set the content does not have gives an empty list, which run() counts as a single level.
    const auto found = sets.sets.find(chosen);
    return found != sets.sets.end() ? found->second : std::vector<std::string>{};
}

// The last line the worker printed, to say why it stopped.
std::string lastLine(const std::filesystem::path& file) {
    const std::optional<std::string> text = readFile(file);
    if (!text) {
        return {};
    }
    size_t end = text->find_last_not_of("\r\n \t");
    if (end == std::string::npos) {
        return {};
    }
    const size_t start = text->rfind('\n', end);
    // For the text "ab", newline, "cd", newline, end is 4 and start is 2, so this takes 2
    // characters from index 3: "cd". Without an earlier newline the line starts at 0.
    std::string line = text->substr(start == std::string::npos ? 0 : start + 1,
                                    end + 1 - (start == std::string::npos ? 0 : start + 1));
    return line.size() > 240 ? line.substr(0, 240) + "..." : line;
}

// The worker's side before the race: its output into a file of its own (the bar owns the terminal),
// and a store holding what the command line asks each race to start with.
int prepareWorker(const SimulateOptions& options, int stage, const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const int output = ::open((folder / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (output < 0 || nothing < 0) {
        // A result other than 0 becomes the task's status, and the race is not started.
        return 71;
    }
    ::dup2(output, STDOUT_FILENO);
    ::dup2(output, STDERR_FILENO);
    ::dup2(nothing, STDIN_FILENO);
    ::close(output);
    ::close(nothing);
    // The race gets this folder as its data folder, so the store must be saved before the worker
    // starts the game.
    KeyValueStore store(folder / "prefs.json");
    store.setInt("level", stage);
    for (const auto& [type, upgradeStage] : options.upgrades) {
        store.setInt("Upgrade_" + type, upgradeStage);
    }
    return store.save() ? 0 : 72;
}

// Says why a worker gave no usable exit; Ok yields an empty text. The caller puts this first in
// the race's detail and adds the worker's last line and its folder.
std::string describe(const SimulateWorkerPool::Outcome& outcome, const SimulateOptions& options) {
    switch (outcome.kind) {
    case SimulateWorkerPool::Outcome::Kind::Crashed: {
        const char* name = ::strsignal(outcome.signal);
        return "ended by signal " + std::to_string(outcome.signal) + " (" + (name != nullptr ? name : "?") +
               ")";
    }
    case SimulateWorkerPool::Outcome::Kind::Hung:
        return "still running after " + std::to_string(static_cast<int>(options.workerTimeoutSeconds)) +
               " s of real time, stopped";
    case SimulateWorkerPool::Outcome::Kind::Failed:
        return "exit status " + std::to_string(outcome.exitCode);
    case SimulateWorkerPool::Outcome::Kind::Ok:
        break;
    }
    return {};
}

std::string joined(const std::vector<std::string>& arguments) {
    std::string text = "kartrace simulate";
    for (const std::string& argument : arguments) {
        text += " " + argument;
    }
    return text;
}

void printSummary(std::ostream& out, const SimulateAggregate& figures, const SimulateRunInfo& run,
                  const SimulateBalanceTargets& targets) {
    // One buffer for every formatted line. figuresLine returns a copy, so the next snprintf()
    // cannot change text already handed out, and text that is too long is cut off at the buffer's
    // end.
    char line[400];
    const auto figuresLine = [&line](const SimulateAggregate::Figures& f) {
        const SimulateAggregate::Interval interval = f.winInterval();
        std::snprintf(line, sizeof(line),
                      "%5d races, won %5.1f %% (95 %% %4.1f-%4.1f), landed %5.1f %%, median %4.1f s, "
                      "coins %5.1f/race%s",
                      f.races, 100.0 * f.winRate(), 100.0 * interval.low, 100.0 * interval.high,
                      f.races > 0 ? 100.0 * f.landed / f.races : 0.0, f.lengthQuantile(0.5),
                      f.perRace(f.coins),
                      f.failed > 0 ? (", " + std::to_string(f.failed) + " without a report").c_str() : "");
        return std::string(line);
    };
    for (const auto& [level, f] : figures.levels()) {
        out << "level " << level << ' ' << run.levelName(level) << ": " << figuresLine(f) << '\n';
    }
    for (const auto& [stage, f] : figures.stages()) {
        out << "  stage " << stage << ": " << figuresLine(f) << '\n';
    }
    int missed = 0;
    for (const SimulateBalanceTargets::Check& c : targets.check(figures)) {
        if (!c.met) {
            std::snprintf(line, sizeof(line), "  missed: %s %.3f, not in [%.3g, %.3g]\n", c.what.c_str(),
                          c.value, c.low, c.high);
            out << line;
            ++missed;
        }
    }
    out << "balance targets: " << (missed == 0 ? "all met" : std::to_string(missed) + " missed") << '\n';
    for (const SimulateRace& race : figures.failures()) {
        out << "no report: seed " << race.seed << " stage " << race.stage << " (level " << race.level
            << "): " << SimulateRace::statusName(race.status) << ", " << race.detail << '\n';
    }
    // Counts the failed races too, so the speed below covers every race the pool dealt with.
    const int races = figures.racesAdded();
    std::snprintf(line, sizeof(line), "%d races in %.1f s: %.2f races/s with %d jobs\n", races,
                  run.wallSeconds, run.wallSeconds > 0.0 ? races / run.wallSeconds : 0.0, run.jobs);
    out << line;
}

} // namespace

SimulateCommand::SimulateCommand(std::filesystem::path assets, RaceWorker worker)
    : assets_(std::move(assets)), worker_(std::move(worker)) {}

// Returns a worker that replaces its own process with the game. The arguments common to all races
// are built once and captured by value, so the worker does not depend on the options staying
// alive.
SimulateCommand::RaceWorker SimulateCommand::gameWorker(const std::filesystem::path& executable,
                                                        const SimulateOptions& options) {
    std::vector<std::string> common = {"--headless", "--autostart", "--time-limit",
                                       std::to_string(static_cast<int>(options.timeLimitSeconds))};
    for (const std::string& value : options.switchArguments) {
        common.insert(common.end(), {"--switch", value});
    }
    return [executable, common](const Race& race, const std::filesystem::path& folder) {
        std::vector<std::string> arguments = {executable.string()};
        arguments.insert(arguments.end(), common.begin(), common.end());
        arguments.insert(arguments.end(), {"--seed", std::to_string(race.seed), "--data-dir", folder.string(),
                                           "--report", (folder / "report.json").string()});
        // These pointers lead into the strings of arguments, which must not change from here to
        // execv(). The list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        // Reached only when execv() fails, since it does not return otherwise. Under run() the
        // error stream is the race's output.txt by now, so lastLine() finds this message for the
        // failure's detail.
        std::perror("kartrace simulate: cannot start the race");
        return 127;
    };
}

// Returns 2 for bad arguments or too many races, 1 when content, work folder or reports fail or
// when a race gave no report, and 0 otherwise. Missed balance targets are printed but do not
// change the code.
int SimulateCommand::run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                         std::FILE* progress, bool progressIsTerminal) const {
    auto parsed = SimulateOptions::parse(arguments);
    if (const std::string* error = std::get_if<std::string>(&parsed)) {
        err << "kartrace simulate: " << *error << '\n' << SimulateOptions::usage();
        return 2;
    }
    const SimulateOptions& options = std::get<SimulateOptions>(parsed);
    if (options.help) {
        out << SimulateOptions::usage();
        return 0;
    }
    const ContentResult<LevelSetsDef> sets = loadLevelSetsDef(assets_ / "level_sets.json", "level_sets.json");
    if (!sets) {
        err << "kartrace simulate: " << sets.error().text() << '\n';
        return 1;
    }
    SimulateRunInfo run;
    run.command = joined(arguments);
    run.levelNames = activeLevelNames(sets.value(), options);
    // At least 1, because a race's stage is divided by it below.
    run.stagesPerLevel = std::max(sets.value().stagesPerLevel, 1);
    run.seeds = std::to_string(options.firstSeed) + "-" + std::to_string(options.lastSeed);
    // hardware_concurrency() may return 0 when the number is unknown; that gives one job.
    run.jobs =
        options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    run.timeLimitSeconds = options.timeLimitSeconds;
    run.switches = options.switchArguments;
    run.upgrades = options.upgrades;
    // At least 1, because it is the modulus for a race's level below.
    const int levelCount = static_cast<int>(std::max<size_t>(run.levelNames.size(), 1));
    // The upper limit depends on the level set in use, which is known only after the content is
    // loaded, so it is tested here.
    for (const int level : options.levels) {
        if (level >= levelCount) {
            err << "kartrace simulate: --levels: no level " << level << " (0 to " << levelCount - 1 << ")\n"
                << SimulateOptions::usage();
            return 2;
        }
    }
    // Both ends are included: seeds 5 to 7 are 3 seeds.
    const uint64_t seedCount = options.lastSeed - options.firstSeed + 1;
    const std::vector<int> stages = options.stageCounters(run.stagesPerLevel, levelCount);
    constexpr uint64_t kMaximumRaces = 10'000'000;
    // Divides the limit instead of multiplying the counts, so a huge seed count cannot overflow:
    // with 20 stages up to 500,000 seeds pass. It has to come before the list of races is filled.
    if (seedCount > kMaximumRaces / std::max<size_t>(stages.size(), 1)) {
        err << "kartrace simulate: " << seedCount << " seeds of " << stages.size()
            << " stages is more than 10,000,000 races\n";
        return 2;
    }
    // Seeds outside, stages inside: every stage has had its share at any point of the run, so the
    // time left is a fair guess and a stopped run still says something about each stage.
    std::vector<Race> races;
    for (uint64_t seed = options.firstSeed; seed <= options.lastSeed; ++seed) {
        for (const int stage : stages) {
            races.push_back({stage, seed});
        }
    }

    // The races' data folders live beside the report, so the folders of failed races are found with it.
    std::error_code made;
    std::filesystem::create_directories(options.outDir, made);
    std::string pattern = (options.outDir / "races-XXXXXX").string();
    // The first test keeps mkdtemp() from running when the output folder could not be made. On
    // success the pattern holds the new folder's real name.
    if (made || ::mkdtemp(pattern.data()) == nullptr) {
        err << "kartrace simulate: cannot make a work folder in " << options.outDir.string() << '\n';
        return 1;
    }
    const std::filesystem::path work = pattern;
    const auto folderOf = [&work](size_t task) { return work / std::to_string(task); };

    SimulateAggregate figures;
    SimulateProgress bar(progress, races.size(), progressIsTerminal);
    const auto start = std::chrono::steady_clock::now();
    if (progressIsTerminal) {
        bar.update(0, 0);
    }
    SimulateWorkerPool pool({run.jobs, options.workerTimeoutSeconds});
    // The first callback needs a process of its own, because prepareWorker() redirects the
    // standard streams and the game worker replaces the whole process. The second changes figures
    // and the bar without a lock, so it must run in this process, one call at a time.
    pool.run(
        races.size(),
        [&](size_t task) {
            const std::filesystem::path folder = folderOf(task);
            if (const int status = prepareWorker(options, races[task].stage, folder); status != 0) {
                return status;
            }
            return worker_(races[task], folder);
        },
        [&](size_t task, const SimulateWorkerPool::Outcome& outcome) {
            SimulateRace race;
            race.stage = races[task].stage;
            // Levels repeat once all have been played: with 5 stages per level and 3 levels, stage
            // 17 gives 17 / 5 = 3, and 3 % 3 = 0, so it is level 0 again.
            race.level = (race.stage / run.stagesPerLevel) % levelCount;
            race.seed = races[task].seed;
            const std::filesystem::path folder = folderOf(task);
            using Kind = SimulateWorkerPool::Outcome::Kind;
            race.status = outcome.kind == Kind::Ok        ? SimulateRace::Status::Ok
                          : outcome.kind == Kind::Crashed ? SimulateRace::Status::Crashed
                          : outcome.kind == Kind::Hung    ? SimulateRace::Status::Hung
                                                          : SimulateRace::Status::Failed;
            if (race.status == SimulateRace::Status::Ok) {
                const std::optional<std::string> report = readFile(folder / "report.json");
                // Stands when the file cannot be read; otherwise readReport() gets it to fill in a
                // reason of its own. A good exit status alone is therefore not enough for a race
                // to count.
                std::string why = "no race report";
                if (!report || !race.readReport(*report, why)) {
                    race.status = SimulateRace::Status::BadReport;
                    race.detail = why;
                }
            } else {
                race.detail = describe(outcome, options);
            }
            std::error_code ignored;
            // The folder of a good race goes at once, so a long run does not pile them up. The
            // others stay, as their path is named in the detail.
            if (race.status == SimulateRace::Status::Ok) {
                std::filesystem::remove_all(folder, ignored);
            } else {
                const std::string said = lastLine(folder / "output.txt");
                race.detail += (said.empty() ? "" : "; it said: " + said) +
                               "; its data folder and output: " + folder.string();
            }
            figures.add(race);
            // Comes after add(), so the race just handled is included in both numbers.
            bar.update(static_cast<size_t>(figures.racesAdded()), figures.failures().size());
        });
    bar.finish();
    // Taken before the reports are written, so the speed reflects the races alone.
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::error_code ignored;
    std::filesystem::remove(work, ignored); // only when empty: the folders of failed races stay

    const SimulateBalanceTargets targets;
    const std::filesystem::path json = options.outDir / "summary.json";
    const std::filesystem::path html = options.outDir / "report.html";
    if (!writeFileAtomically(json, SimulateSummaryJson::write(figures, run, targets)) ||
        !writeFileAtomically(html, SimulateHtml::write(figures, run, targets))) {
        err << "kartrace simulate: cannot write the report to " << options.outDir.string() << '\n';
        return 1;
    }
    printSummary(out, figures, run, targets);
    out << "report: " << html.string() << ", " << json.string() << '\n';
    return figures.failures().empty() ? 0 : 1;
}

int SimulateCommand::main(const std::vector<std::string>& arguments) {
    std::error_code error;
    // On Linux this link names the running program's file whatever the current folder or PATH, so
    // each race starts the same program.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::cerr << "kartrace simulate: cannot find this program's own file: " << error.message() << '\n';
        return 1;
    }
    // Parsed here only to build the worker's arguments; run() parses them again and prints any
    // error. Default options do for a failed parse, because run() then returns before a race
    // starts.
    auto parsed = SimulateOptions::parse(arguments);
    const SimulateOptions options = std::holds_alternative<SimulateOptions>(parsed)
                                        ? std::get<SimulateOptions>(parsed)
                                        : SimulateOptions{};
    const SimulateCommand command(AssetFolder::path(), gameWorker(self, options));
    // The bar goes to the error stream, so the summary on standard output can be redirected
    // without it.
    return command.run(arguments, std::cout, std::cerr, stderr, ::isatty(STDERR_FILENO) != 0);
}

} // namespace kr
