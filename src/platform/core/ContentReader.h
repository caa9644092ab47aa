#pragma once

#include "platform/core/ContentError.h"
#include "platform/math/Color.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kr {

struct ContentReadContext;

template <typename T>
concept ContentScalar = std::same_as<T, bool> || std::same_as<T, int> || std::same_as<T, float> ||
    std::same_as<T, double> || std::same_as<T, std::string> || std::same_as<T, Vec2> ||
    std::same_as<T, Vec3> || std::same_as<T, Color> || std::same_as<T, Quat>;

template <typename T> struct IsContentArray : std::false_type {};
template <ContentScalar T> struct IsContentArray<std::vector<T>> : std::true_type {};

// The value types a field can be read as: the scalars above and arrays of them.
template <typename T>
concept ContentValue = ContentScalar<T> || IsContentArray<T>::value;

// The valid range of a field: every number in it (the value, a vector's components, a list's
// elements) lies in [min, max], and a list holds at most maxCount elements. NaN and infinities lie
// in no range. Authored files are untrusted: a range keeps a typo such as 1e30 from turning into
// runaway memory or time far from the file.
struct ContentRange {
    double min = -std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::max();
    size_t maxCount = std::numeric_limits<size_t>::max();
};

// Typed reading of an authored JSON file. Reading never throws and never crashes: the first thing
// wrong is kept, every later read returns a default, and finish() hands the error back. A loader
// therefore reads straight through and checks once at the end:
//
//     kr::ContentResult<LevelSet> loadLevels(const std::filesystem::path& file) {
//         const kr::ContentReader root = kr::ContentReader::openFile(file);
//         LevelSet set;
//         for (const kr::ContentReader& level : root.array("levels")) {
//             Level& out = set.levels.emplace_back();
//             out.name = level.get<std::string>("name");       // required
//             out.night = level.get("night", false);           // optional, with its default
//             out.laps = level.get<int>("laps", {1, 9});       // required, within its valid range
//             out.kind = level.choice<Kind>("kind", {{"Boosts", Kind::Boosts}, {"Slows", Kind::Slows}});
//             const kr::ContentReader track = level.object("track");
//             for (const kr::ContentReader& point : track.array("points")) {
//                 out.points.push_back(point.get<kr::Vec3>("position"));
//             }
//             if (out.points.size() == 1) {
//                 track.fail("points", "a track needs at least two points");
//             }
//         }
//         if (auto error = root.finish()) {  // also rejects every field nobody read
//             return *error;
//         }
//         return set;
//     }
//
// Value forms: bool, int (a JSON integer; 2.5 is an error), float and double (any number), string,
// Vec2 [x, y], Vec3 [x, y, z], Color [r, g, b], [r, g, b, a], "#RRGGBB" or "#RRGGBBAA", Quat as Euler
// degrees [x, y, z], and std::vector of any of these. Errors read "file: field: what is wrong" with
// the field as a path such as levels[2].track.points[5].position. Duplicate fields in one object are
// errors too, since JSON readers silently keep only one of them, and so is a document nested deeper
// than kMaxDepth, which is refused before it is built.
//
// Readers are cheap handles onto one parsed file; copies share it and its error.
class ContentReader {
public:
    static constexpr size_t kMaxDepth = 64; // nested objects and arrays; the game's files use 5

    static ContentReader openFile(const std::filesystem::path& path);
    // As above, with `fileName` naming the file in error messages (e.g. "assets/karts.json").
    static ContentReader openFile(const std::filesystem::path& path, std::string fileName);
    // `fileName` names the text in error messages.
    static ContentReader fromText(std::string_view text, std::string fileName);
    // How messages name a file of the game's assets folder wherever the folder lies, so a player's
    // report reads the same on every machine: "levels/meadow.json" -> "assets/levels/meadow.json".
    static std::string assetName(const std::filesystem::path& relative);

    // A required field of this object.
    template <ContentValue T> T get(std::string_view field) const;
    // An optional field: the fallback when it is absent; present but mistyped is still an error.
    template <ContentValue T> T get(std::string_view field, T fallback) const;
    std::string get(std::string_view field, const char* fallback) const {
        return get<std::string>(field, std::string(fallback));
    }
    // The same, checked against the field's valid range: outside it is an error, and the read
    // returns the default (required) or the fallback (optional).
    template <ContentValue T> T get(std::string_view field, ContentRange range) const;
    template <ContentValue T> T get(std::string_view field, T fallback, ContentRange range) const;
    // This value itself, for elements of array().
    template <ContentValue T> T as() const;
    template <ContentValue T> T as(ContentRange range) const;

    // An enumeration written by name, looked up in `names`.
    template <typename E>
    E choice(std::string_view field, const std::vector<std::pair<std::string_view, E>>& names) const {
        const int index = chooseIndex(field, namesOf(names), true);
        return index >= 0 ? names[static_cast<size_t>(index)].second : E{};
    }
    template <typename E>
    E choice(std::string_view field, const std::vector<std::pair<std::string_view, E>>& names,
             E fallback) const {
        const int index = chooseIndex(field, namesOf(names), false);
        return index >= 0 ? names[static_cast<size_t>(index)].second : fallback;
    }

    // A required nested object.
    ContentReader object(std::string_view field) const;
    // A required array; each element is a reader with its indexed path.
    std::vector<ContentReader> array(std::string_view field) const;
    // The same, holding at most `maxCount` elements.
    std::vector<ContentReader> array(std::string_view field, size_t maxCount) const;
    // The elements of this value, when it is an array itself.
    std::vector<ContentReader> elements() const;

    // Whether this object has the field. Asking does not count as reading it.
    bool has(std::string_view field) const;
    // Accepts a field that the loader leaves unread on purpose.
    void ignore(std::string_view field) const;
    // Reports a problem the loader found in a field's value (an empty field means this value).
    void fail(std::string_view field, std::string_view message) const;

    bool ok() const;
    // The first error, after checking every object read so far for fields that nobody read.
    std::optional<ContentError> finish() const;

    const std::string& path() const { return path_; }

private:
    using Json = nlohmann::ordered_json;

    ContentReader(std::shared_ptr<ContentReadContext> context, const Json* value, std::string path);

    const Json* lookup(std::string_view field, bool required) const;
    std::string childPath(std::string_view field) const;
    std::vector<ContentReader> elementsOf(const Json* value, const std::string& path) const;
    bool inRange(const Json& value, const std::string& path, const ContentRange& range, bool isList) const;
    int chooseIndex(std::string_view field, const std::vector<std::string_view>& names, bool required) const;

    template <typename E>
    static std::vector<std::string_view> namesOf(const std::vector<std::pair<std::string_view, E>>& table) {
        std::vector<std::string_view> names;
        names.reserve(table.size());
        for (const auto& entry : table) {
            names.push_back(entry.first);
        }
        return names;
    }

    std::shared_ptr<ContentReadContext> context_;
    const Json* value_ = nullptr;
    std::string path_;
};

} // namespace kr
