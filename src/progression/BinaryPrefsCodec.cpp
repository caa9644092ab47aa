/*
 * Turns one stored object into a complete MS-NRBF stream. encode picks a writer by the type the
 * object holds; the writer emits the header with the root's id, the library record if it uses the
 * store's own classes, the root, the objects the root refers to, and the end record. Values carry
 * no names, so they must follow in exactly the order of the member list declared before them. The
 * size helpers work out the capacities a .NET collection would have, since those numbers are part
 * of the stream.
 */
#include "progression/BinaryPrefsCodec.h"

#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

#include <array>
#include <limits>

namespace kr {
namespace {

// The system library's strong name, as .NET spells it inside generic type names.
constexpr std::string_view kInt32 =
    "[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]";

// The argument list has its own brackets around those already in kInt32, so the name reads
// Dictionary`2[[...],[...]].
std::string dictionaryName() {
    return "System.Collections.Generic.Dictionary`2[" + std::string(kInt32) + "," + std::string(kInt32) + "]";
}
std::string comparerName() {
    return "System.Collections.Generic.GenericEqualityComparer`1[" + std::string(kInt32) + "]";
}
std::string pairName() {
    return "System.Collections.Generic.KeyValuePair`2[" + std::string(kInt32) + "," + std::string(kInt32) +
           "]";
}

// The bucket count a Dictionary grown one Add at a time ends with: 3, then the first "hash prime" at
// least twice the old size each time it fills up. Readers accept any positive count; .NET's own
// choice keeps our files byte for byte what it would write.
int32_t hashSize(size_t count) {
    // Doubling from 3 through this table gives 3, 7, 17, 37, 89, 197, 431 and 919; larger sizes
    // are searched for below.
    constexpr std::array<int32_t, 24> kPrimes{3,   7,   11,  17,  23,  29,  37,  47,  59,  71,  89,  107,
                                              131, 163, 197, 239, 293, 353, 431, 521, 631, 761, 919, 1103};
    const auto prime = [&](int64_t atLeast) -> int64_t {
        for (const int32_t p : kPrimes) {
            if (p >= atLeast) {
                return p;
            }
        }
        // Setting the lowest bit starts the search at an odd number, so even divisors need no test
        // and steps of 2 miss no prime.
        for (int64_t candidate = atLeast | 1;; candidate += 2) {
            bool isPrime = true;
            for (int64_t d = 3; d * d <= candidate && isPrime; d += 2) {
                isPrime = candidate % d != 0;
            }
            // A prime that is one more than a multiple of 101 is passed over, as .NET does: 1213
            // would be, because 1212 is 12 times 101.
            if (isPrime && (candidate - 1) % 101 != 0) {
                return candidate;
            }
        }
    };
    int64_t size = 3;
    // For 3 entries the size stays 3; for 4 it becomes 7, the first prime from 6 up; for 8 it goes
    // on to 17, the first from 14 up.
    while (static_cast<size_t>(size) < count) {
        size = prime(2 * size);
    }
    return static_cast<int32_t>(size);
}

// A List`1 grown one Add at a time: capacity 4, then doubled.
int32_t listCapacity(size_t count) {
    if (count == 0) {
        return 0;
    }
    // 1 to 4 missions give 4, 5 give 8 and 9 give 16.
    size_t capacity = 4;
    while (capacity < count) {
        capacity *= 2;
    }
    return static_cast<int32_t>(capacity);
}

// The order here is the order in which writeMissionValues writes, and the names are the ones
// Mapper::mission looks up when reading. Change all three together.
std::vector<NrbfWriter::Member> missionMembers() {
    return {{"id", NrbfMemberType::of(NrbfPrimitiveType::Int32)},
            {"level", NrbfMemberType::of(NrbfPrimitiveType::Int32)},
            {"currentAmount", NrbfMemberType::of(NrbfPrimitiveType::Single)}};
}

void writeMissionValues(NrbfWriter& out, const SerializableMission& mission) {
    out.raw(NrbfPrimitive::int32(mission.id));
    out.raw(NrbfPrimitive::int32(mission.level));
    out.raw(NrbfPrimitive::single(mission.currentAmount));
}

// Object ids must be unique within a stream. Each writer uses 1 for its root, and those that need
// a library use 2 for it, so further objects start at 3.
constexpr int32_t kRoot = 1;
constexpr int32_t kLibrary = 2;

// The member's declared type is taken from the value itself, so the two cannot disagree. The 0 at
// the end stands for no library, as for the other system classes here.
void writeBoxed(NrbfWriter& out, const char* systemName, const NrbfPrimitive& value) {
    out.header(kRoot);
    out.classWithMembersAndTypes(kRoot, systemName, {{"m_value", NrbfMemberType::of(value.type)}}, 0);
    out.raw(value);
    out.end();
}

void writeMission(NrbfWriter& out, const SerializableMission& mission, const BinaryPrefsCodec::Names& names) {
    out.header(kRoot);
    out.library(kLibrary, names.library);
    out.classWithMembersAndTypes(kRoot, names.mission, missionMembers(), kLibrary);
    writeMissionValues(out, mission);
    out.end();
}

// The root refers to the list (3), the list to its array (4), and the array to the missions (5 and
// up). Each reference is written before its target, and the targets then follow in that order.
void writePool(NrbfWriter& out, const SerializableMissionPool& pool, const BinaryPrefsCodec::Names& names) {
    const std::string listName =
        "System.Collections.Generic.List`1[[" + names.mission + ", " + names.library + "]]";
    const auto& missions = pool.serializableMissions;
    constexpr int32_t kList = 3;
    constexpr int32_t kItems = 4;
    constexpr int32_t kFirstMission = 5;
    out.header(kRoot);
    out.library(kLibrary, names.library);
    out.classWithMembersAndTypes(kRoot, names.pool,
                                 {{"serializableMissions", {NrbfBinaryType::SystemClass, {}, listName, 0}}},
                                 kLibrary);
    out.reference(kList);
    out.classWithMembersAndTypes(kList, listName,
                                 {{"_items", {NrbfBinaryType::Class, {}, names.mission + "[]", kLibrary}},
                                  {"_size", NrbfMemberType::of(NrbfPrimitiveType::Int32)},
                                  {"_version", NrbfMemberType::of(NrbfPrimitiveType::Int32)}},
                                 0);
    out.reference(kItems);
    const auto size = static_cast<int32_t>(missions.size());
    out.raw(NrbfPrimitive::int32(size));
    out.raw(NrbfPrimitive::int32(size)); // one modification per Add
    const int32_t capacity = listCapacity(missions.size());
    // The array is declared with the capacity, not the count, so exactly that many elements must
    // follow. Five missions give a capacity of 8: references to ids 5 to 9, then three nulls.
    out.binaryArray(kItems, capacity, {NrbfBinaryType::Class, {}, names.mission, kLibrary});
    for (int32_t i = 0; i < size; ++i) {
        out.reference(kFirstMission + i);
    }
    out.nulls(capacity - size);
    for (int32_t i = 0; i < size; ++i) {
        // Only the first mission spells out the class name and members; the later ones name its id
        // and reuse that description. An empty pool writes neither.
        if (i == 0) {
            out.classWithMembersAndTypes(kFirstMission, names.mission, missionMembers(), kLibrary);
        } else {
            out.classWithId(kFirstMission + i, kFirstMission);
        }
        writeMissionValues(out, missions[static_cast<size_t>(i)]);
    }
    out.end();
}

// Has the shape of writePool, with a dictionary (3), its comparer (4) and an array of pairs (5).
// The pairs stand inside the array itself instead of being referred to.
void writeLevels(NrbfWriter& out, const SerializableMissionsLevel& levels,
                 const BinaryPrefsCodec::Names& names) {
    const std::string dictionary = dictionaryName();
    const auto& map = levels.missionsLevel;
    constexpr int32_t kDictionary = 3;
    constexpr int32_t kComparer = 4;
    constexpr int32_t kPairs = 5;
    constexpr int32_t kFirstPair = -6; // structs written inline take negative ids
    out.header(kRoot);
    out.library(kLibrary, names.library);
    out.classWithMembersAndTypes(
        kRoot, names.levels, {{"missionsLevel", {NrbfBinaryType::SystemClass, {}, dictionary, 0}}}, kLibrary);
    out.reference(kDictionary);
    // The values below follow this order: version, comparer reference, hash size, pairs reference.
    // The pairs member and its reference hang on the same test for an empty map; if only one were
    // written, a reader would take the following records for the wrong thing.
    std::vector<NrbfWriter::Member> members{
        {"Version", NrbfMemberType::of(NrbfPrimitiveType::Int32)},
        {"Comparer", {NrbfBinaryType::SystemClass, {}, comparerName(), 0}},
        {"HashSize", NrbfMemberType::of(NrbfPrimitiveType::Int32)}};
    // A dictionary that was never filled has no buckets, and .NET then leaves the pairs out.
    if (!map.empty()) {
        members.push_back({"KeyValuePairs", {NrbfBinaryType::SystemClass, {}, pairName() + "[]", 0}});
    }
    out.classWithMembersAndTypes(kDictionary, dictionary, members, 0);
    // One modification per Add, as for the list, so four entries give version 4 and hash size 7.
    out.raw(NrbfPrimitive::int32(static_cast<int32_t>(map.size())));
    out.reference(kComparer);
    out.raw(NrbfPrimitive::int32(map.empty() ? 0 : hashSize(map.size())));
    if (!map.empty()) {
        out.reference(kPairs);
    }
    // The comparer has no members, so no values follow its record.
    out.classWithMembersAndTypes(kComparer, comparerName(), {}, 0);
    if (!map.empty()) {
        out.binaryArray(kPairs, static_cast<int32_t>(map.size()),
                        {NrbfBinaryType::SystemClass, {}, pairName(), 0});
        // Counts down, so that three pairs get -6, -7 and -8 and stay clear of the positive ids
        // above. The first one describes the class for the rest.
        int32_t id = kFirstPair;
        for (const auto& [key, value] : map) {
            if (id == kFirstPair) {
                out.classWithMembersAndTypes(id, pairName(),
                                             {{"key", NrbfMemberType::of(NrbfPrimitiveType::Int32)},
                                              {"value", NrbfMemberType::of(NrbfPrimitiveType::Int32)}},
                                             0);
            } else {
                out.classWithId(id, kFirstPair);
            }
            out.raw(NrbfPrimitive::int32(key));
            out.raw(NrbfPrimitive::int32(value));
            --id;
        }
    }
    out.end();
}

} // namespace

std::string BinaryPrefsCodec::encode(const BinaryPrefsObject& object, const Names& names) {
    NrbfWriter out;
    bool written = true;
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            // The compile-time tests come first so that the comparison with nullptr further down
            // is compiled for the record pointers only.
            if constexpr (std::is_same_v<T, int>) {
                writeBoxed(out, "System.Int32", NrbfPrimitive::int32(value));
            } else if constexpr (std::is_same_v<T, bool>) {
                writeBoxed(out, "System.Boolean", NrbfPrimitive::boolean(value));
            } else if constexpr (std::is_same_v<T, float>) {
                writeBoxed(out, "System.Single", NrbfPrimitive::single(value));
            } else if constexpr (std::is_same_v<T, double>) {
                writeBoxed(out, "System.Double", NrbfPrimitive::float64(value));
            } else if constexpr (std::is_same_v<T, std::string>) {
                out.header(kRoot);
                out.string(kRoot, value);
                out.end();
            } else if (value == nullptr) {
                // Reached before any of the writers that dereference the pointer; nothing has been
                // put in the stream at this point.
                written = false;
            } else if constexpr (std::is_same_v<T, std::shared_ptr<SerializableMission>>) {
                writeMission(out, *value, names);
            } else if constexpr (std::is_same_v<T, std::shared_ptr<SerializableMissionPool>>) {
                writePool(out, *value, names);
            } else {
                writeLevels(out, *value, names);
            }
        },
        object);
    return written ? out.bytes() : std::string();
}

} // namespace kr
