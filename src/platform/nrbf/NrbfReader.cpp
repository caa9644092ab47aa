/*
 * Turns a byte stream into an NrbfDocument in one forward pass. Decoder reads the header, then
 * takes top-level records in turn until MessageEnd. Class members and array items recurse through
 * readValue, so an inline object lands in the same id map as a top-level one and its slot keeps an
 * NrbfRef. The cursor pos_ moves past bytes only after a bounds check. Libraries and class shapes
 * must come before the records that use them, while object references may point forward and are
 * checked once at the end. A broken rule throws DecodeError, which decode turns into a message.
 */
#include "platform/nrbf/NrbfReader.h"

#include "platform/nrbf/NrbfRecordType.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <type_traits>

namespace kr {
namespace {

// Inline structs inside structs are legal; this deep they are only ever a hostile file.
constexpr int kMaxDepth = 32;
// Null runs are the one way a few bytes can stand for many items.
constexpr size_t kMaxItemsInNullRuns = size_t{1} << 18;

// Its own type, so that decode can catch refusals of the input without also swallowing other
// runtime errors.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Holds the state of a single decode. run moves the document out at the end, so each stream needs
// a new Decoder.
class Decoder {
public:
    explicit Decoder(std::string_view bytes) : bytes_(bytes) {}

    NrbfDocument run() {
        readHeader();
        for (;;) {
            // Taken before the type byte is consumed, so that messages point at the start of the
            // record.
            const size_t at = pos_;
            const auto type = static_cast<NrbfRecordType>(u8());
            if (type == NrbfRecordType::MessageEnd) {
                break;
            }
            if (type == NrbfRecordType::BinaryLibrary) {
                readLibrary();
                continue;
            }
            // Nulls, references and boxed primitives are values that need a slot to go into, so
            // they are refused at the top level.
            if (!isObjectRecord(type)) {
                fail(at, "record type " + std::to_string(static_cast<int>(type)) + " is not allowed here");
            }
            readObjectRecord(type, at, 0);
        }
        if (pos_ != bytes_.size()) {
            fail(pos_, std::to_string(bytes_.size() - pos_) + " bytes after the end of the message");
        }
        // Has to wait until all records are read, because a reference may name an object defined
        // later in the stream.
        checkReferences();
        // A member is not moved implicitly on return; without std::move both maps would be copied.
        return std::move(doc_);
    }

private:
    // Being noreturn lets functions such as readObjectRecord end in a call to it without returning
    // a value.
    [[noreturn]] void fail(size_t at, const std::string& what) const {
        throw DecodeError("byte " + std::to_string(at) + ": " + what);
    }
    size_t left() const { return bytes_.size() - pos_; }
    // Compares with the bytes left instead of adding count to pos_, so a huge count cannot wrap
    // around. left() itself cannot underflow, since pos_ never passes the end.
    void need(size_t count) const {
        if (count > left()) {
            fail(pos_, "the stream ends early (" + std::to_string(count) + " bytes needed, " +
                           std::to_string(left()) + " left)");
        }
    }
    uint8_t u8() {
        need(1);
        return static_cast<uint8_t>(bytes_[pos_++]);
    }
    // Assembled byte by byte: the stream is little-endian whatever the machine is.
    template <typename T> T little() {
        need(sizeof(T));
        std::make_unsigned_t<T> value = 0;
        // The inner cast to uint8_t keeps a negative char from sign-extending over the higher
        // bytes. The bytes 2C 01 00 00 give 0x2C + 0x01 * 256 = 300.
        for (size_t i = 0; i < sizeof(T); ++i) {
            value |= static_cast<std::make_unsigned_t<T>>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
        }
        pos_ += sizeof(T);
        return static_cast<T>(value);
    }
    int32_t i32() { return little<int32_t>(); }

