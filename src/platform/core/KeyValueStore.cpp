/*
 * Keeps typed values in a sorted map and moves them to and from a checksummed JSON file. Opening a
 * store runs load(), which sends the file through loadFrom() and parse(), and then the previous
 * copy if the file gave nothing usable. Setters and deletions mark the store dirty only when
 * something really changed. save() obeys that flag and the refusal flag set while loading, and
 * writes the last known good bytes to the previous copy before it replaces the file.
 */
#include "platform/core/KeyValueStore.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

namespace kr {
namespace {

using Json = nlohmann::json;

constexpr const char* kIntTag = "int";
constexpr const char* kFloatTag = "float";
constexpr const char* kStringTag = "string";
constexpr std::string_view kHeaderStart = "kartrace-store crc32=";
// 21 + 8 + 1 = 30, so the newline is byte 29 and the JSON body starts at byte 30.
constexpr size_t kHeaderLength = kHeaderStart.size() + 8 + 1; // eight hex digits and a newline

// CRC-32 (the common reflected 0xEDB88320 one): every change of up to 32 consecutive bits, and so
// every damaged byte, changes it.
uint32_t crc32(std::string_view bytes) {
    // Each entry is one byte value taken through eight shift steps, so the loop over the input
    // needs one lookup per byte. The table is built once, on the first call.
    static const auto table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t i = 0; i < entries.size(); ++i) {
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit) {
                value = (value & 1u) != 0 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
            }
            entries[i] = value;
        }
        return entries;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

std::string hex8(uint32_t value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(8, '0');
    // Filled from the last digit back, because the low four bits come off first: 0x1c2 gives
    // 000001c2. The width is fixed since parse() cuts the header at fixed offsets.
    for (int i = 7; i >= 0; --i, value >>= 4) {
        text[static_cast<size_t>(i)] = kHex[value & 0xFu];
    }
    return text;
}

std::unique_ptr<KeyValueStore>& instanceSlot() {
    static std::unique_ptr<KeyValueStore> store;
    return store;
}

// The JSON writer rejects broken UTF-8; replacing it when the value comes in keeps memory and disk equal.
std::string validUtf8(std::string_view text) {
    const Json asJson = std::string(text);
    try {
        (void)asJson.dump();
        return asJson.get<std::string>();
    } catch (const Json::type_error&) {
        // Writing with replacement and parsing back gives the string a later load would read: an A
        // followed by the byte 0xFF becomes an A followed by U+FFFD.
        return Json::parse(asJson.dump(-1, ' ', false, Json::error_handler_t::replace)).get<std::string>();
    }
}

Json encodeFloat(float value) {
    // JSON has no number for NaN or the infinities. These three spellings must match the ones
    // decodeFloat() accepts.
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    // As a double: its shortest decimal form reads back to the same float with no double rounding.
    return static_cast<double>(value);
}

std::optional<float> decodeFloat(const Json& value) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == "nan") {
            return std::numeric_limits<float>::quiet_NaN();
        }
        if (text == "inf") {
            return std::numeric_limits<float>::infinity();
        }
        if (text == "-inf") {
            return -std::numeric_limits<float>::infinity();
        }
        return std::nullopt;
    }
    // Whole JSON numbers pass too, so {"float": 12} reads as 12.0.
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double number = value.get<double>();
    // Checked before the cast, which is undefined for a double beyond the float range: 1e39 is
    // refused, 3e38 passes.
    if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(number);
}

std::optional<int> decodeInt(const Json& value) {
    // The unsigned test comes first because is_number_integer() is true for unsigned values as
    // well, and a huge one read as int64_t could wrap into range. With a 32-bit int, 2147483647
    // passes and 2147483648 is refused. A number written as 3.0 is a float to the parser and
    // matches neither branch.
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
            return std::nullopt;
        }
        return static_cast<int>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(number);
    }
    return std::nullopt;
}

} // namespace

// previousFile_ is built from file_, not from the moved-from parameter, so file_ must stay
// declared before it.
KeyValueStore::KeyValueStore(std::filesystem::path file)
    : file_(std::move(file)), previousFile_(file_.string() + ".previous") {
    load();
}

KeyValueStore& KeyValueStore::instance() {
    std::unique_ptr<KeyValueStore>& store = instanceSlot();
    if (!store) {
        store = std::make_unique<KeyValueStore>(DataFolder::path() / "prefs.json");
    }
    return *store;
}

void KeyValueStore::resetInstanceForTests() {
    instanceSlot().reset();
}

