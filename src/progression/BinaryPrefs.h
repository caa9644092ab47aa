#pragma once

#include "platform/core/Log.h"
#include "progression/BinaryPrefsObject.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace kr {

template <typename T>
concept SavedRecord = std::is_same_v<T, SerializableMission> || std::is_same_v<T, SerializableMissionPool> ||
    std::is_same_v<T, SerializableMissionsLevel>;

// The saved-object store: whole objects under string keys, one file per key in the data folder
// (BinaryUtility). A process-wide cache is loaded from every file at once on first use, changed by the
// set operations, and written back only by ForceSave, which rewrites every file and drops the cache,
// so the next use reloads from the files. Records are shared with their callers by pointer: a record
// fetched with GetClass and changed in place is written by the next ForceSave, but only until that
// ForceSave drops the cache; store it again with SetClass to have later changes written.
//
// Messages go to the platform log; no error reaches the player. Main thread only.
class BinaryPrefs {
public:
    using Cache = std::map<std::string, BinaryPrefsObject, std::less<>>;

    // Subscribes the store to the application-focus notice: losing the focus saves a non-empty
    // cache. Once per process, before the first scene; later calls do nothing.
    static void Start();
    static void OnApplicationFocus(bool focused);

    // The cache; loads it with GetAll when there is none.
    static Cache& DataToSave();
    // Replaces or adds the cached entry; no file is touched. A key that would name a file outside the
    // data folder is refused with a logged error.
    static void AddKey(std::string_view key, BinaryPrefsObject value);

    static void SetString(std::string_view key, std::string value) { AddKey(key, std::move(value)); }
    static void SetInt(std::string_view key, int value) { AddKey(key, value); }
    static void SetBool(std::string_view key, bool value) { AddKey(key, value); }
    static void SetFloat(std::string_view key, float value) { AddKey(key, value); }
    static void SetDouble(std::string_view key, double value) { AddKey(key, value); }

    // The cached value of that type; the default when the key is absent, and also (with the error
    // "The type saved on this key doesn't match.") when it holds another type.
    static std::string GetString(std::string_view key, std::string defaultValue = {});
    static int GetInt(std::string_view key, int defaultValue = 0);
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static double GetDouble(std::string_view key, double defaultValue = 0.0);

    // Caches the caller's record itself. A null pointer is nothing to save: logged, nothing stored.
    template <SavedRecord T> static void SetClass(std::string_view key, std::shared_ptr<T> value) {
        if (value == nullptr) {
            Log::error("You're class must be serializable to be saved");
            return;
        }
        AddKey(key, std::move(value));
    }
    // The cached record itself; none when absent or (with the type-mismatch error) of another type.
    // The default is not used, as in the store's original interface.
    template <SavedRecord T>
    static std::shared_ptr<T> GetClass(std::string_view key, std::shared_ptr<T> defaultValue = nullptr) {
        (void)defaultValue;
        const BinaryPrefsObject* found = cached(key);
        if (found == nullptr) {
            return nullptr;
        }
        if (const auto* record = std::get_if<std::shared_ptr<T>>(found)) {
            return *record;
        }
        typeMismatch();
        return nullptr;
    }

    // Hard: whether the key's file exists; soft: whether the cache holds the key.
    static bool HasKey(std::string_view key, bool hardCheck);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // A new map from every store file in the data folder; a file that cannot be read is left out.
    static Cache GetAll();
    // Writes every cached entry to its file, then drops the cache. When a write fails, the entries
    // after it are not written, the cache is kept (nothing is lost) and the result is false.
    static bool ForceSave();
    // Writes the object to the key's file at once, bypassing the cache.
    static bool SetObject(std::string_view key, const BinaryPrefsObject& value);
    // The cached object when there is a cache holding the key; otherwise the key's file.
    static std::optional<BinaryPrefsObject> GetObject(std::string_view key);

    // Drops the cache without saving, for tests and for a change of data folder.
    static void ResetForTests();

private:
    static const BinaryPrefsObject* cached(std::string_view key);
    static void typeMismatch();
    template <typename T> static T get(std::string_view key, T defaultValue);
};

} // namespace kr
