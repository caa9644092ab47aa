#pragma once

#include <cstddef>
#include <functional>

namespace kr {

// Runs tasks in forked worker processes, a few at a time. A race keeps process-wide state (the
// generator, the store, the stage counter) and may crash or hang, so each one gets a process of its
// own: a crash or a hang costs that race and nothing else.
class SimulateWorkerPool {
public:
    struct Settings {
        int jobs = 1;                  // processes at once
        double timeoutSeconds = 300.0; // real seconds a worker may run before it is killed as hung
    };
    struct Outcome {
        enum class Kind { Ok, Failed, Crashed, Hung };
        Kind kind = Kind::Ok;
        int exitCode = 0;         // Failed: the worker's exit status
        int signal = 0;           // Crashed: the signal that ended it
        double wallSeconds = 0.0; // from the fork to the end
    };
    // Runs in the forked worker; what it returns is the worker's exit status (0 for a good run). It
    // may also replace the process with exec.
    using WorkerMain = std::function<int(size_t task)>;
    // Runs in this process as each worker ends, in the order they end.
    using OnFinished = std::function<void(size_t task, const Outcome& outcome)>;

    explicit SimulateWorkerPool(Settings settings) : settings_(settings) {}

    // Runs tasks 0 to count - 1, every one of them whatever the others did. False only when no worker
    // could be started at all (fork failed); the tasks not begun then count as failed with exit code -1.
    bool run(size_t count, const WorkerMain& worker, const OnFinished& onFinished) const;

private:
    Settings settings_;
};

} // namespace kr
