#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace kr {

// The persistent key-value store: typed int, float and string values under string keys.
//
// Setters change memory only. save() writes the whole store atomically, and only when something
// changed since the last load or save; the game calls it where a value must survive (after a won
// race, on each settings toggle) and the app calls it once more on the way out. Nothing saves from
// a destructor or an exit handler, so a crash keeps the last saved state instead of a half-torn one.
//
// A get with another type than the key holds returns the default (getInt on a float key gives the
// default, not a conversion). The file is JSON with one typed entry per key:
//     {"coins": {"float": 12.5}, "level": {"int": 3}, "playerName": {"string": "Ada"}}
// Floats survive a save and reload bit for bit; NaN and the infinities are written as strings.
// Strings that are not valid UTF-8 are stored with U+FFFD in place of the broken bytes, so what the
// game reads back in this session is what the next session reads.
//
// A file that cannot be read or parsed is moved aside (kept for the player), one warning is logged
// and the store starts empty. If only some entries are broken, the file is moved aside, the good
// entries are kept and written back at once. If the broken file cannot even be moved aside, save()
// refuses to write over it.
//
// One store per file: two stores on the same file would overwrite each other's saves. Main thread only.
class KeyValueStore {
public:
    // Opens (or starts) the store in `file`; the folder must exist when save() runs.
    explicit KeyValueStore(std::filesystem::path file);
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The process-wide store in DataFolder::path()/prefs.json, opened on first use: choose the data
    // folder before that.
    static KeyValueStore& instance();
    // Drops the process-wide store without saving; the next instance() opens it again from the data
    // folder as it is then.
    static void resetInstanceForTests();

    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the store if it changed; false (with a warning) when the write failed or is refused.
    bool save();

    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<int, float, std::string>;

    void load();
    void set(std::string_view key, Value value);
    std::string serialize() const;

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> entries_;
    bool dirty_ = false;
    bool saveRefused_ = false;
};

} // namespace kr
