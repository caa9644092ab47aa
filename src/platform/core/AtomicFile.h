#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// File helpers for everything the player owns. A save either replaces the old file completely or
// leaves it as it was; an unreadable file is kept under another name instead of being overwritten.
namespace kr {

// Writes into a temporary file beside `path`, flushes it to the disk and renames it over `path`.
// On any failure the old file is untouched, the temporary file is removed, one warning is logged
// and the result is false. The folder must exist.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The whole content of a regular file; nothing when it is missing, not a regular file or unreadable.
// A FIFO or a device in its place is refused without being opened for reading, so it cannot block.
std::optional<std::string> readFile(const std::filesystem::path& path);

// Removes the temporary files that saves of `path` killed half-way left beside it; returns how many.
// Only for the one process that owns `path`: another process's save in progress would lose its file.
size_t removeStaleTemporaries(const std::filesystem::path& path);

// Renames an unreadable file to "<name>.corrupt-<UTC timestamp>" (with a counter if that exists) and
// logs one warning naming the file, the reason and the new name. Returns the new path, or nothing
// (with a warning) when even the rename fails.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, std::string_view reason);

} // namespace kr
