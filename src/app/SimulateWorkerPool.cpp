/*
 * Runs numbered tasks in forked child processes, a limited number at a time, and reports how each
 * one ended. The loop alternates between filling free slots and polling the running children,
 * killing those past the time limit. The callback runs in the parent, one call at a time, in the
 * order in which ends are noticed rather than in task order.
 */
#include "app/SimulateWorkerPool.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace kr {
namespace {

using Clock = std::chrono::steady_clock;

struct Running {
    pid_t pid = 0;
    size_t task = 0;
    Clock::time_point started;
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A zero exit leaves the Outcome as constructed; a signal or another exit code overrides its kind.
SimulateWorkerPool::Outcome outcomeOf(int status) {
    SimulateWorkerPool::Outcome outcome;
    if (WIFSIGNALED(status)) {
        outcome.kind = SimulateWorkerPool::Outcome::Kind::Crashed;
        outcome.signal = WTERMSIG(status);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        outcome.kind = SimulateWorkerPool::Outcome::Kind::Failed;
        outcome.exitCode = WEXITSTATUS(status);
    }
    return outcome;
}

} // namespace

bool SimulateWorkerPool::run(size_t count, const WorkerMain& worker, const OnFinished& onFinished) const {
    // At least one slot, since with none the loop would never start a task or end.
    const size_t jobs = static_cast<size_t>(std::max(settings_.jobs, 1));
    std::vector<Running> running;
    size_t next = 0;
    bool anyStarted = false;
    while (next < count || !running.empty()) {
        while (next < count && running.size() < jobs) {
            // Whatever this process has buffered would otherwise be written once more by the worker.
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid == 0) {
                // Stays in place when the worker throws; being non-zero, it makes the parent see a
                // failure. The exception must not escape, or the child would unwind into the
                // parent's code.
                int status = 70;
                try {
                    status = worker(next);
                } catch (...) {
                }
                // No exit handlers and no stream flushes of the parent's state in the worker.
                ::_exit(status);
            }
            if (pid < 0) {
                if (running.empty()) {
                    // Nothing runs that could free a process slot: the rest cannot run.
                    for (; next < count; ++next) {
                        Outcome failed;
                        failed.kind = Outcome::Kind::Failed;
                        failed.exitCode = -1;
                        onFinished(next, failed);
                    }
                    return anyStarted;
                }
                // Keeps next unchanged, so the same task is tried again after the running workers
                // have been polled.
                break;
            }
            anyStarted = true;
            running.push_back({pid, next, Clock::now()});
            ++next;
        }

        bool reaped = false;
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            // WNOHANG returns 0 at once while the child still runs, so one slow worker does not
            // hold up the others.
            const pid_t done = ::waitpid(it->pid, &status, WNOHANG);
            Outcome outcome;
            if (done == it->pid) {
                outcome = outcomeOf(status);
            } else if (secondsSince(it->started) >= settings_.timeoutSeconds) {
                ::kill(it->pid, SIGKILL);
                ::waitpid(it->pid, &status, 0);
                // The blocking wait above collects the killed child so that no zombie remains; its
                // status is ignored in favour of Hung.
                outcome.kind = Outcome::Kind::Hung;
            } else {
                ++it;
                continue;
            }
            outcome.wallSeconds = secondsSince(it->started);
            // Copied before the erase, which invalidates the iterator.
            const size_t task = it->task;
            it = running.erase(it);
            reaped = true;
            onFinished(task, outcome);
        }
        // Sleeps only when no worker ended in this pass, so a freed slot is refilled without
        // delay.
        if (!reaped && !running.empty()) {
            // Races take about a second each, so a few milliseconds of polling cost nothing.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return true;
}

} // namespace kr
