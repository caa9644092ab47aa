// The content reader on any text. The first byte picks the value type the walk reads; the rest is the
// file. The walk reads the fields v (a value), o (a nested object, walked again), a (an array whose
// elements are read as values and walked), c (a choice) and i (ignored), then finish() checks the
// whole file, so every reader entry point sees hostile JSON.

#include "FuzzScratch.h"

#include "platform/core/ContentReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

enum class Pick { A, B };

// Deeper than any authored file; the walk itself must not be what runs out of stack.
constexpr int kMaxWalkDepth = 64;

template <typename T> void walk(const kr::ContentReader& reader, bool required, int depth) {
    if (depth > kMaxWalkDepth) {
        return;
    }
    if (reader.has("v")) {
        if (required) {
            (void)reader.get<T>("v");
        } else {
            (void)reader.get<T>("v", T{});
        }
    }
    if (reader.has("o")) {
        walk<T>(reader.object("o"), required, depth + 1);
    }
    if (reader.has("a")) {
        for (const kr::ContentReader& element : reader.array("a")) {
            (void)element.as<T>();
            walk<T>(element, required, depth + 1);
        }
    }
    if (reader.has("c")) {
        (void)reader.choice<Pick>("c", {{"A", Pick::A}, {"B", Pick::B}}, Pick::A);
    }
    reader.ignore("i");
}

template <typename T> void readAs(std::string_view text, bool required) {
    const kr::ContentReader root = kr::ContentReader::fromText(text, "fuzz.json");
    walk<T>(root, required, 0);
    (void)root.elements();
    if (auto error = root.finish()) {
        (void)error->text();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    (void)kr::FuzzScratch::folder(); // quiets the log and moves the data folder aside, once
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool required = (data[0] & 0x80) != 0;
    switch (data[0] % 18) {
    case 0:
        readAs<bool>(text, required);
        break;
    case 1:
        readAs<int>(text, required);
        break;
    case 2:
        readAs<float>(text, required);
        break;
    case 3:
        readAs<double>(text, required);
        break;
    case 4:
        readAs<std::string>(text, required);
        break;
    case 5:
        readAs<kr::Vec2>(text, required);
        break;
    case 6:
        readAs<kr::Vec3>(text, required);
        break;
    case 7:
        readAs<kr::Color>(text, required);
        break;
    case 8:
        readAs<kr::Quat>(text, required);
        break;
    case 9:
        readAs<std::vector<bool>>(text, required);
        break;
    case 10:
        readAs<std::vector<int>>(text, required);
        break;
    case 11:
        readAs<std::vector<float>>(text, required);
        break;
    case 12:
        readAs<std::vector<double>>(text, required);
        break;
    case 13:
        readAs<std::vector<std::string>>(text, required);
        break;
    case 14:
        readAs<std::vector<kr::Vec2>>(text, required);
        break;
    case 15:
        readAs<std::vector<kr::Vec3>>(text, required);
        break;
    case 16:
        readAs<std::vector<kr::Color>>(text, required);
        break;
    default:
        readAs<std::vector<kr::Quat>>(text, required);
        break;
    }
    return 0;
}
