#include "Vectors.h"

#include "progression/BinaryPrefsCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace kr {
namespace {

using Pool = SerializableMissionPool;
using Levels = SerializableMissionsLevel;

BinaryPrefsObject pool(std::vector<SerializableMission> missions) {
    return std::make_shared<Pool>(Pool{std::move(missions)});
}
BinaryPrefsObject levels(std::map<int, int> map) {
    return std::make_shared<Levels>(Levels{std::move(map)});
}
BinaryPrefsObject mission(int id, int level, float amount) {
    return std::make_shared<SerializableMission>(SerializableMission{id, level, amount});
}

// Compares what the objects hold (records by value, floats bit for bit).
bool same(const BinaryPrefsObject& a, const BinaryPrefsObject& b) {
    if (a.index() != b.index()) {
        return false;
    }
    return std::visit(
        [&](const auto& left) {
            using T = std::decay_t<decltype(left)>;
            const T& right = std::get<T>(b);
            if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                return std::memcmp(&left, &right, sizeof(T)) == 0;
            } else if constexpr (std::is_same_v<T, std::shared_ptr<SerializableMission>> ||
                                 std::is_same_v<T, std::shared_ptr<Pool>> ||
                                 std::is_same_v<T, std::shared_ptr<Levels>>) {
                return *left == *right;
            } else {
                return left == right;
            }
        },
        a);
}

std::string describe(const std::variant<BinaryPrefsObject, std::string>& result) {
    return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "a value";
}

struct VectorCase {
    const char* file;
    BinaryPrefsObject expected;
};

// The names say what a BinaryFormatter (or a hand build it accepted) was given.
TEST(BinaryPrefsCodec, VectorsDecodeToTheValuesTheirNamesSay) {
    const VectorCase cases[] = {
        {"mono/record.bin", mission(7, 2, 0.5f)},
        {"mono/missions.bin", pool({{1, 0, 10.0f}, {2, 3, 2.25f}})},
        {"mono/missions_empty.bin", pool({})},
        {"mono/levels.bin", levels({{1, 5}, {4, 2}})},
        {"mono/levels_empty.bin", levels({})},
        {"mono/int42.bin", 42},
        {"mono/bool_true.bin", true},
        {"mono/float_1p5.bin", 1.5f},
        {"mono/double_2p5.bin", 2.5},
        {"mono/string_hello.bin", std::string("hello")},
        {"hand/rec_custom_lib.bin", mission(11, 4, 0.75f)},
        {"hand/box_int.bin", -5},
        {"hand/box_float.bin", 3.25f},
        {"hand/str_long.bin",
         [] {
             std::string text;
             for (int i = 0; i < 100; ++i) {
                 text += "\xc3\xa9";
             }
             return BinaryPrefsObject(text);
         }()},
        // Other shapes of the same records: classes inline instead of referenced, a bare array,
        // two int arrays for the map, a dictionary whose pairs .NET ignores for want of buckets.
        {"hand/inline_elements.bin", pool({{1, 0, 10.0f}, {2, 3, 2.25f}})},
        {"hand/inline_list.bin", pool({{1, 0, 10.0f}, {2, 3, 2.25f}})},
        {"hand/inline_array.bin", pool({{1, 0, 10.0f}, {2, 3, 2.25f}})},
        {"hand/missions_all_inline.bin", pool({{1, 0, 10.0f}, {2, 3, 2.25f}})},
        {"hand/missions_custom_lib.bin", pool({{1, 0, 10.0f}, {2, 3, 2.25f}})},
        {"hand/own_missions.bin", pool({{8, 1, 99.5f}})},
        {"hand/own_levels.bin", levels({{1, 5}, {4, 2}})},
        {"hand/levels_hashsize0.bin", levels({})},
    };
    for (const VectorCase& c : cases) {
        const auto result = BinaryPrefsCodec::decode(test::vector(c.file));
        ASSERT_TRUE(std::holds_alternative<BinaryPrefsObject>(result)) << c.file << ": " << describe(result);
        EXPECT_TRUE(same(std::get<BinaryPrefsObject>(result), c.expected)) << c.file;
    }
}

