/*
 * Exercises ContentReader, which turns JSON text into typed C++ values and words its complaints.
 * loadLevels is a sample loader: it walks nested readers without checking any single read, then
 * asks the root once, through finish(), whether something went wrong. Child readers share that
 * outcome with the root, so a bad field deep in a track still surfaces there. Most tests feed text
 * through such a loader and compare either the values or the whole error string; the last ones
 * drive a reader directly to probe ranges, unread fields and nesting depth.
 */
#include "platform/core/ContentReader.h"

#include "platform/core/ContentResult.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

enum class Kind { Boosts, Slows };

// Filled by brace initialisation in loadLevels, so the order of the members matters: position
// first, then width.
struct Point {
    Vec3 position;
    float width = 1.0f;
};

// The initial values repeat the defaults that loadLevels passes to its reads, so a Level built by
// hand equals one read from a file that leaves the optional fields out.
struct Level {
    std::string name;
    int laps = 0;
    bool night = false;
    Color sky = Color::white();
    Kind kind = Kind::Boosts;
    Quat rotation;
    std::vector<float> speeds;
    std::vector<Point> points;
};

// A loader written the way the game's loaders are meant to be written.
ContentResult<std::vector<Level>> loadLevels(const ContentReader& root) {
    std::vector<Level> levels;
    // Marks the field as known, so finish() does not report it as unknown. Documents without a
    // comment load as well.
    root.ignore("comment");
    for (const ContentReader& entry : root.array("levels")) {
        // The reference holds only until the next emplace_back, which may move the vector's
        // storage, so it is taken afresh on each turn.
        Level& level = levels.emplace_back();
        // A read without a default makes the field required. A failed read does not leave the
        // loop; the error waits for finish().
        level.name = entry.get<std::string>("name");
        level.laps = entry.get<int>("laps");
        // The default stands in for an absent field only. A field that is present with the wrong
        // type is still an error: "night": 1 gives "expected a boolean, found an integer".
        level.night = entry.get("night", false);
        level.sky = entry.get("sky", Color::white());
        // The names in this table are the accepted texts, and they also appear in the error for an
        // unknown one: "(expected one of: Boosts, Slows)".
        level.kind =
            entry.choice<Kind>("kind", {{"Boosts", Kind::Boosts}, {"Slows", Kind::Slows}}, Kind::Boosts);
        level.rotation = entry.get("rotation", Quat::identity());
        level.speeds = entry.get("speeds", std::vector<float>{});
        // Kept as a named reader because the check after the loop reports its own error against
        // this object's path.
        const ContentReader track = entry.object("track");
        for (const ContentReader& point : track.array("points")) {
            // Braces evaluate from left to right, so position is read before width and its error
            // comes first.
            level.points.push_back({point.get<Vec3>("position"), point.get("width", 1.0f)});
        }
        // Zero points are accepted and one is refused: "points": [] loads, while a single point in
        // the second level fails as levels[1].track.points.
        if (level.points.size() == 1) {
            track.fail("points", "a track needs at least two points");
        }
    }
    // Has to follow the reads, since a field that nobody has read by now is reported as unknown.
    if (auto error = root.finish()) {
        // The error replaces the partly filled list, so a caller gets either a complete list or a
        // reason.
        return *error;
    }
    return levels;
}

// The second argument is only a label that starts the error texts; no file is opened here.
ContentResult<std::vector<Level>> loadText(std::string_view text) {
    return loadLevels(ContentReader::fromText(text, "levels.json"));
}

