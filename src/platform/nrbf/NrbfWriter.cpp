/*
 * Appends records to bytes_ one call at a time, in the layout that NrbfReader decodes. The caller
 * supplies the order: header first, a library before the classes that use it, each class or array
 * record followed by its values, and end last. The methods do not track ids, open members or
 * remaining items, so a wrong sequence goes unnoticed until the stream is read.
 */
#include "platform/nrbf/NrbfWriter.h"

#include "platform/core/Assert.h"
#include "platform/nrbf/NrbfRecordType.h"

#include <bit>

namespace kr {
namespace {

void put(std::string& bytes, NrbfRecordType type) {
    bytes.push_back(static_cast<char>(type));
}

// Splits the code point into six-bit groups behind a lead byte that tells the length. 0x20AC
// becomes E2 82 AC, which utf8Char in the reader joins again.
void appendUtf8(std::string& bytes, uint32_t point) {
    if (point < 0x80) {
        bytes.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        bytes.push_back(static_cast<char>(0xc0 | (point >> 6)));
        bytes.push_back(static_cast<char>(0x80 | (point & 0x3f)));
    } else if (point < 0x10000) {
        bytes.push_back(static_cast<char>(0xe0 | (point >> 12)));
        bytes.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3f)));
        bytes.push_back(static_cast<char>(0x80 | (point & 0x3f)));
    } else {
        bytes.push_back(static_cast<char>(0xf0 | (point >> 18)));
        bytes.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3f)));
        bytes.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3f)));
        bytes.push_back(static_cast<char>(0x80 | (point & 0x3f)));
    }
}

} // namespace

void NrbfWriter::i32(int32_t value) {
    le(static_cast<uint32_t>(value), 4);
}

