// The game binary timed from outside, as a player or a script meets it. Figures, never a verdict.
//
//   process_bench race    [--game PATH] [--seeds 1-5] [--levels 0,1,2,3] [--runs 3]
//       Headless races (`--headless --autostart --report`), one fresh data folder per run whose
//       stored level counter picks the level: per level the median wall time of the whole process,
//       the race time from the report and their ratio (times real time).
//   process_bench startup [--game PATH] [--mode headless|offscreen|window] [--runs 9]
//       `--frames 2`: the entry scene's frame, then the race scene's first frame (PreGame), drawn in
//       the windowed modes. The median time from the start of the process to its "state: PreGame"
//       line, and to its end (the first race frame drawn, the store saved, everything let go).
//       offscreen sets SDL_VIDEODRIVER=offscreen; window uses the display it is given (xvfb-run).
//
// --game defaults to the kartrace built next to this tool.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    double toPreGame = -1.0; // seconds; below 0 when the line never came
    double total = 0.0;
    int status = -1;
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs the game with `args`, reading its standard output for the PreGame line.
Timing runGame(const std::string& game, const std::vector<std::string>& args, bool offscreen) {
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // The sound system's complaints about a machine without a sound card are not the figures.
        if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0) {
            dup2(quiet, STDERR_FILENO);
            close(quiet);
        }
        if (offscreen) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(game.c_str()));
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(game.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    Timing timing;
    std::string pending;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof(buffer))) > 0;) {
        pending.append(buffer, static_cast<size_t>(n));
        if (timing.toPreGame < 0.0 && pending.find("state: PreGame") != std::string::npos) {
            timing.toPreGame = secondsSince(start);
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    timing.total = secondsSince(start);
    timing.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return timing;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

std::filesystem::path freshDataDir(int levelCounter) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kartrace-process-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "prefs.json") << "{\"level\": {\"int\": " << levelCounter << "}}";
    return dir;
}

bool parseRange(const std::string& text, int& from, int& to) {
    const size_t dash = text.find('-');
    try {
        from = std::stoi(text.substr(0, dash));
        to = dash == std::string::npos ? from : std::stoi(text.substr(dash + 1));
    } catch (...) {
        return false;
    }
    return from <= to;
}

std::vector<int> parseList(const std::string& text) {
    std::vector<int> values;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        values.push_back(std::stoi(item));
    }
    return values;
}

int race(const std::string& game, int seedFrom, int seedTo, const std::vector<int>& levels, int runs) {
    constexpr int kStagesPerLevel = 5;
    std::printf("%-6s %6s %10s %10s %10s\n", "level", "races", "wall_s", "race_s", "x_real");
    for (const int level : levels) {
        std::vector<double> walls;
        std::vector<double> ratios;
        double raceSeconds = 0.0;
        for (int seed = seedFrom; seed <= seedTo; ++seed) {
            for (int run = 0; run < runs; ++run) {
                const std::filesystem::path data = freshDataDir(level * kStagesPerLevel);
                const std::filesystem::path report = data / "report.json";
                const Timing t = runGame(game,
                                         {"--headless", "--autostart", "--seed", std::to_string(seed),
                                          "--report", report.string(), "--data-dir", data.string()},
                                         false);
                std::ifstream in(report);
                const nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
                std::filesystem::remove_all(data);
                if (t.status != 0 || parsed.is_discarded()) {
                    std::fprintf(stderr, "process_bench: level %d seed %d: the race failed\n", level, seed);
                    return 1;
                }
                raceSeconds = parsed.value("raceSeconds", 0.0);
                walls.push_back(t.total);
                ratios.push_back(raceSeconds / t.total);
            }
        }
        std::printf("%-6d %6d %10.3f %10.1f %10.0f\n", level, seedTo - seedFrom + 1, median(walls),
                    raceSeconds, median(ratios));
    }
    return 0;
}

int startup(const std::string& game, const std::string& mode, int runs) {
    std::vector<std::string> args = {"--frames", "2"};
    if (mode == "headless") {
        args.insert(args.begin(), "--headless");
    }
    std::vector<double> toPreGame;
    std::vector<double> totals;
    for (int run = 0; run < runs; ++run) {
        const std::filesystem::path data = freshDataDir(0);
        std::vector<std::string> withData = args;
        withData.push_back("--data-dir");
        withData.push_back(data.string());
        const Timing t = runGame(game, withData, mode == "offscreen");
        std::filesystem::remove_all(data);
        if (t.status != 0 || t.toPreGame < 0.0) {
            std::fprintf(stderr, "process_bench: the %s start-up failed (exit %d)\n", mode.c_str(), t.status);
            return 1;
        }
        toPreGame.push_back(t.toPreGame);
        totals.push_back(t.total);
    }
    std::printf("startup %-9s runs %d  to PreGame %.1f ms  process %.1f ms (medians)\n", mode.c_str(), runs,
                median(toPreGame) * 1e3, median(totals) * 1e3);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: process_bench race|startup [options]\n");
        return 2;
    }
    const std::string command = argv[1];
    std::string game = (std::filesystem::canonical("/proc/self/exe").parent_path() / "../../src/app/kartrace")
                           .lexically_normal()
                           .string();
    int seedFrom = 1;
    int seedTo = 5;
    std::vector<int> levels = {0, 1, 2, 3};
    std::optional<int> runs;
    std::string mode = "headless";
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--game") {
            game = value;
        } else if (flag == "--seeds" && parseRange(value, seedFrom, seedTo)) {
        } else if (flag == "--levels") {
            levels = parseList(value);
        } else if (flag == "--runs") {
            runs = std::max(1, std::stoi(value));
        } else if (flag == "--mode" && (value == "headless" || value == "offscreen" || value == "window")) {
            mode = value;
        } else {
            std::fprintf(stderr, "process_bench: bad option %s %s\n", flag.c_str(), value.c_str());
            return 2;
        }
    }
    if (command == "race") {
        return race(game, seedFrom, seedTo, levels, runs.value_or(3));
    }
    if (command == "startup") {
        return startup(game, mode, runs.value_or(9));
    }
    std::fprintf(stderr, "process_bench: no command %s (race, startup)\n", command.c_str());
    return 2;
}
