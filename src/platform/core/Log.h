#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kr {

enum class LogLevel { Info, Warning, Error };

// The platform log. Messages go to standard error unless a sink is installed (tests capture them).
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view message);
    static void warning(std::string_view message);
    static void error(std::string_view message);
    static void write(LogLevel level, std::string_view message);

    // Replaces the sink; returns the previous one so a scope can restore it.
    static Sink setSink(Sink sink);
    // Messages below this level are dropped (the headless runner keeps its output to warnings and up).
    static void setMinimumLevel(LogLevel level);
};

} // namespace kr
