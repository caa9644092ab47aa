/*
 * Picks the data folder from an explicit choice or the environment and creates it lazily. path()
 * and set() share one function-local state that holds the choice and whether creation was tried.
 * set() only records a folder; the next path() call creates it.
 */
#include "platform/core/DataFolder.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

namespace kr {
namespace {

struct FolderState {
    std::optional<std::filesystem::path> chosen;
    // True once creation was tried for this choice, even when it failed.
    bool created = false;
};

FolderState& state() {
    static FolderState folder;
    return folder;
}

std::optional<std::filesystem::path> environmentPath(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so the caller moves on to its next source.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

std::filesystem::path absoluteOrSame(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    return error ? folder : absolute;
}

} // namespace

std::filesystem::path DataFolder::defaultPath() {
    if (auto own = environmentPath("KARTRACE_DATA_DIR")) {
        return absoluteOrSame(*own);
    }
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = environmentPath("XDG_DATA_HOME"); xdg && xdg->is_absolute()) {
        return *xdg / "kartrace";
    }
    if (auto home = environmentPath("HOME")) {
        return *home / ".local" / "share" / "kartrace";
    }
    return absoluteOrSame("kartrace-data");
}

std::filesystem::path DataFolder::path() {
    FolderState& folder = state();
    if (!folder.chosen) {
        // The default is resolved once and kept, so later changes of the environment do not show
        // here until set() gets an empty path.
        folder.chosen = defaultPath();
        folder.created = false;
    }
    if (!folder.created) {
        std::error_code error;
        std::filesystem::create_directories(*folder.chosen, error);
        if (error) {
            Log::warning("data folder " + folder.chosen->string() + " cannot be created: " + error.message());
        }
        // Try once per choice: a folder that cannot be made now would only repeat the warning.
        folder.created = true;
    }
    return *folder.chosen;
}

void DataFolder::set(const std::filesystem::path& folder) {
    FolderState& current = state();
    if (folder.empty()) {
        current.chosen.reset();
    } else {
        current.chosen = absoluteOrSame(folder);
    }
    // Reset even when the same folder is set again, so the next path() call recreates a folder
    // deleted meanwhile.
    current.created = false;
}

} // namespace kr
