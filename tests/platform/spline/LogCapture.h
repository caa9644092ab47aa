/*
 * Swaps in a log sink that keeps only error messages as strings, and puts the former sink back on
 * destruction, so nested captures must end in reverse order of creation.
 */
#pragma once

#include "platform/core/Log.h"

#include <string>
#include <vector>

namespace kr::test {

// Collects log lines for the life of the scope.
class LogCapture {
public:
    LogCapture() {
        previous_ = Log::setSink([this](LogLevel level, std::string_view message) {
            if (level == LogLevel::Error) {
                errors.emplace_back(message);
            }
        });
    }
    ~LogCapture() { Log::setSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> errors;

private:
    Log::Sink previous_;
};

} // namespace kr::test