TEST(ContentReaderTest, GoodFileReadsEveryForm) {
    const auto result = loadText(R"({
        "comment": "kept for the designers",
        "levels": [
            {"name": "Dunes", "laps": 2, "track": {"points": [{"position": [0, 0, 0]}, {"position": [1, 2.5, -3], "width": 4}]}},
            {"name": "Night", "laps": 3, "night": true, "sky": "#FF8000", "kind": "Slows", "rotation": [0, 90, 0],
             "speeds": [1, 2.5], "track": {"points": []}},
            {"name": "Dusk", "laps": 1, "sky": [0.5, 0.25, 1, 0.5], "track": {"points": []}},
            {"name": "Dawn", "laps": 1, "sky": "#00000080", "track": {"points": []}}
        ]
    })");
    // Stops the test on failure, because value() below needs a successful result. The message is
    // evaluated only when the check fails, so error() is not called on a good result.
    ASSERT_TRUE(result.ok()) << result.error().text();
    const std::vector<Level>& levels = result.value();
    ASSERT_EQ(levels.size(), 4u);

    EXPECT_EQ(levels[0].name, "Dunes");
    EXPECT_EQ(levels[0].laps, 2);
    EXPECT_FALSE(levels[0].night);
    // Dunes names no sky, night or kind, so these come from the defaults in loadLevels.
    EXPECT_EQ(levels[0].sky, Color::white());
    ASSERT_EQ(levels[0].points.size(), 2u);
    EXPECT_EQ(levels[0].points[1].position, Vec3(1, 2.5f, -3));
    EXPECT_EQ(levels[0].points[0].width, 1.0f);
    EXPECT_EQ(levels[0].points[1].width, 4.0f);

    EXPECT_TRUE(levels[1].night);
    EXPECT_EQ(levels[1].kind, Kind::Slows);
    // Each pair of hex digits is divided by 255: FF gives 1, 80 is 128 and gives 128/255, 00 gives
    // 0. With six digits the alpha is 1.
    EXPECT_EQ(levels[1].sky, Color(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    // Three numbers are read as Euler angles in degrees.
    EXPECT_EQ(levels[1].rotation, Quat::euler(0, 90, 0));
    EXPECT_EQ(levels[1].speeds, (std::vector<float>{1.0f, 2.5f}));

    // The array form takes the channels as they are, without dividing by 255, and its fourth
    // number is the alpha.
    EXPECT_EQ(levels[2].sky, Color(0.5f, 0.25f, 1.0f, 0.5f));
    // With eight digits the last pair is the alpha, here 80 hex, or 128/255.
    EXPECT_EQ(levels[3].sky, Color(0, 0, 0, 128.0f / 255.0f));
}

TEST(ContentReaderTest, BadFilesFailWithFileFieldAndReason) {
    // Each case breaks one thing of this otherwise good level list.
    auto file = [](std::string_view level) {
        return R"({"levels": [{"name": "A", "laps": 1, "track": {"points": []}}, )" + std::string(level) +
               "]}";
    };
    // A std::string rather than a literal, so that the cases can join it to raw literals with +.
    const std::string track = R"("track": {"points": []})";
    struct Case {
        std::string text;
        // The whole text: source label, path of the field if there is one, and reason.
        std::string expected;
    };
    // 10000000000 exceeds the largest int, 2147483647, and 1e39 the largest float, about 3.4e38;
    // both are range errors, not type errors. Reading order means the loader's order: the case
    // with a bad laps and no name reports name, which loadLevels reads first. In the trailing
    // comma case the second line has two spaces, then {"name": "A", up to column 15, so the stray
    // brace is at column 16.
    const Case cases[] = {
        {file(R"({"name": "B", )" + track + "}"), "levels.json: levels[1].laps: missing required field"},
        {file(R"({"name": "B", "laps": 1})"), "levels.json: levels[1].track: missing required field"},
        {file(R"({"name": "B", "laps": 1, "colour": "red", )" + track + "}"),
         "levels.json: levels[1].colour: unknown field"},
        {file(
             R"({"name": "B", "laps": 1, "track": {"points": [{"position": [0, 0, 0], "height": 2}, {"position": [1, 0, 0]}]}})"),
         "levels.json: levels[1].track.points[0].height: unknown field"},
        {file(R"({"name": "B", "laps": "three", )" + track + "}"),
         "levels.json: levels[1].laps: expected an integer, found a string"},
        {file(R"({"name": "B", "laps": 2.5, )" + track + "}"),
         "levels.json: levels[1].laps: expected an integer, found a float"},
        {file(R"({"name": "B", "laps": 10000000000, )" + track + "}"),
         "levels.json: levels[1].laps: integer 10000000000 is out of range"},
        {file(R"({"name": 7, "laps": 1, )" + track + "}"),
         "levels.json: levels[1].name: expected a string, found an integer"},
        {file(R"({"name": "B", "laps": 1, "night": 1, )" + track + "}"),
         "levels.json: levels[1].night: expected a boolean, found an integer"},
        {file(
             R"({"name": "B", "laps": 1, "track": {"points": [{"position": [1, 2]}, {"position": [1, 2, 3]}]}})"),
         "levels.json: levels[1].track.points[0].position: expected a Vec3 [x, y, z], found an array of 2 "
         "elements"},
        {file(
             R"({"name": "B", "laps": 1, "track": {"points": [{"position": [1, "2", 3]}, {"position": [1, 2, 3]}]}})"),
         "levels.json: levels[1].track.points[0].position[1]: expected a number, found a string"},
        {file(
             R"({"name": "B", "laps": 1, "track": {"points": [{"position": [1, 2, 3], "width": 1e39}, {"position": [1, 2, 3]}]}})"),
         "levels.json: levels[1].track.points[0].width: number 1e+39 is out of range for a float"},
        {file(R"({"name": "B", "laps": 1, "sky": [1, 1], )" + track + "}"),
         "levels.json: levels[1].sky: expected a colour [r, g, b], [r, g, b, a] or \"#RRGGBB\", found an "
         "array of 2 "
         "elements"},
        {file(R"({"name": "B", "laps": 1, "sky": "#12345G", )" + track + "}"),
         "levels.json: levels[1].sky: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"#12345G\""},
        {file(R"({"name": "B", "laps": 1, "rotation": [0, 90], )" + track + "}"),
         "levels.json: levels[1].rotation: expected Euler angles [x, y, z] in degrees, found an array of 2 "
         "elements"},
        {file(R"({"name": "B", "laps": 1, "kind": "Purple", )" + track + "}"),
         "levels.json: levels[1].kind: unknown value \"Purple\" (expected one of: Boosts, Slows)"},
        {file(R"({"name": "B", "laps": 1, "speeds": [1, 2, null], )" + track + "}"),
         "levels.json: levels[1].speeds[2]: expected a number, found null"},
        {file(R"({"name": "B", "laps": 1, "track": []})"),
         "levels.json: levels[1].track: expected an object, found an array of 0 elements"},
        {file(R"({"name": "B", "laps": 1, "track": {"points": [{"position": [0, 0, 0]}]}})"),
         "levels.json: levels[1].track.points: a track needs at least two points"},
        {file(R"({"name": "B", "laps": 1, "laps": 2, )" + track + "}"),
         "levels.json: levels[1].laps: duplicate field"},
        {file("7"), "levels.json: levels[1]: expected an object, found an integer"},
        // The first problem in reading order wins over later ones.
        {file(R"({"laps": "x", "colour": 1, )" + track + "}"),
         "levels.json: levels[1].name: missing required field"},
        {R"({"levels": {}})", "levels.json: levels: expected an array, found an object"},
        {"[1]", "levels.json: expected an object, found an array of 1 element"},
        {"{\"levels\": [\n  {\"name\": \"A\",}\n]}", "levels.json: invalid JSON at line 2, column 16: syntax "
                                                     "error while parsing object key - unexpected '}'; "
                                                     "expected string literal"},
        {"", "levels.json: invalid JSON at line 1, column 1: syntax error while parsing value - unexpected "
             "end of "
             "input; expected '[', '{', or a literal"},
    };
    for (const Case& c : cases) {
        const auto result = loadText(c.text);
        // error() needs a failed result, so a case that loads by mistake ends the test here; a
        // wrong text below only marks it as failed and lets the other cases run.
        ASSERT_FALSE(result.ok()) << c.text;
        EXPECT_EQ(result.error().text(), c.expected) << c.text;
    }
}

TEST(ContentReaderTest, ReadsFilesFromDisk) {
    test::TempFolder temp;
    temp.write("levels.json", R"({"levels": [{"name": "A", "laps": 1, "track": {"points": []}}]})");
    const auto good = loadLevels(ContentReader::openFile(temp / "levels.json"));
    ASSERT_TRUE(good.ok()) << good.error().text();
    EXPECT_EQ(good.value()[0].name, "A");

    // Opening does not throw or stop the loader: the reader carries the failure through the reads,
    // and finish() returns it instead of a complaint about missing fields.
    const auto missing = loadLevels(ContentReader::openFile(temp / "nope.json"));
    ASSERT_FALSE(missing.ok());
    // The field is empty because the failure concerns the whole file, and text() then leaves that
    // part out.
    EXPECT_EQ(missing.error(), (ContentError{(temp / "nope.json").string(), "", "cannot read the file"}));
    EXPECT_EQ(missing.error().text(), (temp / "nope.json").string() + ": cannot read the file");
}

TEST(ContentReaderTest, ElementsReadAsPlainValues) {
    const ContentReader root =
        ContentReader::fromText(R"({"rows": [[1, 2], [3, 4]], "tags": ["a", "b"]})", "rows.json");
    std::vector<Vec2> rows;
    for (const ContentReader& row : root.array("rows")) {
        // as() converts the element itself, where get() would look up a field inside it.
        rows.push_back(row.as<Vec2>());
    }
    EXPECT_EQ(rows, (std::vector<Vec2>{{1, 2}, {3, 4}}));
    EXPECT_TRUE(root.has("tags"));
    // Asking is not reading: the field still counts as unknown.
    const auto error = root.finish();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->text(), "rows.json: tags: unknown field");
}

// Ranges are inclusive and reject what lies outside them (JSON itself has no NaN or infinity); a
// list's length and an array's element count are bounded too.
TEST(ContentReaderTest, RangedReadsRejectValuesOutsideTheFieldsRange) {
    // Runs the same reads on each text and returns the error text, or an empty string when there
    // is none.
    const auto read = [](std::string_view text) -> std::string {
        const ContentReader root = ContentReader::fromText(text, "f.json");
        // No default is given, so the braces are the range and y is required.
        root.get<float>("y", {-1000.0, 1000.0});
        root.get("count", 5, {0.0, 200.0});
        // The range holds for each component, so a bad one is reported with its index, as in
        // size[1].
        root.get<Vec3>("size", Vec3::one(), {0.1, 20.0});
        // The third number limits how many elements the list may have.
        root.get("coins", std::vector<float>{}, {-100.0, 100.0, 3});
        // Makes the list optional. When it is present it must also be read, or finish() would call
        // it unknown.
        if (root.has("points")) {
            root.array("points", 2);
        }
        const auto error = root.finish();
        return error ? error->text() : "";
    };
    struct Case {
        std::string text;
        std::string expected; // empty: reads cleanly
    };
    // The first case sits on the limits: y at -1000, count at 200, size touching 0.1 and 20, three
    // coins and two points. The value 2147483647 still fits an int, so it is the field's range
    // that refuses it.
    const Case cases[] = {
        {R"({"y": -1000, "count": 200, "size": [0.1, 20, 1], "coins": [-100, 100, 0], "points": [{}, {}]})",
         ""},
        {R"({"y": 1e30})", "f.json: y: 1e+30 is outside [-1000, 1000]"},
        {R"({"y": -1000000000})", "f.json: y: -1000000000 is outside [-1000, 1000]"},
        {R"({"y": 0, "count": 2147483647})", "f.json: count: 2147483647 is outside [0, 200]"},
        {R"({"y": 0, "count": -1})", "f.json: count: -1 is outside [0, 200]"},
        {R"({"y": 0, "size": [1, 0, 1]})", "f.json: size[1]: 0 is outside [0.1, 20]"},
        {R"({"y": 0, "coins": [1, 2, 3, 4]})", "f.json: coins: has 4 elements, more than 3"},
        {R"({"y": 0, "coins": [1, 100.5]})", "f.json: coins[1]: 100.5 is outside [-100, 100]"},
        {R"({"y": 0, "points": [{}, {}, {}]})", "f.json: points: has 3 elements, more than 2"},
        {R"({"count": 3})", "f.json: y: missing required field"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.text), c.expected) << c.text;
    }
}

// A document nested thousands deep is refused while it is parsed, never built: building it copied a
// deep member whenever a later one made its object grow, and the copy recursed until the stack ran out.
TEST(ContentReaderTest, DeepNestingIsRefusedWithoutCrashing) {
    // Wraps inner in depth brackets. Objects need a key at each level: depth 2 with braces around
    // 1 gives {"a": {"a": 1}}.
    const auto nested = [](size_t depth, char open, char close, std::string_view inner) {
        std::string text;
        for (size_t i = 0; i < depth; ++i) {
            text += open;
            if (open == '{') {
                text += "\"a\": ";
            }
        }
        text += inner;
        return text + std::string(depth, close);
    };
    // The third text puts the deep value in front of a second member, which is the order in which
    // the enclosing object grows after the deep member exists.
    for (const std::string& text : {nested(5000, '[', ']', "1"), nested(5000, '{', '}', "1"),
                                    "{\"a\": " + nested(1'000'000, '[', ']', "{}") + ", \"b\": 1}"}) {
        const ContentReader root = ContentReader::fromText(text, "deep.json");
        // No field is read first; the parse error is already held by the reader.
        const auto error = root.finish();
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->text(), "deep.json: invalid JSON: nested deeper than 64 levels");
    }
    // Exactly kMaxDepth arrays are still accepted, and the number inside them does not count as a
    // level.
    EXPECT_TRUE(ContentReader::fromText(nested(ContentReader::kMaxDepth, '[', ']', "1"), "deep.json").ok());
}

} // namespace
} // namespace kr