// Writes the low byte first whatever the machine's byte order, and drops everything above size
// bytes. 300 with size 4 gives 2C 01 00 00. size must not exceed 8, the width of value.
void NrbfWriter::le(uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        u8(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void NrbfWriter::lengthPrefixed(std::string_view text) {
    // With this limit the length takes at most five bytes and the fifth stays within the three
    // bits that the reader accepts.
    KR_ASSERT(text.size() <= 0x7fffffffu, "NRBF strings are at most 2^31 - 1 bytes");
    uint32_t length = static_cast<uint32_t>(text.size());
    // Runs at least once, so an empty text still gets its zero length byte. For 300 it writes AC,
    // the low seven bits with the continuation flag, and then 02.
    do {
        const uint8_t low = length & 0x7f;
        length >>= 7;
        u8(length != 0 ? (low | 0x80) : low);
    } while (length != 0);
    bytes_.append(text);
}

void NrbfWriter::header(int32_t rootId) {
    put(bytes_, NrbfRecordType::SerializedStreamHeader);
    i32(rootId);
    i32(-1); // no headers
    // Major version 1 and minor version 0, the only pair the reader accepts.
    i32(1);
    i32(0);
}

void NrbfWriter::library(int32_t id, std::string_view name) {
    put(bytes_, NrbfRecordType::BinaryLibrary);
    i32(id);
    lengthPrefixed(name);
}

// Must write the same fields per type as the reader's memberTypeInfo consumes; types in the
// default branch have no extra information.
void NrbfWriter::typeInfo(const NrbfMemberType& type) {
    switch (type.type) {
    case NrbfBinaryType::Primitive:
    case NrbfBinaryType::PrimitiveArray:
        u8(static_cast<uint8_t>(type.primitive));
        break;
    case NrbfBinaryType::SystemClass:
        lengthPrefixed(type.className);
        break;
    case NrbfBinaryType::Class:
        lengthPrefixed(type.className);
        i32(type.libraryId);
        break;
    default:
        break;
    }
}

// Writes the description of the class but no values. The caller must follow it with one value per
// member, in the order of members. A libraryId of 0 selects the system class record, which has no
// library field; any other id must already have been written with library.
void NrbfWriter::classWithMembersAndTypes(int32_t id, std::string_view name,
                                          const std::vector<Member>& members, int32_t libraryId) {
    put(bytes_, libraryId != 0 ? NrbfRecordType::ClassWithMembersAndTypes
                               : NrbfRecordType::SystemClassWithMembersAndTypes);
    i32(id);
    lengthPrefixed(name);
    i32(static_cast<int32_t>(members.size()));
    for (const Member& member : members) {
        lengthPrefixed(member.name);
    }
    // All the type bytes first, then all the additional infos.
    for (const Member& member : members) {
        u8(static_cast<uint8_t>(member.type.type));
    }
    for (const Member& member : members) {
        typeInfo(member.type);
    }
    if (libraryId != 0) {
        i32(libraryId);
    }
}

// Reuses the names and types of an earlier classWithMembersAndTypes record whose id is metadataId.
// The member values follow in that record's order.
void NrbfWriter::classWithId(int32_t id, int32_t metadataId) {
    put(bytes_, NrbfRecordType::ClassWithId);
    i32(id);
    i32(metadataId);
}

// Writes just the bytes of the value, as primitive members and primitive array items need them.
// The alternative held must fit value.type, otherwise std::get throws. Signed values are widened
// to 64 bits and cut again by le, so an Int16 of -2 comes out as FE FF.
void NrbfWriter::raw(const NrbfPrimitive& value) {
    const auto asSigned = [&] { return static_cast<uint64_t>(std::get<int64_t>(value.value)); };
    const auto asUnsigned = [&] { return std::get<uint64_t>(value.value); };
    switch (value.type) {
    case NrbfPrimitiveType::Boolean:
        u8(std::get<bool>(value.value) ? 1 : 0);
        break;
    case NrbfPrimitiveType::Byte:
        le(asUnsigned(), 1);
        break;
    case NrbfPrimitiveType::SByte:
        le(asSigned(), 1);
        break;
    case NrbfPrimitiveType::Char:
        appendUtf8(bytes_, static_cast<uint32_t>(std::get<int64_t>(value.value)));
        break;
    case NrbfPrimitiveType::Decimal:
        lengthPrefixed(std::get<std::string>(value.value));
        break;
    case NrbfPrimitiveType::Double:
        le(std::bit_cast<uint64_t>(std::get<double>(value.value)), 8);
        break;
    case NrbfPrimitiveType::Single:
        le(std::bit_cast<uint32_t>(std::get<float>(value.value)), 4);
        break;
    case NrbfPrimitiveType::Int16:
        le(asSigned(), 2);
        break;
    case NrbfPrimitiveType::Int32:
        le(asSigned(), 4);
        break;
    case NrbfPrimitiveType::Int64:
    case NrbfPrimitiveType::TimeSpan:
        le(asSigned(), 8);
        break;
    case NrbfPrimitiveType::UInt16:
        le(asUnsigned(), 2);
        break;
    case NrbfPrimitiveType::UInt32:
        le(asUnsigned(), 4);
        break;
    case NrbfPrimitiveType::UInt64:
    case NrbfPrimitiveType::DateTime:
        le(asUnsigned(), 8);
        break;
    }
}

// For slots declared as Object, where the reader cannot know the primitive type beforehand and
// needs it in front of the value.
void NrbfWriter::boxed(const NrbfPrimitive& value) {
    put(bytes_, NrbfRecordType::MemberPrimitiveTyped);
    u8(static_cast<uint8_t>(value.type));
    raw(value);
}

void NrbfWriter::string(int32_t id, std::string_view text) {
    put(bytes_, NrbfRecordType::BinaryObjectString);
    i32(id);
    lengthPrefixed(text);
}

// The object may be written before or after this; the reader only asks that it exists by the end
// of the stream.
void NrbfWriter::reference(int32_t id) {
    put(bytes_, NrbfRecordType::MemberReference);
    i32(id);
}

void NrbfWriter::null() {
    put(bytes_, NrbfRecordType::ObjectNull);
}

// Picks the shortest record: one byte for a single null, two for up to 255, five from 256 on,
// where the count no longer fits a byte. Zero or less writes nothing. Runs longer than one belong
// in arrays only, as the reader refuses them for class members.
void NrbfWriter::nulls(int32_t count) {
    if (count == 1) {
        null();
    } else if (count > 1 && count < 256) {
        put(bytes_, NrbfRecordType::ObjectNullMultiple256);
        u8(static_cast<uint8_t>(count));
    } else if (count >= 256) {
        put(bytes_, NrbfRecordType::ObjectNullMultiple);
        i32(count);
    }
}

// Writes the array's head; length items must follow, raw for primitives and as records otherwise.
// A null run counts for as many items as it stands for.
void NrbfWriter::binaryArray(int32_t id, int32_t length, const NrbfMemberType& itemType) {
    put(bytes_, NrbfRecordType::BinaryArray);
    i32(id);
    u8(0); // single dimension, lower bound 0
    i32(1);
    i32(length);
    u8(static_cast<uint8_t>(itemType.type));
    typeInfo(itemType);
}

// Here the length comes before the type code and no binary type byte is written, since the record
// kind implies primitives. The items follow through raw.
void NrbfWriter::arraySinglePrimitive(int32_t id, int32_t length, NrbfPrimitiveType type) {
    put(bytes_, NrbfRecordType::ArraySinglePrimitive);
    i32(id);
    i32(length);
    u8(static_cast<uint8_t>(type));
}

// Nothing may be written after this, because the reader refuses bytes behind MessageEnd.
void NrbfWriter::end() {
    put(bytes_, NrbfRecordType::MessageEnd);
}

} // namespace kr
