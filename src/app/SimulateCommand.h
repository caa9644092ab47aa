#pragma once

#include "app/SimulateOptions.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace kr {

// `kartrace simulate`: many headless bot races, each in a worker process of its own, summed up into a
// balance report (DIR/summary.json and DIR/report.html). A race that crashes, fails or hangs is
// listed with its seed; the others go on.
class SimulateCommand {
public:
    struct Race {
        int stage = 0; // the stage counter stored before the race
        uint64_t seed = 0;
    };
    // What a worker process does for one race: play it with `folder` as the data folder (its store
    // already holds the stage counter and the upgrades) and leave the race report in
    // folder/report.json. Returns the worker's exit status; it may exec instead of returning.
    using RaceWorker = std::function<int(const Race& race, const std::filesystem::path& folder)>;

    // The game's own headless run, `executable --headless --autostart ...` with the options' switches.
    static RaceWorker gameWorker(const std::filesystem::path& executable, const SimulateOptions& options);

    SimulateCommand(std::filesystem::path assets, RaceWorker worker);

    // The whole command: the summary goes to `out`, errors to `err`, the progress bar to `progress`.
    // 0 when every race gave its report, 1 when some did not or the report could not be written,
    // 2 for a bad command line.
    int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
            std::FILE* progress, bool progressIsTerminal) const;

    // `kartrace simulate ARGS`: the game worker of this very executable, printing to the console.
    static int main(const std::vector<std::string>& arguments);

private:
    std::filesystem::path assets_;
    RaceWorker worker_;
};

} // namespace kr
