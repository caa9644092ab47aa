/*
 * Checks that the reader turns recorded streams into the right values and answers broken ones with
 * an error text. A decode gives either a document or a string: tests of good streams go through a
 * helper that reports the string as a failure, while tests of bad streams call the reader directly
 * and look for a part of the message. Values inside a document may be references, which have to be
 * resolved against that same document. The broken streams come from the writer, which puts out
 * records as told even when together they break the format.
 */
#include "Vectors.h"

#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

// An error is recorded as a failure that doesn't stop the test, because gtest's ASSERT macros
// can't be used in a function that returns a value. The caller then goes on with an empty
// document.
NrbfDocument decoded(const std::string& bytes) {
    auto result = NrbfReader::decode(bytes);
    if (const auto* error = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << *error;
        return {};
    }
    return std::get<NrbfDocument>(std::move(result));
}

// Follows a reference if the value is one. The result is a reference and not a copy, so the
// document has to outlive it; a value that isn't a string makes std::get throw, which fails the
// test.
const std::string& text(const NrbfDocument& doc, const NrbfValue& value) {
    return std::get<NrbfString>(*doc.resolve(value)).value;
}

// Every general value form a BinaryFormatter writes: an inline string and a second reference to the
// same string, a null, a boxed int in an object field, an object[] with a boxed float, a string and a
// null run, a string[], a double and a bool.
TEST(NrbfReader, ReadsEveryValueFormOfAMonoStream) {
    const NrbfDocument doc = decoded(test::vector("mono/misc.bin"));
    const auto& misc = std::get<NrbfClass>(doc.root());
    EXPECT_EQ(misc.shape->name, "Misc");
    EXPECT_EQ(text(doc, *misc.member("a")), "dup");
    // Equal ids show that both members point at one string object, not at two strings with the
    // same text.
    EXPECT_EQ(std::get<NrbfRef>(*misc.member("b")).id, std::get<NrbfRef>(*misc.member("a")).id);
    EXPECT_TRUE(std::holds_alternative<NrbfNull>(*misc.member("c")));
    const auto& boxed = std::get<NrbfPrimitive>(*misc.member("boxed"));
    // The number is held as an int64_t even for an Int32, so only the type tag tells its width.
    EXPECT_EQ(boxed.type, NrbfPrimitiveType::Int32);
    EXPECT_EQ(std::get<int64_t>(boxed.value), 5);

    const auto& objs = std::get<NrbfArray>(*doc.resolve(*misc.member("objs")));
    ASSERT_EQ(objs.items.size(), 5u);
    EXPECT_EQ(std::get<float>(std::get<NrbfPrimitive>(objs.items[0]).value), 1.5f);
    EXPECT_EQ(text(doc, objs.items[1]), "x");
    // The run of nulls is spread out to one item per null, so indexes match those of the original
    // array.
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_TRUE(std::holds_alternative<NrbfNull>(objs.items[i])) << i;
    }
    const auto& strs = std::get<NrbfArray>(*doc.resolve(*misc.member("strs")));
    ASSERT_EQ(strs.items.size(), 2u);
    EXPECT_EQ(text(doc, strs.items[0]), "p");
    EXPECT_EQ(text(doc, strs.items[1]), "q");
    EXPECT_EQ(std::get<double>(std::get<NrbfPrimitive>(*misc.member("d")).value), 1.0);
    EXPECT_TRUE(std::get<bool>(std::get<NrbfPrimitive>(*misc.member("flag")).value));
}

TEST(NrbfReader, ReadsAListOfIntsAndAStringMember) {
    const NrbfDocument list = decoded(test::vector("mono/list_int.bin"));
    const auto& root = std::get<NrbfClass>(list.root());
    const auto& items = std::get<NrbfArray>(*list.resolve(*root.member("_items")));
    ASSERT_EQ(items.items.size(), 4u); // capacity, not size
    // Only the first _size items belong to the list; the fourth is spare capacity, so the loop
    // leaves it out.
    EXPECT_EQ(std::get<int64_t>(std::get<NrbfPrimitive>(*root.member("_size")).value), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::get<int64_t>(std::get<NrbfPrimitive>(items.items[static_cast<size_t>(i)]).value),
                  i + 1);
    }

    const NrbfDocument holder = decoded(test::vector("mono/strholder.bin"));
    const auto& strHolder = std::get<NrbfClass>(holder.root());
    EXPECT_EQ(text(holder, *strHolder.member("name")), "kart");
    EXPECT_EQ(std::get<int64_t>(std::get<NrbfPrimitive>(*strHolder.member("count")).value), 3);
}

