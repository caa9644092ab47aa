#pragma once

#include <cstddef>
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
// default, not a conversion). The file is a header line with a CRC-32 of the rest, then JSON with
// one typed entry per key:
//     kartrace-store crc32=1c291ca3
//     {"coins": {"float": 12.5}, "level": {"int": 3}, "playerName": {"string": "Ada"}}
// Files of older versions are the JSON alone and still load (without the damage check).
// Floats survive a save and reload bit for bit; NaN and the infinities are written as strings.
// Strings that are not valid UTF-8 are stored with U+FFFD in place of the broken bytes, so what the
// game reads back in this session is what the next session reads.
//
// Each save first copies the state the file held to "<file>.previous", so there is always a good
// copy from one save back. A file that is missing, cannot be read, fails its checksum or cannot be
// parsed is moved aside (kept for the player) with a warning, and the store loads the previous copy
// (and writes it back as the file at once); only when that is unusable too does it start empty. If
// only some entries of a file are broken, the file is moved aside, the good entries are kept and
// written back at once. If a broken file cannot even be moved aside, save() refuses to write over it.
// Opening the store removes the temporary files of saves that were killed half-way.
//
// One store per file: two stores on the same file would overwrite each other's saves. Main thread only.
class KeyValueStore {
public:
    using Value = std::variant<int, float, std::string>;
    using Entries = std::map<std::string, Value, std::less<>>;
    struct Contents {
        Entries entries;
        size_t malformedEntries = 0; // entries that were left out
    };

    // The entries of a store file's bytes, or why the file is unusable. Pure, for tools and fuzzing.
    static std::variant<Contents, std::string> parse(std::string_view bytes);
    // The bytes of a store file holding `entries`.
    static std::string serialize(const Entries& entries);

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
    // Every value in memory, saved or not (a replay starts from them).
    const Entries& entries() const { return entries_; }
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the store if it changed; false (with a warning) when the write failed or is refused.
    bool save();

    const std::filesystem::path& file() const { return file_; }
    // Where the copy from one save back is kept.
    const std::filesystem::path& previousFile() const { return previousFile_; }

private:
    void load();
    // True when `path` held a usable store, now in memory; a broken file is moved aside.
    bool loadFrom(const std::filesystem::path& path);
    void set(std::string_view key, Value value);

    std::filesystem::path file_;
    std::filesystem::path previousFile_;
    Entries entries_;
    // What the file holds now, as of the last load or save; empty when it holds nothing good.
    std::string onDisk_;
    bool dirty_ = false;
    bool saveRefused_ = false;
};

} // namespace kr
