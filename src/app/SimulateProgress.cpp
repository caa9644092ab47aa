/*
 * Turns counts of finished races into a speed and a time left, and writes them to a stdio stream.
 * The rate is the average since construction, so the object belongs at the start of the run. An
 * update works out its figures first and then drops the output if it comes too soon: a terminal is
 * limited by time, other output by tenths of the run.
 */
#include "app/SimulateProgress.h"

#include <string>

namespace kr {
namespace {

// Rounds to whole seconds before splitting, so 59.6 gives 1:00 rather than 0:60.
std::string clock(double seconds) {
    const long total = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof(text), "%ld:%02ld", total / 60, total % 60);
    return text;
}

} // namespace

// The last draw is set a second back so that the first update passes the 100 ms limit.
SimulateProgress::SimulateProgress(std::FILE* out, size_t total, bool terminal)
    : out_(out), total_(total), terminal_(terminal), start_(std::chrono::steady_clock::now()),
      lastDraw_(start_ - std::chrono::seconds(1)) {}

void SimulateProgress::update(size_t done, size_t failed) {
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double perSecond = elapsed > 0.0 ? static_cast<double>(done) / elapsed : 0.0;
    const double left = perSecond > 0.0 ? static_cast<double>(total_ - done) / perSecond : 0.0;
    // Until a race has ended there is nothing to guess the time left from.
    const std::string leftText = done > 0 ? clock(left) : "-:--";
    const std::string failures = failed > 0 ? ", " + std::to_string(failed) + " without a report" : "";
    if (terminal_) {
        // A redraw per race would flood a slow terminal when races end hundreds a second.
        if (done != total_ && now - lastDraw_ < std::chrono::milliseconds(100)) {
            return;
        }
        lastDraw_ = now;
        constexpr size_t kWidth = 30;
        // Rounds down: 45 of 100 fills 13 cells. done must not exceed total, or the unsigned
        // remainder below wraps.
        const size_t filled = total_ > 0 ? done * kWidth / total_ : kWidth;
        std::fprintf(out_, "\r[%s%s] %zu/%zu  %.1f races/s  %s left%s\x1b[K",
                     std::string(filled, '#').c_str(), std::string(kWidth - filled, '.').c_str(), done,
                     total_, perSecond, leftText.c_str(), failures.c_str());
    } else {
        const size_t tenth = total_ > 0 ? done * 10 / total_ : 10;
        // lastTenth_ starts at 0, so nothing is printed before the first tenth is reached.
        if (tenth == lastTenth_ && done != total_) {
            return;
        }
        lastTenth_ = tenth;
        std::fprintf(out_, "%zu/%zu races, %.1f races/s, %s left%s\n", done, total_, perSecond,
                     leftText.c_str(), failures.c_str());
    }
    std::fflush(out_);
}

void SimulateProgress::finish() {
    if (terminal_) {
        std::fputc('\n', out_);
        std::fflush(out_);
    }
}

} // namespace kr