// Hand-made streams that break one rule each: the reader names the fault instead of guessing.
TEST(NrbfReader, RefusesStreamsThatBreakTheFormat) {
    // The header names object 1 as the root. No end record is added here: a body that needs one
    // writes it itself.
    const auto stream = [](auto&& body) {
        NrbfWriter out;
        out.header(1);
        body(out);
        return out.bytes();
    };
    // The smallest complete object: the record declares one Int32 member, so its value has to
    // follow at once, or the reader would take the next record's bytes for it.
    const auto intClass = [](NrbfWriter& out, int32_t id) {
        out.classWithMembersAndTypes(id, "System.Int32",
                                     {{"m_value", NrbfMemberType::of(NrbfPrimitiveType::Int32)}}, 0);
        out.raw(NrbfPrimitive::int32(1));
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    std::string badVersion = stream([&](NrbfWriter& out) {
        intClass(out, 1);
        out.end();
    });
    // Byte 9 is the low byte of the major version, after one byte of record type and two four-byte
    // ids.
    badVersion[9] = 2;
    std::string hugeString = stream([](NrbfWriter& out) { out.string(1, "abc"); });
    // Offset 22 is the string's length: 17 bytes of header, one of record type and four of object
    // id. The single byte 3 becomes a five-byte length, seven bits per byte, that reads as
    // 0x7fffffff, with only three characters behind it.
    hugeString.replace(22, 1, "\xff\xff\xff\xff\x07");
    const Case cases[] = {
        {"bad version", badVersion, "version 2.0"},
        {"trailing bytes", stream([&](NrbfWriter& out) {
                               intClass(out, 1);
                               out.end();
                           }) + "x",
         "after the end"},
        {"duplicate id", stream([&](NrbfWriter& out) {
             intClass(out, 1);
             intClass(out, 1);
             out.end();
         }),
         "defined twice"},
        {"dangling reference", stream([&](NrbfWriter& out) {
             out.classWithMembersAndTypes(1, "Holder", {{"o", {NrbfBinaryType::Object, {}, {}, 0}}}, 0);
             out.reference(9);
             out.end();
         }),
         "which no record defines"},
        {"root names nothing", stream([&](NrbfWriter& out) {
             // The only object has id 2, while the header promises a root with id 1.
             out.string(2, "x");
             out.end();
         }),
         "root id"},
        {"unknown library", stream([&](NrbfWriter& out) {
             out.classWithMembersAndTypes(1, "C", {}, 7);
             out.end();
         }),
         "library id 7"},
        {"class id reused before its shape", stream([&](NrbfWriter& out) {
             // This record borrows the member layout of object 5, which has to come earlier in the
             // stream.
             out.classWithId(1, 5);
             out.end();
         }),
         "not an earlier class record"},
        {"huge string length", hugeString, "ends early"},
        {"huge array",
         stream([&](NrbfWriter& out) { out.arraySinglePrimitive(1, 0x7fffffff, NrbfPrimitiveType::Int32); }),
         "more than the stream holds"},
        {"null run past the array", stream([&](NrbfWriter& out) {
             out.binaryArray(1, 2, {NrbfBinaryType::Object, {}, {}, 0});
             out.nulls(3);
             out.end();
         }),
         "does not fit"},
        {"members without types", stream([](NrbfWriter& out) {
             // A lone byte 3 where a record should start is the record type for a class whose
             // members come without types.
             out.raw(NrbfPrimitive{NrbfPrimitiveType::Byte, uint64_t{3}});
         }),
         "not allowed here"},
    };
    for (const Case& c : cases) {
        const auto result = NrbfReader::decode(c.bytes);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.name;
        // The message is checked as well as the refusal, so a stream turned down for some other
        // reason doesn't pass.
        EXPECT_NE(std::get<std::string>(result).find(c.expected), std::string::npos)
            << c.name << ": " << std::get<std::string>(result);
    }
}

// Null runs are the one way a few bytes stand for many items; they may not make a small file huge.
TEST(NrbfReader, NullRunsCannotBlowUpASmallFile) {
    NrbfWriter out;
    out.header(1);
    out.arraySinglePrimitive(2, 0, NrbfPrimitiveType::Int32);
    // The array's length and the null run are equal, so the run fits exactly and the "does not
    // fit" rule can't catch it; a separate limit on null items has to.
    out.binaryArray(1, 0x7fffffff, {NrbfBinaryType::Object, {}, {}, 0});
    out.nulls(0x7fffffff);
    out.end();
    const auto result = NrbfReader::decode(out.bytes());
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_NE(std::get<std::string>(result).find("more null items"), std::string::npos);
}

} // namespace
} // namespace kr
