#pragma once

#include "platform/nrbf/NrbfTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

// Appends MS-NRBF records to a byte string, one call per record. The caller decides the object graph,
// the ids and the order (a BinaryFormatter writes the root first, then referenced objects breadth-
// first); the writer only lays out each record as the format fixes it, little-endian throughout.
class NrbfWriter {
public:
    struct Member {
        std::string name;
        NrbfMemberType type;
    };

    void header(int32_t rootId);
    void library(int32_t id, std::string_view name);
    // ClassWithMembersAndTypes for libraryId != 0, SystemClassWithMembersAndTypes otherwise. The member
    // values follow as separate calls, in member order.
    void classWithMembersAndTypes(int32_t id, std::string_view name, const std::vector<Member>& members,
                                  int32_t libraryId);
    void classWithId(int32_t id, int32_t metadataId);
    // A value in a Primitive slot, or an item of a primitive array: the raw bytes only.
    void raw(const NrbfPrimitive& value);
    void boxed(const NrbfPrimitive& value); // MemberPrimitiveTyped, for Object slots
    void string(int32_t id, std::string_view text);
    void reference(int32_t id);
    void null();
    void nulls(int32_t count); // a run of null array items
    // A single-dimension BinaryArray header; its `length` items follow as separate calls.
    void binaryArray(int32_t id, int32_t length, const NrbfMemberType& itemType);
    // ArraySinglePrimitive header; its raw items follow.
    void arraySinglePrimitive(int32_t id, int32_t length, NrbfPrimitiveType type);
    void end();

    const std::string& bytes() const { return bytes_; }

private:
    void u8(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void i32(int32_t value);
    void le(uint64_t value, int size);
    void lengthPrefixed(std::string_view text);
    void typeInfo(const NrbfMemberType& type);

    std::string bytes_;
};

} // namespace kr