TEST(BinaryPrefsCodec, RefusesTheBadVectorsAndStreamsThatAreNotOurRecords) {
    for (const char* file : {"hand/bad_truncated.bin", "hand/bad_dangling_ref.bin", "mono/misc.bin",
                             "mono/strholder.bin", "mono/list_int.bin"}) {
        EXPECT_TRUE(std::holds_alternative<std::string>(BinaryPrefsCodec::decode(test::vector(file))))
            << file;
    }
}

// Where the layout is fixed (the boxed primitives, a string, and the List and Dictionary shapes with
// the vector's own class and library names), our bytes are a BinaryFormatter's bytes.
TEST(BinaryPrefsCodec, WritesWhatABinaryFormatterWrites) {
    BinaryPrefsCodec::Names probe;
    probe.library = "SaveProbe, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    probe.mission = "MissionRecord";
    probe.pool = "MissionsSave";
    probe.levels = "LevelsSave";
    const VectorCase cases[] = {
        {"mono/record.bin", mission(7, 2, 0.5f)},
        {"mono/missions.bin", pool({{1, 0, 10.0f}, {2, 3, 2.25f}})},
        {"mono/missions_empty.bin", pool({})},
        {"mono/levels.bin", levels({{1, 5}, {4, 2}})},
        {"mono/levels_empty.bin", levels({})},
        {"mono/int42.bin", 42},
        {"mono/bool_true.bin", true},
        {"mono/float_1p5.bin", 1.5f},
        {"mono/double_2p5.bin", 2.5},
        {"mono/string_hello.bin", std::string("hello")},
    };
    for (const VectorCase& c : cases) {
        EXPECT_EQ(BinaryPrefsCodec::encode(c.expected, probe), test::vector(c.file)) << c.file;
    }
}

// Our own files, with the values that stretch the layout: negative and extreme numbers, NaN and
// -0, a list past its first capacity, a map big enough to grow its buckets, a null run over 255,
// multi-byte string lengths.
TEST(BinaryPrefsCodec, OurFilesDecodeToTheSameValues) {
    std::vector<SerializableMission> many;
    for (int i = 0; i < 300; ++i) {
        many.push_back({i, i % 7, static_cast<float>(i) * 0.25f});
    }
    std::map<int, int> bigMap;
    for (int i = -20; i < 40; ++i) {
        bigMap[i * 3] = i;
    }
    const BinaryPrefsObject cases[] = {
        0,
        -2147483647 - 1,
        2147483647,
        false,
        true,
        -0.0f,
        std::nanf(""),
        3.4e38f,
        -1e-300,
        std::string(),
        std::string(200, 'k') + "\xf0\x9f\x8f\x81",
        mission(-3, 2147483647, -1.5f),
        pool({}),
        pool({{4, 1, 2.5f}}),
        pool({{1, 0, 1.0f}, {2, 0, 2.0f}, {3, 0, 3.0f}, {4, 0, 4.0f}, {5, 0, 5.0f}}),
        pool(many),
        levels({}),
        levels({{0, 0}}),
        levels(bigMap),
    };
    for (const BinaryPrefsObject& value : cases) {
        const std::string bytes = BinaryPrefsCodec::encode(value);
        const auto result = BinaryPrefsCodec::decode(bytes);
        ASSERT_TRUE(std::holds_alternative<BinaryPrefsObject>(result)) << describe(result);
        EXPECT_TRUE(same(std::get<BinaryPrefsObject>(result), value)) << "value of kind " << value.index();
    }
}

TEST(BinaryPrefsCodec, ANullRecordHasNothingToWrite) {
    EXPECT_EQ(BinaryPrefsCodec::encode(std::shared_ptr<Pool>()), "");
}

} // namespace
} // namespace kr
