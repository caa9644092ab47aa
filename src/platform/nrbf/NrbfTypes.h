#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// The pieces of a .NET Remoting Binary Format stream that both the reader and the writer speak: the
// type tags on the wire and the values a decoded object graph is made of.
namespace kr {

enum class NrbfBinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class NrbfPrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

// One primitive value with its wire type. Signed integers, Char (as its code point) and TimeSpan
// travel as int64_t; unsigned integers and DateTime (its raw 64 bits) as uint64_t; Decimal as its text.
struct NrbfPrimitive {
    NrbfPrimitiveType type = NrbfPrimitiveType::Int32;
    std::variant<bool, int64_t, uint64_t, float, double, std::string> value = int64_t{0};

    static NrbfPrimitive int32(int32_t v) { return {NrbfPrimitiveType::Int32, int64_t{v}}; }
    static NrbfPrimitive boolean(bool v) { return {NrbfPrimitiveType::Boolean, v}; }
    static NrbfPrimitive single(float v) { return {NrbfPrimitiveType::Single, v}; }
    static NrbfPrimitive float64(double v) { return {NrbfPrimitiveType::Double, v}; }
};

struct NrbfNull {};
// Points at an object of the document by its id: a class instance, an array or a string.
struct NrbfRef {
    int32_t id = 0;
};
using NrbfValue = std::variant<NrbfNull, NrbfPrimitive, NrbfRef>;

// The declared type of a class member or of an array's items.
struct NrbfMemberType {
    NrbfBinaryType type = NrbfBinaryType::Object;
    NrbfPrimitiveType primitive = NrbfPrimitiveType::Int32; // Primitive and PrimitiveArray only
    std::string className;                                  // SystemClass and Class only
    int32_t libraryId = 0;                                  // Class only

    static NrbfMemberType of(NrbfPrimitiveType primitive) {
        return {NrbfBinaryType::Primitive, primitive, {}, 0};
    }
};

// Names and member types of a class, shared by every instance written with ClassWithId.
struct NrbfClassShape {
    std::string name;
    int32_t libraryId = 0; // 0: the system library
    std::vector<std::string> memberNames;
    std::vector<NrbfMemberType> memberTypes;
};

struct NrbfClass {
    std::shared_ptr<const NrbfClassShape> shape;
    std::vector<NrbfValue> values; // in the order of shape->memberNames

    const NrbfValue* member(const std::string& name) const;
};

struct NrbfArray {
    NrbfMemberType itemType;
    std::vector<NrbfValue> items;
};

struct NrbfString {
    std::string value;
};

using NrbfObject = std::variant<NrbfClass, NrbfArray, NrbfString>;

} // namespace kr
