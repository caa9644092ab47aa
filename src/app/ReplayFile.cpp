/*
 * Turns a recorded run into one JSON document and back: a few header values, the saved store, an
 * array for each frame and an object for each race. serialize() writes it; parse() checks it field
 * by field and returns either a whole replay or a text saying what is wrong; load() reads the file
 * and puts its name into that text. frameToJson() and frameFromJson() share a row layout that is
 * known only by position, so the two must change together, along with kFormatVersion.
 */
#include "app/ReplayFile.h"

#include "platform/core/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#ifndef KARTRACE_VERSION
#error "KARTRACE_VERSION must name the game's version"
#endif

namespace kr {
namespace {

using nlohmann::json;

// Each pointer state or key has a bit of its own, and a frame stores their sum: pressed and held
// gives 1 + 4 = 5. AllFlags is the sum of all five and the highest value the reader takes, so a
// new flag must raise it. The values are written to files, so renumbering them would change the
// meaning of existing replays.
enum Flags : unsigned { Pressed = 1, Released = 2, Held = 4, KeyB = 8, KeyG = 16, AllFlags = 31 };

json frameToJson(const ReplayFile::Frame& frame) {
    const PointerInput& p = frame.input.pointer;
    unsigned flags = (p.pressed ? Pressed : 0u) | (p.released ? Released : 0u) | (p.held ? Held : 0u) |
                     (frame.input.keyBPressed ? KeyB : 0u) | (frame.input.keyGPressed ? KeyG : 0u);
    json row = json::array({frame.seconds, p.position.x, p.position.y, flags, frame.input.screenWidth,
                            frame.input.screenHeight, frame.outputWidth, frame.outputHeight});
    // The ninth element is there only when something was typed; the reader leaves the text empty
    // for a row of eight.
    if (!frame.input.typedText.empty()) {
        row.push_back(frame.input.typedText);
    }
    return row;
}

// Each reader returns an empty string when it took the value, else what is wrong with it.
std::string readWhole(const json& value, int& out, int64_t least, int64_t most) {
    // The type is tested first, so that get() is not called on a string or a list. The range is
    // compared in 64 bits before the cast to int: 5000000000 is refused, not cut down to some
    // smaller number.
    if (!value.is_number_integer() || value.get<int64_t>() < least || value.get<int64_t>() > most) {
        return "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
    }
    out = static_cast<int>(value.get<int64_t>());
    return {};
}

std::string readFinite(const json& value, double& out) {
    if (!value.is_number()) {
        return "a number";
    }
    out = value.get<double>();
    return std::isfinite(out) ? std::string() : std::string("a finite number");
}

std::string frameFromJson(const json& row, ReplayFile::Frame& frame) {
    if (!row.is_array() || (row.size() != 8 && row.size() != 9)) {
        return "[seconds, x, y, flags, screen width, screen height, output width, output height, text?]";
    }
    // A length of 0 is accepted; a negative one is refused even though it is finite.
    if (std::string why = readFinite(row[0], frame.seconds); !why.empty() || frame.seconds < 0.0) {
        return "seconds: a length of 0 or more";
    }
    double x = 0.0;
    double y = 0.0;
    // The position is stored as float, and converting a double beyond float's range is undefined.
    // The size is therefore checked first: 1e39 is refused, as the largest float is about 3.4e38.
    if (!readFinite(row[1], x).empty() || !readFinite(row[2], y).empty() ||
        std::fabs(x) > std::numeric_limits<float>::max() ||
        std::fabs(y) > std::numeric_limits<float>::max()) {
        return "x, y: a pointer position";
    }
    // The parser marks only whole numbers without a minus sign as unsigned, so -1 and 5.0 both
    // fail here.
    if (!row[3].is_number_unsigned() || row[3].get<uint64_t>() > AllFlags) {
        return "flags: a number from 0 to 31";
    }
    const auto flags = static_cast<unsigned>(row[3].get<uint64_t>());
    InputState& input = frame.input;
    input.pointer.position = Vec2(static_cast<float>(x), static_cast<float>(y));
    input.pointer.pressed = (flags & Pressed) != 0;
    input.pointer.released = (flags & Released) != 0;
    input.pointer.held = (flags & Held) != 0;
    input.keyBPressed = (flags & KeyB) != 0;
    input.keyGPressed = (flags & KeyG) != 0;
    // The order must match elements 4 to 7 of the row as frameToJson() writes them.
    int* sizes[] = {&input.screenWidth, &input.screenHeight, &frame.outputWidth, &frame.outputHeight};
    for (size_t i = 0; i < 4; ++i) {
        // Pixels of a screen: a picture of no pixels would leave nothing for the pointer to land on.
        if (std::string why = readWhole(row[4 + i], *sizes[i], 1, 16384); !why.empty()) {
            return "sizes: " + why;
        }
    }
    if (row.size() == 9) {
        if (!row[8].is_string()) {
            return "text: a string";
        }
        input.typedText = row[8].get<std::string>();
    }
    return {};
}

} // namespace

// The text is fixed when the game is built. parse() hands back a replay's own gameVersion without
// comparing it with this one.
std::string ReplayFile::currentVersion() {
    return KARTRACE_VERSION;
}

std::string ReplayFile::serialize() const {
    json root;
    root["format"] = kFormat;
    root["formatVersion"] = kFormatVersion;
    root["gameVersion"] = gameVersion;
    // A missing seed is written as null and not left out, because parse() insists that the key is
    // there; safeArea is handled the same way.
    root["seed"] = seed ? json(*seed) : json(nullptr);
    // The store goes in as one string holding its own file format, so KeyValueStore::parse() can
    // read and check it on the way back.
    root["store"] = KeyValueStore::serialize(store);
    root["switchesOn"] = switchesOn;
    root["autostart"] = autostart;
    root["safeArea"] = safeArea ? json(*safeArea) : json(nullptr);
    // Starting from an empty array matters when there is nothing to add: the key would otherwise
    // hold null, which parse() refuses as not a list. The same goes for the races.
    json& rows = root["frames"] = json::array();
    for (const Frame& frame : frames) {
        rows.push_back(frameToJson(frame));
    }
    json& results = root["races"] = json::array();
    for (const Race& race : races) {
        results.push_back(
            {{"frame", race.frame}, {"stateHash", race.stateHash}, {"finished", race.finished}});
    }
    // Strings the store kept with U+FFFD stay valid; anything else is replaced rather than thrown.
    return root.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::variant<ReplayFile, std::string> ReplayFile::parse(std::string_view bytes) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // instead of being thrown.
    const json root = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (root.is_discarded()) {
        return std::string("not a replay: the file is cut short or is not JSON");
    }
    if (!root.is_object() || !root.contains("format") || root["format"] != kFormat) {
        return std::string("not a replay (no \"format\": \"") + kFormat + "\")";
    }
    if (!root.contains("gameVersion") || !root["gameVersion"].is_string()) {
        return std::string("gameVersion: the version that recorded it is missing");
    }
    ReplayFile replay;
    replay.gameVersion = root["gameVersion"].get<std::string>();
    if (!root.contains("formatVersion") || root["formatVersion"] != kFormatVersion) {
        return "formatVersion: this game plays version " + std::to_string(kFormatVersion) + " replays";
    }
    // With all keys known to exist, the lookups below are valid: operator[] on a const object must
    // not be given a missing key. Keys that are not listed are ignored.
    for (const char* field : {"seed", "store", "switchesOn", "autostart", "safeArea", "frames", "races"}) {
        if (!root.contains(field)) {
            return std::string(field) + ": missing";
        }
    }
    if (const json& seed = root["seed"]; !seed.is_null()) {
        if (!seed.is_number_unsigned()) {
            return std::string("seed: a whole number of 0 or more, or null");
        }
        replay.seed = seed.get<uint64_t>();
    }
    if (!root["store"].is_string()) {
        return std::string("store: the saved values, as the store file's text");
    }
    auto store = KeyValueStore::parse(root["store"].get<std::string>());
    if (const std::string* why = std::get_if<std::string>(&store)) {
        return "store: " + *why;
    }
    replay.store = std::get<KeyValueStore::Contents>(std::move(store)).entries;
    if (!root["switchesOn"].is_array()) {
        return std::string("switchesOn: a list of switch names");
    }
    for (const json& name : root["switchesOn"]) {
        if (!name.is_string()) {
            return std::string("switchesOn: a list of switch names");
        }
        replay.switchesOn.push_back(name.get<std::string>());
    }
    if (!root["autostart"].is_boolean()) {
        return std::string("autostart: true or false");
    }
    replay.autostart = root["autostart"].get<bool>();
    if (const json& area = root["safeArea"]; !area.is_null()) {
        if (!area.is_array() || area.size() != 4) {
            return std::string("safeArea: four insets or null");
        }
        std::array<int, 4> insets{};
        for (size_t i = 0; i < 4; ++i) {
            if (!readWhole(area[i], insets[i], 0, 2048).empty()) {
                return std::string("safeArea: four insets or null");
            }
        }
        replay.safeArea = insets;
    }
    const json& rows = root["frames"];
    if (!rows.is_array()) {
        return std::string("frames: a list");
    }
    // The frames are read before the races because each race is checked against their number.
    replay.frames.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (std::string why = frameFromJson(rows[i], replay.frames[i]); !why.empty()) {
            return "frames[" + std::to_string(i) + "]: " + why;
        }
    }
    const json& races = root["races"];
    if (!races.is_array()) {
        return std::string("races: a list");
    }
    uint64_t lastFrame = 0;
    for (size_t i = 0; i < races.size(); ++i) {
        const json& race = races[i];
        const std::string at = "races[" + std::to_string(i) + "]: ";
        if (!race.is_object() || !race.contains("frame") || !race["frame"].is_number_unsigned() ||
            !race.contains("stateHash") || !race["stateHash"].is_string() || !race.contains("finished") ||
            !race["finished"].is_boolean()) {
            return at + "{\"frame\": N, \"stateHash\": \"HEX\", \"finished\": true|false}";
        }
        Race result{race["frame"].get<uint64_t>(), race["stateHash"].get<std::string>(),
                    race["finished"].get<bool>()};
        // A race's frame counts from 1: with 300 recorded frames, 1 to 300 are accepted while 0
        // and 301 are refused. Races must be in order, though two may share a frame.
        if (result.frame == 0 || result.frame > replay.frames.size() || result.frame < lastFrame) {
            return at + "frame: past the recorded frames or before the race above";
        }
        lastFrame = result.frame;
        replay.races.push_back(std::move(result));
    }
    return replay;
}

std::variant<ReplayFile, std::string> ReplayFile::load(const std::filesystem::path& file) {
    const std::optional<std::string> bytes = readFile(file);
    if (!bytes) {
        return "cannot read the replay " + file.string();
    }
    auto parsed = parse(*bytes);
    // On failure the bare reason from parse() is wrapped with the file's path; on success the
    // variant is passed on as it is.
    if (std::string* why = std::get_if<std::string>(&parsed)) {
        return "the replay " + file.string() + " cannot be played: " + *why;
    }
    return parsed;
}

} // namespace kr
