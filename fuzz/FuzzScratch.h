#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace kr {

// The private temporary folder of one fuzzing process. Loaders that want a file get the input bytes
// written here, never into the player's data folder or the working directory. The first use also
// points the data folder here and silences the log, so no target can touch real saves and a run's
// output stays the fuzzer's own.
class FuzzScratch {
public:
    static const std::filesystem::path& folder();
    // Writes the input as the file `name` in the folder (replacing it) and returns its path.
    static std::filesystem::path write(std::string_view name, const uint8_t* data, size_t size);
    // Removes everything in the folder, so every input starts from the same state.
    static void clear();
};

} // namespace kr
