#pragma once

#include "progression/BinaryPrefsObject.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kr {

// The saved-object store's file helpers: where a key's file lives and how one object goes to and from
// it. Files are in the data folder, one per key, "<key>.zintarsave".
class BinaryUtility {
public:
    static constexpr std::string_view kExtension = ".zintarsave";

    // Folder + "/" + key + ".zintarsave"; nothing (with a logged error) for a key that would name a
    // file outside the top level of the data folder: one with a path separator or a NUL in it.
    static std::optional<std::filesystem::path> GetFilePathFromKey(std::string_view key);
    // The path with every ".zintarsave" taken out, then every "<folder>/" taken out. A key that held
    // ".zintarsave" itself therefore comes back shorter: the store has always worked that way.
    static std::string GetKeyFromPath(std::string_view path);
    // The object in the key's file; nothing, with a log line, when the file is missing or is not one
    // of ours. A file that is not ours is moved aside ("<file>.corrupt-<UTC time>"), so the next save
    // under its key does not destroy it.
    static std::optional<BinaryPrefsObject> BinaryProcessGet(std::string_view key);
    // Replaces the key's file with the object: a temporary file, flushed, renamed over the old one, so
    // a crash or a full disk leaves the old file whole. False, with a log line, when nothing was written.
    static bool BinaryProcessSet(std::string_view key, const BinaryPrefsObject& value);
};

} // namespace kr