std::variant<KeyValueStore::Contents, std::string> KeyValueStore::parse(std::string_view bytes) {
    std::string_view body = bytes;
    if (bytes.substr(0, kHeaderStart.size()) == kHeaderStart) {
        // The size test must come first, since the second test reads byte 29. A file that ends
        // inside the digits is reported as damaged here.
        if (bytes.size() < kHeaderLength || bytes[kHeaderLength - 1] != '\n') {
            return std::string("damaged header line");
        }
        body = bytes.substr(kHeaderLength);
        // Compared as text, so the digits must be lower case, as hex8() writes them.
        if (hex8(crc32(body)) != bytes.substr(kHeaderStart.size(), 8)) {
            return std::string("checksum mismatch: the file is damaged");
        }
    }
    // Without the header it is a file from before the checksum, kept as the player's progress.
    const Json document = Json::parse(body.begin(), body.end(), nullptr, false);
    // The false passed to parse() turns exceptions off; a syntax error arrives as a discarded
    // value instead.
    if (document.is_discarded()) {
        return std::string("not valid JSON");
    }
    if (!document.is_object()) {
        return std::string("not a JSON object");
    }

    Contents contents;
    for (const auto& [key, entry] : document.items()) {
        // An entry is an object with exactly one member, whose key is the type tag. A bad entry is
        // counted and skipped so that the others survive.
        if (!entry.is_object() || entry.size() != 1) {
            ++contents.malformedEntries;
            continue;
        }
        const std::string& tag = entry.begin().key();
        const Json& value = entry.begin().value();
        std::optional<Value> decoded;
        if (tag == kIntTag) {
            if (auto number = decodeInt(value)) {
                decoded = *number;
            }
        } else if (tag == kFloatTag) {
            if (auto number = decodeFloat(value)) {
                decoded = *number;
            }
        } else if (tag == kStringTag && value.is_string()) {
            decoded = value.get<std::string>();
        }
        // Still empty for an unknown tag, a value of the wrong JSON type or a number out of range;
        // {"int": 3.5} ends up here.
        if (decoded) {
            contents.entries.emplace(key, std::move(*decoded));
        } else {
            ++contents.malformedEntries;
        }
    }
    return contents;
}

void KeyValueStore::load() {
    removeStaleTemporaries(file_);
    removeStaleTemporaries(previousFile_);
    std::error_code error;
    // A failed check counts as present, so loadFrom() still gets to read the file or move it
    // aside.
    const bool present = std::filesystem::exists(file_, error) || error;
    if (present && loadFrom(file_)) {
        return;
    }
    // Only a clear "not there" ends the load with an empty store; if the check itself fails, the
    // copy is still tried.
    if (!std::filesystem::exists(previousFile_, error) && !error) {
        return;
    }
    if (loadFrom(previousFile_)) {
        Log::warning("restored " + file_.string() + " from the copy of one save back, " +
                     previousFile_.string());
        // The file itself is gone or moved aside; the copy stays as it is until the next save.
        onDisk_.clear();
        // Loading from the copy marks nothing as changed, so without this save() would return at
        // once and write no file. If the broken file could not be moved aside, save() still
        // refuses.
        dirty_ = true;
        save();
    }
}

bool KeyValueStore::loadFrom(const std::filesystem::path& path) {
    const bool isFile = path == file_;
    auto refuseIfStuck = [&](const std::string& reason) {
        // Only the file itself must never be overwritten unseen; the copy is replaced by design.
        if (!moveAside(path, reason) && isFile) {
            saveRefused_ = true;
        }
        return false;
    };
    const std::optional<std::string> bytes = readFile(path);
    if (!bytes) {
        return refuseIfStuck("the file cannot be read or is not a regular file");
    }
    auto parsed = parse(*bytes);
    if (const std::string* reason = std::get_if<std::string>(&parsed)) {
        return refuseIfStuck(*reason);
    }
    Contents& contents = std::get<Contents>(parsed);
    entries_ = std::move(contents.entries);
    if (contents.malformedEntries == 0) {
        if (isFile) {
            // Serialized again rather than kept as read, so a file without a header gains one when
            // these bytes become the previous copy.
            onDisk_ = serialize(entries_);
        }
        return true;
    }
    // Keep the original for the player, and write back the entries we understood so the next
    // start does not come up empty.
    const std::string reason = std::to_string(contents.malformedEntries) +
                               " malformed entries, kept the other " + std::to_string(entries_.size());
    if (!moveAside(path, reason)) {
        // The good entries stay usable in memory while the broken original is still in place. The
        // old flag is kept in the expression so that reading the copy cannot lift a refusal set
        // for the file.
        saveRefused_ = saveRefused_ || isFile;
        return true;
    }
    if (isFile) {
        // onDisk_ is still empty at this point, so this save leaves the previous copy alone. When
        // the entries came from the copy, load() does the saving.
        dirty_ = true;
        save();
    }
    return true;
}

