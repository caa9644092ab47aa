/*
 * Sends a message to the installed sink or, when there is none, to standard error. The sink and
 * the minimum level are function-local statics, built on first use, so logging also works during
 * another file's static initialisation.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace kr {
namespace {

Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}

LogLevel& minimumLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "log";
}

} // namespace

void Log::info(std::string_view message) {
    write(LogLevel::Info, message);
}
void Log::warning(std::string_view message) {
    write(LogLevel::Warning, message);
}
void Log::error(std::string_view message) {
    write(LogLevel::Error, message);
}

void Log::write(LogLevel level, std::string_view message) {
    if (currentSink()) {
        currentSink()(level, message);
        return;
    }
    // Reached only without a sink, so a sink also receives messages below the minimum level.
    if (level < minimumLevel()) {
        return;
    }
    // A string_view need not end in a null character, so the precision bounds the read.
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
}

Log::Sink Log::setSink(Sink sink) {
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void Log::setMinimumLevel(LogLevel level) {
    minimumLevel() = level;
}

} // namespace kr
