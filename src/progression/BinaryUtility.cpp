/*
 * Maps a key of the saved-object store to its file in the data folder and carries one object
 * between the two. Reading and writing both begin with GetFilePathFromKey, so a refused key
 * touches no file. BinaryPrefsCodec turns the object into bytes and back, and a failed step is
 * logged and ends the call with nothing or false.
 */
#include "progression/BinaryUtility.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "progression/BinaryPrefsCodec.h"

namespace kr {
namespace {

// The search resumes where the cut was made, because the rest of the text has moved up to that
// position.
void eraseAll(std::string& text, std::string_view part) {
    // An empty part is found at every position and erasing it removes nothing, so the loop would
    // never end.
    if (part.empty()) {
        return;
    }
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
}

} // namespace

std::optional<std::filesystem::path> BinaryUtility::GetFilePathFromKey(std::string_view key) {
    // The explicit length 3 keeps the NUL in the searched set; a view built from the bare literal
    // would stop before it.
    if (key.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        Log::error("The key \"" + std::string(key) +
                   "\" would name a file outside the data folder; refused.");
        return std::nullopt;
    }
    return DataFolder::path().string() + "/" + std::string(key) + std::string(kExtension);
}

std::string BinaryUtility::GetKeyFromPath(std::string_view path) {
    std::string key(path);
    eraseAll(key, kExtension);
    eraseAll(key, DataFolder::path().string() + "/");
    return key;
}

std::optional<BinaryPrefsObject> BinaryUtility::BinaryProcessGet(std::string_view key) {
    const std::optional<std::filesystem::path> path = GetFilePathFromKey(key);
    if (!path) {
        return std::nullopt;
    }
    std::error_code error;
    if (!std::filesystem::exists(*path, error)) {
        Log::error("You're trying to load data from a not exiting file");
        return std::nullopt;
    }
    const std::optional<std::string> bytes = readFile(*path);
    if (!bytes) {
        Log::info("Failed to deserialize. Reason : " + path->string() + " cannot be read");
        return std::nullopt;
    }
    // The outer string is the codec's reason for failing. A stored string sits inside the
    // BinaryPrefsObject, so the two cannot be confused.
    std::variant<BinaryPrefsObject, std::string> object = BinaryPrefsCodec::decode(*bytes);
    if (const auto* reason = std::get_if<std::string>(&object)) {
        Log::info("Failed to deserialize. Reason : " + path->filename().string() + ": " + *reason);
        // Kept for the player under another name that the store does not list, before a new record
        // under the same key is saved over it.
        moveAside(*path, *reason);
        return std::nullopt;
    }
    return std::get<BinaryPrefsObject>(std::move(object));
}

bool BinaryUtility::BinaryProcessSet(std::string_view key, const BinaryPrefsObject& value) {
    const std::optional<std::filesystem::path> path = GetFilePathFromKey(key);
    if (!path) {
        return false;
    }
    const std::string bytes = BinaryPrefsCodec::encode(value);
    // Leaving before the write keeps whatever file the key already has.
    if (bytes.empty()) {
        Log::info("Failed to serialize. Reason : the record under \"" + std::string(key) + "\" is null");
        return false;
    }
    if (!writeFileAtomically(*path, bytes)) {
        Log::info("Failed to serialize. Reason : " + path->string() + " could not be written");
        return false;
    }
    return true;
}

} // namespace kr