    // The length comes in groups of seven bits, lowest first, and a set high bit means another
    // byte follows. AC 02 gives 0x2C + (2 << 7) = 300. The text is copied out, so the document
    // does not depend on the input buffer.
    std::string lengthPrefixedString() {
        const size_t at = pos_;
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) {
                fail(at, "string length takes more than 5 bytes");
            }
            const uint8_t byte = u8();
            // The fifth byte starts at bit 28, so only its low three bits fit into a 31-bit
            // length; a continuation flag here is refused by the same mask.
            if (shift == 28 && (byte & 0xf8) != 0) {
                fail(at, "string length is over 2^31 - 1");
            }
            length |= static_cast<uint32_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) {
                break;
            }
        }
        need(length);
        std::string text(bytes_.substr(pos_, length));
        pos_ += length;
        return text;
    }

    // A count of things that each take at least `minBytes` more of the stream.
    size_t count(int32_t value, size_t minBytes, const char* what) {
        if (value < 0) {
            fail(pos_ - 4, std::string("negative ") + what);
        }
        // Dividing avoids the overflow that value * minBytes could cause. With 10 bytes left and
        // minBytes 2, a count of 5 passes and 6 fails. A minBytes of 0 skips this check, for
        // counts that null runs may cover.
        if (minBytes > 0 && static_cast<size_t>(value) > left() / minBytes) {
            fail(pos_ - 4,
                 std::string(what) + " " + std::to_string(value) + " is more than the stream holds");
        }
        return static_cast<size_t>(value);
    }

    void readHeader() {
        if (u8() != static_cast<uint8_t>(NrbfRecordType::SerializedStreamHeader)) {
            fail(0, "not a serialization header");
        }
        doc_.rootId = i32();
        (void)i32(); // header id: only meaningful with method-call headers
        const int32_t major = i32();
        const int32_t minor = i32();
        if (major != 1 || minor != 0) {
            // Offset 9 is where the major version starts: one type byte, then four bytes each for
            // the root id and the header id.
            fail(9,
                 "version " + std::to_string(major) + "." + std::to_string(minor) + " (only 1.0 is known)");
        }
    }

    void readLibrary() {
        const size_t at = pos_;
        const int32_t id = i32();
        std::string name = lengthPrefixedString();
        // emplace keeps an existing entry and reports false, which is how a repeated id is
        // noticed.
        if (!doc_.libraries.emplace(id, std::move(name)).second) {
            fail(at, "library id " + std::to_string(id) + " defined twice");
        }
    }

    // Tells which records define an object with an id. The list has to match the cases of
    // readObjectRecord, which fails on a type it has no case for. Class records without member
    // types are left out, since readClassValues needs the declared types to read the values.
    static bool isObjectRecord(NrbfRecordType type) {
        switch (type) {
        case NrbfRecordType::ClassWithId:
        case NrbfRecordType::SystemClassWithMembersAndTypes:
        case NrbfRecordType::ClassWithMembersAndTypes:
        case NrbfRecordType::BinaryObjectString:
        case NrbfRecordType::BinaryArray:
        case NrbfRecordType::ArraySinglePrimitive:
        case NrbfRecordType::ArraySingleObject:
        case NrbfRecordType::ArraySingleString:
            return true;
        default:
            return false;
        }
    }

    // Called once an object's contents are complete, so inline children enter the map before their
    // parent. Id 0 is refused here and in references alike.
    void addObject(size_t at, int32_t id, NrbfObject object) {
        if (id == 0) {
            fail(at, "object id 0");
        }
        if (!doc_.objects.emplace(id, std::move(object)).second) {
            fail(at, "object id " + std::to_string(id) + " defined twice");
        }
    }

    // Reads the object record whose type byte is already consumed; returns its id.
    int32_t readObjectRecord(NrbfRecordType type, size_t at, int depth) {
        // Top-level records start at depth 0 and readValue adds one for each inline object, so
        // depth 32 still passes and 33 fails. This bounds the recursion and with it the stack use.
        if (depth > kMaxDepth) {
            fail(at, "objects nested too deeply");
        }
        switch (type) {
        case NrbfRecordType::ClassWithId:
            return readClassWithId(at, depth);
        case NrbfRecordType::SystemClassWithMembersAndTypes:
            return readClassWithMembersAndTypes(at, false, depth);
        case NrbfRecordType::ClassWithMembersAndTypes:
            return readClassWithMembersAndTypes(at, true, depth);
        case NrbfRecordType::BinaryObjectString: {
            const int32_t id = i32();
            std::string text = lengthPrefixedString();
            addObject(at, id, NrbfString{std::move(text)});
            return id;
        }
        case NrbfRecordType::BinaryArray:
            return readBinaryArray(at, depth);
        case NrbfRecordType::ArraySinglePrimitive:
            return readArraySinglePrimitive(at);
        case NrbfRecordType::ArraySingleObject:
            // The record type itself implies the item type, so no type byte is read for it.
            return readArraySingle(at, {NrbfBinaryType::Object, {}, {}, 0}, depth);
        case NrbfRecordType::ArraySingleString:
            return readArraySingle(at, {NrbfBinaryType::String, {}, {}, 0}, depth);
        default:
            fail(at, "record type " + std::to_string(static_cast<int>(type)) + " is not an object");
        }
    }

    // With forValue set, the accepted codes are exactly the enumerators of NrbfPrimitiveType; 4 is
    // a gap in that enum. rawPrimitive therefore has a case for each code that gets through.
    NrbfPrimitiveType primitiveType(bool forValue) {
        const size_t at = pos_;
        const uint8_t code = u8();
        const bool known =
            (code >= 1 && code <= 16 && code != 4) || (!forValue && (code == 17 || code == 18));
        if (!known) {
            fail(at, "primitive type " + std::to_string(code) + " is not allowed here");
        }
        return static_cast<NrbfPrimitiveType>(code);
    }

    // Reads the extra information that follows a type byte: a primitive code, a class name, or a
    // class name and library id. The other types have none, so nothing is consumed for them.
    NrbfMemberType memberTypeInfo(NrbfBinaryType binary) {
        NrbfMemberType type;
        type.type = binary;
        switch (binary) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray:
            type.primitive = primitiveType(true);
            break;
        case NrbfBinaryType::SystemClass:
            type.className = lengthPrefixedString();
            break;
        case NrbfBinaryType::Class: {
            type.className = lengthPrefixedString();
            const size_t at = pos_;
            type.libraryId = i32();
            requireLibrary(at, type.libraryId);
            break;
        }
        default:
            break;
        }
        return type;
    }

    NrbfBinaryType binaryType() {
        const size_t at = pos_;
        const uint8_t code = u8();
        // The enumerators run from 0 to 7 without a gap, so this one comparison covers them all.
        if (code > 7) {
            fail(at, "binary type " + std::to_string(code) + " is unknown");
        }
        return static_cast<NrbfBinaryType>(code);
    }

    // The caller passes the offset from before the id was read, so that the message points at the
    // id itself.
    void requireLibrary(size_t at, int32_t id) {
        if (doc_.libraries.count(id) == 0) {
            fail(at, "library id " + std::to_string(id) + " is not defined before its use");
        }
    }

    int32_t readClassWithMembersAndTypes(size_t at, bool withLibrary, int depth) {
        auto shape = std::make_shared<NrbfClassShape>();
        const int32_t id = i32();
        shape->name = lengthPrefixedString();
        const size_t memberCount = count(i32(), 2, "member count"); // a name byte and a type byte each
        shape->memberNames.reserve(memberCount);
        for (size_t i = 0; i < memberCount; ++i) {
            shape->memberNames.push_back(lengthPrefixedString());
        }
        // The stream holds the type bytes of all members first and their extra information
        // afterwards, hence two passes. For an Int32 member followed by a Class member it reads 0,
        // 4, then 8 for Int32, then the class name and library id. Reading each type together with
        // its information would lose the position.
        std::vector<NrbfBinaryType> binaries;
        binaries.reserve(memberCount);
        for (size_t i = 0; i < memberCount; ++i) {
            binaries.push_back(binaryType());
        }
        shape->memberTypes.reserve(memberCount);
        for (const NrbfBinaryType binary : binaries) {
            shape->memberTypes.push_back(memberTypeInfo(binary));
        }
        // The library id comes after the member types. A system class has none and keeps libraryId
        // 0.
        if (withLibrary) {
            const size_t libraryAt = pos_;
            shape->libraryId = i32();
            requireLibrary(libraryAt, shape->libraryId);
        }
        // Registered before the values are read, because a member may hold an inline instance of
        // the same class, written as ClassWithId and pointing back at this id.
        if (!shapes_.emplace(id, shape).second) {
            fail(at, "class id " + std::to_string(id) + " defined twice");
        }
        return readClassValues(at, id, std::move(shape), depth);
    }

    int32_t readClassWithId(size_t at, int depth) {
        const int32_t id = i32();
        const int32_t metadataId = i32();
        // Only records with full type information enter shapes_, so metadataId must name one of
        // those and not another ClassWithId instance.
        const auto it = shapes_.find(metadataId);
        if (it == shapes_.end()) {
            fail(at, "class id " + std::to_string(metadataId) + " is not an earlier class record");
        }
        return readClassValues(at, id, it->second, depth);
    }

    // Member values carry no names or count; they simply follow in the order of the shape. One
    // value too many or too few would shift everything read after it.
    int32_t readClassValues(size_t at, int32_t id, std::shared_ptr<const NrbfClassShape> shape, int depth) {
        NrbfClass object;
        object.values.reserve(shape->memberTypes.size());
        for (const NrbfMemberType& type : shape->memberTypes) {
            object.values.push_back(readValue(type, depth));
        }
        // Moved only now, because the loop above still reads the member types through shape.
        object.shape = std::move(shape);
        addObject(at, id, std::move(object));
        return id;
    }

    // The value in a member slot (or an array item) of the given declared type.
    NrbfValue readValue(const NrbfMemberType& type, int depth) {
        // A declared primitive is stored as bare bytes without a record type, so it must not enter
        // the loop below, which would take its first byte for one.
        if (type.type == NrbfBinaryType::Primitive) {
            return rawPrimitive(type.primitive);
        }
        for (;;) {
            const size_t at = pos_;
            const auto record = static_cast<NrbfRecordType>(u8());
            switch (record) {
            // A library record may stand in front of the value. It fills no slot, so the loop goes
            // on to the next record.
            case NrbfRecordType::BinaryLibrary:
                readLibrary();
                continue;
            case NrbfRecordType::ObjectNull:
                return NrbfNull{};
            case NrbfRecordType::MemberReference: {
                const int32_t id = i32();
                if (id == 0) {
                    fail(at, "reference to object id 0");
                }
                // The target may not have been read yet, so the id is kept with its offset for
                // checkReferences.
                references_.push_back({at, id});
                return NrbfRef{id};
            }
            case NrbfRecordType::MemberPrimitiveTyped:
                // A boxed value brings its own primitive type, which only a slot declared as
                // Object leaves open.
                if (type.type != NrbfBinaryType::Object) {
                    fail(at, "a boxed primitive where the member type does not allow one");
                }
                return rawPrimitive(primitiveType(true));
            // Null runs end up here and are refused, since they can stand for several items and
            // one slot takes one value; readItems handles them before calling this.
            default:
                if (!isObjectRecord(record)) {
                    fail(at, "record type " + std::to_string(static_cast<int>(record)) +
                                 " is not allowed as a value");
                }
                // The object goes into the document under its own id and the slot keeps just the
                // reference. That id needs no entry in references_, because addObject has already
                // stored it.
                return NrbfRef{readObjectRecord(record, at, depth + 1)};
            }
        }
    }

    // The braces pick the variant alternative on purpose: signed types widen to int64_t and
    // unsigned ones to uint64_t. NrbfWriter::raw takes out the same alternative with std::get, so
    // the two switches must change together. An SByte of 0xFF becomes -1, a Byte of 0xFF becomes
    // 255.
    NrbfPrimitive rawPrimitive(NrbfPrimitiveType type) {
        const size_t at = pos_;
        switch (type) {
        case NrbfPrimitiveType::Boolean: {
            const uint8_t byte = u8();
            if (byte > 1) {
                fail(at, "boolean byte " + std::to_string(byte));
            }
            return {type, byte == 1};
        }
        case NrbfPrimitiveType::Byte:
            return {type, uint64_t{u8()}};
        case NrbfPrimitiveType::SByte:
            return {type, int64_t{static_cast<int8_t>(u8())}};
        case NrbfPrimitiveType::Char:
            return {type, int64_t{utf8Char()}};
        case NrbfPrimitiveType::Decimal:
            return {type, lengthPrefixedString()};
        case NrbfPrimitiveType::Double:
            return {type, std::bit_cast<double>(little<uint64_t>())};
        case NrbfPrimitiveType::Single:
            return {type, std::bit_cast<float>(little<uint32_t>())};
        case NrbfPrimitiveType::Int16:
            return {type, int64_t{little<int16_t>()}};
        case NrbfPrimitiveType::Int32:
            return {type, int64_t{i32()}};
        case NrbfPrimitiveType::Int64:
        case NrbfPrimitiveType::TimeSpan:
            return {type, little<int64_t>()};
        case NrbfPrimitiveType::UInt16:
            return {type, uint64_t{little<uint16_t>()}};
        case NrbfPrimitiveType::UInt32:
            return {type, uint64_t{little<uint32_t>()}};
        case NrbfPrimitiveType::UInt64:
        case NrbfPrimitiveType::DateTime:
            return {type, little<uint64_t>()};
        }
        fail(at, "primitive type " + std::to_string(static_cast<int>(type)) + " has no value");
    }

    // The lead byte gives the number of continuation bytes and the top bits; each further byte
    // adds six bits. E2 82 AC starts with 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364,
    // which is 0x20AC.
    int32_t utf8Char() {
        const size_t at = pos_;
        const uint8_t lead = u8();
        int extra = 0;
        int32_t point = lead;
        if (lead >= 0xf0 && lead < 0xf5) {
            extra = 3;
            point = lead & 0x07;
        } else if (lead >= 0xe0 && lead < 0xf0) {
            extra = 2;
            point = lead & 0x0f;
        } else if (lead >= 0xc2 && lead < 0xe0) {
            extra = 1;
            point = lead & 0x1f;
        } else if (lead >= 0x80) {
            // Catches what the ranges above leave out: stray continuation bytes, C0 and C1, and
            // leads from F5 up.
            fail(at, "char is not UTF-8");
        }
        for (int i = 0; i < extra; ++i) {
            const uint8_t next = u8();
            if ((next & 0xc0) != 0x80) {
                fail(at, "char is not UTF-8");
            }
            point = (point << 6) | (next & 0x3f);
        }
        return point;
    }

    // Items of an object-like array: value records, with null runs standing for several items.
    void readItems(NrbfArray& array, size_t length, int depth) {
        // length may be far larger than the input, as null runs need few bytes, so the reservation
        // is capped by the bytes left. The vector grows by itself if runs do fill it further.
        array.items.reserve(std::min(length, left()));
        while (array.items.size() < length) {
            const size_t at = pos_;
            if (array.itemType.type == NrbfBinaryType::Primitive) {
                array.items.push_back(rawPrimitive(array.itemType.primitive));
                continue;
            }
            need(1);
            // Only looks at the type byte, because readValue expects to consume it itself when
            // this is not a null run.
            const auto record = static_cast<NrbfRecordType>(bytes_[pos_]);
            if (record == NrbfRecordType::ObjectNullMultiple256 ||
                record == NrbfRecordType::ObjectNullMultiple) {
                ++pos_;
                const size_t run =
                    record == NrbfRecordType::ObjectNullMultiple256 ? u8() : count(i32(), 0, "null run");
                // An empty run would add nothing. The subtraction cannot underflow, since the loop
                // condition keeps the size below length.
                if (run == 0 || run > length - array.items.size()) {
                    fail(at, "null run of " + std::to_string(run) + " does not fit the array");
                }
                // The total runs across all arrays of the stream, so many small runs count as much
                // as a big one. Runs of 200000 and 100000 make 300000, over the limit of 262144,
                // even if each fits its array.
                nullRunItems_ += run;
                if (nullRunItems_ > kMaxItemsInNullRuns) {
                    fail(at, "more null items than any save holds");
                }
                array.items.insert(array.items.end(), run, NrbfNull{});
                continue;
            }
            // Object arrays may hold boxed primitives, as an object member may.
            NrbfMemberType slot = array.itemType;
            if (slot.type == NrbfBinaryType::ObjectArray) {
                slot.type = NrbfBinaryType::Object;
            }
            array.items.push_back(readValue(slot, depth));
        }
    }

    int32_t readBinaryArray(size_t at, int depth) {
        const int32_t id = i32();
        const uint8_t shape = u8();
        // Only shape 0 with rank 1 goes on, so a single length follows and no lower bounds have to
        // be read.
        if (shape != 0) {
            fail(at, "array shape " + std::to_string(shape) + " (only single-dimension arrays are read)");
        }
        const int32_t rank = i32();
        if (rank != 1) {
            fail(at, "array rank " + std::to_string(rank));
        }
        // Held against no minimum yet, because the item type comes later and a null run can cover
        // many items: five bytes can stand for 1000 nulls.
        const size_t length = count(i32(), 0, "array length");
        NrbfArray array;
        array.itemType = memberTypeInfo(binaryType());
        if (array.itemType.type == NrbfBinaryType::Primitive) {
            // Raw items of at least one byte each.
            count(static_cast<int32_t>(length), 1, "array length");
        }
        readItems(array, length, depth);
        addObject(at, id, std::move(array));
        return id;
    }

    // Shared by the object and string arrays, which differ only in the item type passed in. The
    // length has no byte minimum here either, because of null runs.
    int32_t readArraySingle(size_t at, NrbfMemberType itemType, int depth) {
        const int32_t id = i32();
        const size_t length = count(i32(), 0, "array length");
        NrbfArray array;
        array.itemType = std::move(itemType);
        readItems(array, length, depth);
        addObject(at, id, std::move(array));
        return id;
    }

    int32_t readArraySinglePrimitive(size_t at) {
        const int32_t id = i32();
        // The length precedes the item type in the stream, so it is kept as read and checked
        // below, where one byte per item is the least that raw primitives take.
        const int32_t declared = i32();
        NrbfArray array;
        array.itemType = NrbfMemberType::of(primitiveType(true));
        const size_t length = count(declared, 1, "array length");
        readItems(array, length, 0);
        addObject(at, id, std::move(array));
        return id;
    }

    // References are checked in the order they were read, so the message names the first broken
    // one in the stream.
    void checkReferences() const {
        for (const auto& [at, id] : references_) {
            if (doc_.objects.count(id) == 0) {
                fail(at, "reference to object id " + std::to_string(id) + ", which no record defines");
            }
        }
        if (doc_.objects.count(doc_.rootId) == 0) {
            // Offset 1 is the root id, right after the header's type byte.
            fail(1, "the root id " + std::to_string(doc_.rootId) + " names no object");
        }
    }

    // A view and not a copy, so the caller's buffer must stay alive while run works.
    std::string_view bytes_;
    size_t pos_ = 0;
    NrbfDocument doc_;
    // Keyed by the id of the class record that defined the shape. Instances share ownership, so
    // shapes outlive the decoder.
    std::map<int32_t, std::shared_ptr<const NrbfClassShape>> shapes_;
    std::vector<std::pair<size_t, int32_t>> references_;
    size_t nullRunItems_ = 0;
};

} // namespace

// Returns either a complete document or a message, never a partly filled document, since an
// exception discards the Decoder with everything read so far.
std::variant<NrbfDocument, std::string> NrbfReader::decode(std::string_view bytes) {
    try {
        return Decoder(bytes).run();
    } catch (const DecodeError& error) {
        return std::string(error.what());
    } catch (const std::bad_alloc&) {
        return std::string("out of memory while decoding");
    }
}

} // namespace kr
