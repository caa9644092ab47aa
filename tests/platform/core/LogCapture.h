/*
 * Installs a sink that stores log lines for a test to inspect, and hands the old sink back on
 * destruction, so nested captures must end in reverse order.
 */
#pragma once

#include "platform/core/Log.h"

#include <string>
#include <utility>
#include <vector>

namespace kr::test {

// Collects log lines for the lifetime of the test, then puts the previous sink back.
class LogCapture {
public:
    LogCapture() {
        previous_ = Log::setSink([this](LogLevel level, std::string_view message) {
            // Copies the text, since a string_view does not keep its characters alive.
            lines_.push_back({level, std::string(message)});
        });
    }
    // The installed sink holds this object's address, so a copy would not receive lines.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { Log::setSink(std::move(previous_)); }

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    size_t count(LogLevel level) const {
        size_t n = 0;
        for (const Line& line : lines_) {
            n += line.level == level ? 1 : 0;
        }
        return n;
    }

private:
    std::vector<Line> lines_;
    Log::Sink previous_;
};

} // namespace kr::test
