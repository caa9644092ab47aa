/*
 * Keeps saved values in memory between a load of all store files and a write of all entries. The
 * typed setters end in AddKey and the typed getters in cached; both reach the map through
 * DataToSave, which fills it with GetAll when there is none. ForceSave writes the entries and
 * drops the map, so the next access loads again. SetObject and the hard form of HasKey work on the
 * files alone.
 */
#include "progression/BinaryPrefs.h"

#include "platform/core/ApplicationFocus.h"
#include "platform/core/DataFolder.h"
#include "progression/BinaryUtility.h"

#include <filesystem>

namespace kr {
namespace {

// None means not loaded; an empty map means loaded with nothing in it. DataToSave loads only in
// the first case.
std::optional<BinaryPrefs::Cache> s_DataToSave;

// The size test has to come before the compare: for a name shorter than the extension the
// subtraction would wrap around and compare would throw.
bool isStoreFile(const std::filesystem::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    std::error_code error;
    return entry.is_regular_file(error) && name.size() >= BinaryUtility::kExtension.size() &&
           name.compare(name.size() - BinaryUtility::kExtension.size(), std::string::npos,
                        BinaryUtility::kExtension) == 0;
}

// What a save killed half-way leaves: ".<key>.zintarsave.tmp-<random>". The game is the only process
// that writes these files, so on a load every such leftover is stale.
bool isLeftoverTemporary(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    return name.starts_with(".") &&
           name.find(std::string(BinaryUtility::kExtension) + ".tmp-") != std::string::npos;
}

} // namespace

void BinaryPrefs::Start() {
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    ApplicationFocus::changed().add(&BinaryPrefs::OnApplicationFocus);
}

void BinaryPrefs::OnApplicationFocus(bool focused) {
    // The optional is tested first, so that losing the focus without a cache does not load every
    // file only to write it back.
    if (!focused && s_DataToSave && !s_DataToSave->empty()) {
        ForceSave();
    }
}

BinaryPrefs::Cache& BinaryPrefs::DataToSave() {
    if (!s_DataToSave) {
        s_DataToSave = GetAll();
    }
    return *s_DataToSave;
}

void BinaryPrefs::AddKey(std::string_view key, BinaryPrefsObject value) {
    // Refused before it enters the map, because ForceSave stops at the first entry it cannot
    // write.
    if (!BinaryUtility::GetFilePathFromKey(key)) {
        return;
    }
    DataToSave().insert_or_assign(std::string(key), std::move(value));
}

// The pointer leads into the map, so it must not be used after the entry is erased or ForceSave
// drops the cache.
const BinaryPrefsObject* BinaryPrefs::cached(std::string_view key) {
    Cache& cache = DataToSave();
    const auto it = cache.find(key);
    return it != cache.end() ? &it->second : nullptr;
}

void BinaryPrefs::typeMismatch() {
    Log::error("The type saved on this key doesn't match.");
}

// The type must match exactly, with no conversion: after SetInt(key, 5), GetFloat(key, 1.0f) logs
// the mismatch and gives 1.0f.
template <typename T> T BinaryPrefs::get(std::string_view key, T defaultValue) {
    const BinaryPrefsObject* found = cached(key);
    if (found == nullptr) {
        return defaultValue;
    }
    if (const T* value = std::get_if<T>(found)) {
        return *value;
    }
    typeMismatch();
    return defaultValue;
}

std::string BinaryPrefs::GetString(std::string_view key, std::string defaultValue) {
    return get<std::string>(key, std::move(defaultValue));
}
int BinaryPrefs::GetInt(std::string_view key, int defaultValue) {
    return get<int>(key, defaultValue);
}
bool BinaryPrefs::GetBool(std::string_view key, bool defaultValue) {
    return get<bool>(key, defaultValue);
}
float BinaryPrefs::GetFloat(std::string_view key, float defaultValue) {
    return get<float>(key, defaultValue);
}
double BinaryPrefs::GetDouble(std::string_view key, double defaultValue) {
    return get<double>(key, defaultValue);
}

bool BinaryPrefs::HasKey(std::string_view key, bool hardCheck) {
    if (hardCheck) {
        const std::optional<std::filesystem::path> path = BinaryUtility::GetFilePathFromKey(key);
        std::error_code error;
        return path && std::filesystem::exists(*path, error);
    }
    return cached(key) != nullptr;
}

// The cached entry has to go along with the file, or the next ForceSave would write the file
// again.
void BinaryPrefs::DeleteKey(std::string_view key) {
    if (const std::optional<std::filesystem::path> path = BinaryUtility::GetFilePathFromKey(key)) {
        std::error_code error;
        std::filesystem::remove(*path, error);
    }
    if (s_DataToSave) {
        const auto it = s_DataToSave->find(key);
        if (it != s_DataToSave->end()) {
            s_DataToSave->erase(it);
        }
    }
}

void BinaryPrefs::DeleteAll() {
    std::error_code error;
    for (std::filesystem::directory_iterator it(DataFolder::path(), error), end; !error && it != end;
         it.increment(error)) {
        if (isStoreFile(*it)) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
    // An empty map rather than none, so the next access does not load again and bring back a file
    // that could not be removed.
    s_DataToSave = Cache{};
    Log::info("Binary Prefs deleted");
}

BinaryPrefs::Cache BinaryPrefs::GetAll() {
    Cache all;
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(DataFolder::path(), error), end; !error && it != end;
         it.increment(error)) {
        if (isStoreFile(*it)) {
            files.push_back(it->path());
        } else if (isLeftoverTemporary(it->path())) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
    for (const std::filesystem::path& file : files) {
        const std::string key = BinaryUtility::GetKeyFromPath(file.string());
        // The cache is still none here, so this reads the file.
        if (std::optional<BinaryPrefsObject> object = GetObject(key)) {
            all.insert_or_assign(key, std::move(*object));
        }
    }
    return all;
}

bool BinaryPrefs::ForceSave() {
    // With keys a, b and c and a failed write of b, a is already on disk, c is not, and all three
    // stay cached; another call starts again at a.
    for (const auto& [key, object] : DataToSave()) {
        if (!BinaryUtility::BinaryProcessSet(key, object)) {
            return false;
        }
    }
    s_DataToSave.reset();
    return true;
}

// A cache that holds this key keeps its own value: GetObject goes on returning that one, and the
// next ForceSave writes it over the file.
bool BinaryPrefs::SetObject(std::string_view key, const BinaryPrefsObject& value) {
    return BinaryUtility::BinaryProcessSet(key, value);
}

std::optional<BinaryPrefsObject> BinaryPrefs::GetObject(std::string_view key) {
    if (s_DataToSave) {
        const auto it = s_DataToSave->find(key);
        if (it != s_DataToSave->end()) {
            return it->second;
        }
    }
    return BinaryUtility::BinaryProcessGet(key);
}

void BinaryPrefs::ResetForTests() {
    s_DataToSave.reset();
}

} // namespace kr
