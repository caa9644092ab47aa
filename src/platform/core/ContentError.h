#pragma once

#include <string>

namespace kr {

// What is wrong with an authored content file, and where.
struct ContentError {
    std::string file;    // as the loader named it, e.g. "assets/levels.json"
    std::string field;   // dotted and indexed path, e.g. "levels[2].track.points[5].position"
    std::string message; // e.g. "missing required field"

    // "file: field: message". An error about the file as a whole (it cannot be read, it is not JSON)
    // has no field and reads "file: message".
    std::string text() const;

    bool operator==(const ContentError&) const = default;
};

} // namespace kr
