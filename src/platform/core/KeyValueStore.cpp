#include "platform/core/KeyValueStore.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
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
        return Json::parse(asJson.dump(-1, ' ', false, Json::error_handler_t::replace)).get<std::string>();
    }
}

Json encodeFloat(float value) {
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
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double number = value.get<double>();
    if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(number);
}

std::optional<int> decodeInt(const Json& value) {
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

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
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

void KeyValueStore::load() {
    std::error_code error;
    const bool present = std::filesystem::exists(file_, error);
    if (!present && !error) {
        return;
    }
    auto refuseIfStuck = [this](const char* reason) {
        if (!moveAside(file_, reason)) {
            saveRefused_ = true;
        }
    };

    const std::optional<std::string> bytes = readFile(file_);
    if (!bytes) {
        refuseIfStuck("the file cannot be read");
        return;
    }
    const Json document = Json::parse(*bytes, nullptr, false);
    if (document.is_discarded()) {
        refuseIfStuck("not valid JSON");
        return;
    }
    if (!document.is_object()) {
        refuseIfStuck("not a JSON object");
        return;
    }

    size_t broken = 0;
    for (const auto& [key, entry] : document.items()) {
        if (!entry.is_object() || entry.size() != 1) {
            ++broken;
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
        if (decoded) {
            entries_.emplace(key, std::move(*decoded));
        } else {
            ++broken;
        }
    }
    if (broken > 0) {
        // Keep the original for the player, and write back the entries we understood so the next
        // start does not come up empty.
        const std::string reason =
            std::to_string(broken) + " malformed entries, kept the other " + std::to_string(entries_.size());
        if (moveAside(file_, reason)) {
            dirty_ = true;
            save();
        } else {
            saveRefused_ = true;
        }
    }
}

int KeyValueStore::getInt(std::string_view key, int fallback) const {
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

std::string KeyValueStore::serialize() const {
    Json document = Json::object();
    for (const auto& [key, value] : entries_) {
        if (const int* number = std::get_if<int>(&value)) {
            document[key] = Json::object({{kIntTag, *number}});
        } else if (const float* real = std::get_if<float>(&value)) {
            document[key] = Json::object({{kFloatTag, encodeFloat(*real)}});
        } else {
            document[key] = Json::object({{kStringTag, std::get<std::string>(value)}});
        }
    }
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool KeyValueStore::save() {
    if (saveRefused_) {
        Log::warning("not saving " + file_.string() + ": the unreadable file there could not be moved aside");
        return false;
    }
    if (!dirty_) {
        return true;
    }
    if (!writeFileAtomically(file_, serialize())) {
        return false;
    }
    dirty_ = false;
    return true;
}

} // namespace kr