int KeyValueStore::getInt(std::string_view key, int fallback) const {
    // The map's std::less<> comparison lets find() take the string_view without building a string.
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return fallback;
    }
    const int* value = std::get_if<int>(&found->second);
    return value != nullptr ? *value : fallback;
}

float KeyValueStore::getFloat(std::string_view key, float fallback) const {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return fallback;
    }
    const float* value = std::get_if<float>(&found->second);
    return value != nullptr ? *value : fallback;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view fallback) const {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return std::string(fallback);
    }
    const std::string* value = std::get_if<std::string>(&found->second);
    return value != nullptr ? *value : std::string(fallback);
}

void KeyValueStore::setInt(std::string_view key, int value) {
    set(key, value);
}
void KeyValueStore::setFloat(std::string_view key, float value) {
    set(key, value);
}
void KeyValueStore::setString(std::string_view key, std::string_view value) {
    set(key, validUtf8(value));
}

void KeyValueStore::set(std::string_view key, Value value) {
    // Keys go into the JSON text just as string values do, so they get the same repair.
    const std::string validKey = validUtf8(key);
    auto found = entries_.find(validKey);
    if (found == entries_.end()) {
        entries_.emplace(validKey, std::move(value));
        dirty_ = true;
        return;
    }
    // Compare bits, not values: NaN never equals itself and -0 equals 0, yet both are changes.
    const float* oldFloat = std::get_if<float>(&found->second);
    const float* newFloat = std::get_if<float>(&value);
    // If only one side is a float, the variants differ by type and count as changed: setInt with 1
    // on a key holding 1.0f replaces the float.
    const bool same = oldFloat != nullptr && newFloat != nullptr
                          ? std::memcmp(oldFloat, newFloat, sizeof(float)) == 0
                          : found->second == value;
    if (!same) {
        found->second = std::move(value);
        dirty_ = true;
    }
}

bool KeyValueStore::hasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

void KeyValueStore::deleteKey(std::string_view key) {
    const auto found = entries_.find(key);
    if (found != entries_.end()) {
        entries_.erase(found);
        dirty_ = true;
    }
}

void KeyValueStore::deleteAll() {
    if (!entries_.empty()) {
        entries_.clear();
        dirty_ = true;
    }
}

std::string KeyValueStore::serialize(const Entries& entries) {
    Json document = Json::object();
    for (const auto& [key, value] : entries) {
        if (const int* number = std::get_if<int>(&value)) {
            document[key] = Json::object({{kIntTag, *number}});
        } else if (const float* real = std::get_if<float>(&value)) {
            document[key] = Json::object({{kFloatTag, encodeFloat(*real)}});
        } else {
            document[key] = Json::object({{kStringTag, std::get<std::string>(value)}});
        }
    }
    // The checksum covers the body with its closing newline, which is exactly what parse() finds
    // after the header.
    const std::string body = document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    return std::string(kHeaderStart) + hex8(crc32(body)) + "\n" + body;
}

bool KeyValueStore::save() {
    // Tested before dirty_, so a refused store reports false even when there is nothing to write.
    if (saveRefused_) {
        Log::warning("not saving " + file_.string() + ": the unreadable file there could not be moved aside");
        return false;
    }
    if (!dirty_) {
        return true;
    }
    const std::string bytes = serialize(entries_);
    // The copy first: a save killed between the two writes leaves two good files, never none. If the
    // copy fails, the older copy stays and the save goes on; the failure is in the log.
    if (!onDisk_.empty()) {
        // These bytes come from memory, so the file is not read again. They are empty on a first
        // start or right after a restore, when the file held no good state to keep.
        writeFileAtomically(previousFile_, onDisk_);
    }
    // On failure dirty_ and onDisk_ stay as they were, so the next save() tries again with the
    // same previous state.
    if (!writeFileAtomically(file_, bytes)) {
        return false;
    }
    // Becomes the previous copy at the next changed save: after saving states A, B and C, the file
    // holds C and the copy holds B.
    onDisk_ = bytes;
    dirty_ = false;
    return true;
}

} // namespace kr
