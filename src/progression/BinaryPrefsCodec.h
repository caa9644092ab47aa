#pragma once

#include "progression/BinaryPrefsObject.h"

#include <string>
#include <string_view>
#include <variant>

namespace kr {

// The class and library names written into the stream.
struct BinaryPrefsNames {
    std::string library = "KartSave";
    std::string mission = "Kart.Save.SerializableMission";
    std::string pool = "Kart.Save.SerializableMissionPool";
    std::string levels = "Kart.Save.SerializableMissionsLevel";
};

// The saved-object store's objects to and from MS-NRBF bytes, in the shapes a BinaryFormatter gives
// them: boxed primitives as System.Int32 (and so on) with one m_value, strings as a bare string
// record, the mission list as a List`1 and the levels as a Dictionary`2 of Int32, so a .NET reader
// with look-alike classes loads our files. Reading goes by member names, not class names, and also
// takes the simpler shapes (a bare array of missions, a map of two int arrays).
class BinaryPrefsCodec {
public:
    using Names = BinaryPrefsNames;

    // Empty for a null record pointer, which has nothing to write (a real stream is never empty).
    static std::string encode(const BinaryPrefsObject& object, const Names& names = {});
    // The object, or why the bytes are not one of ours.
    static std::variant<BinaryPrefsObject, std::string> decode(std::string_view bytes);
};

} // namespace kr
