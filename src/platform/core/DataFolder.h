#pragma once

#include <filesystem>

namespace kr {

// The folder that keeps what the player owns: the key-value store and the saved-object files.
//
// Default: $KARTRACE_DATA_DIR if set, else $XDG_DATA_HOME/kartrace (when XDG_DATA_HOME is an absolute
// path), else ~/.local/share/kartrace. The app overrides it from --data-dir with set(). The folder
// is created the first time path() is asked for it after a change; if that fails, path() still
// returns the folder and the writes into it report their own failures.
class DataFolder {
public:
    static std::filesystem::path path();
    // A relative folder is made absolute at once, so a later change of the working directory does not
    // move the player's files. An empty path goes back to the default.
    static void set(const std::filesystem::path& folder);
    static std::filesystem::path defaultPath();
};

} // namespace kr
