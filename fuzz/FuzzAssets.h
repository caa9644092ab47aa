#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace kr {

// A copy of the game's assets folder in the fuzzing process's scratch folder. A content target writes
// its input over one file of the copy and loads the copy the way the game loads its assets, so each
// input is read as that file's text next to the real versions of every other file.
class FuzzAssets {
public:
    // The copy, made on first use.
    static const std::filesystem::path& folder();
    // Replaces `relative` (e.g. "levels/meadow.json") in the copy with the input.
    static void replace(std::string_view relative, const uint8_t* data, size_t size);
};

} // namespace kr
