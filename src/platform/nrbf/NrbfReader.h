#pragma once

#include "platform/nrbf/NrbfDocument.h"

#include <string>
#include <string_view>
#include <variant>

namespace kr {

// Decodes one MS-NRBF stream (header, records, MessageEnd) into a document. Accepts the records a
// BinaryFormatter writes for plain objects: classes with member types (full or ClassWithId, inline or
// referenced, negative ids for structs), strings, nulls and null runs, boxed primitives, single-
// dimension arrays and library records anywhere between them. Refuses, with a message naming the byte
// offset, everything else: a read past the end, a record type it cannot parse, a version other than
// 1.0, a duplicate id, a reference that never resolves, a library or class shape used before it is
// defined, bytes after MessageEnd. Every length and count is held against the bytes left (and null
// runs against a fixed budget), so no input makes it allocate much more than its own size.
class NrbfReader {
public:
    static std::variant<NrbfDocument, std::string> decode(std::string_view bytes);
};

} // namespace kr
