#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace kr::test {

// A stream from vectors/: "mono/..." were written by a real BinaryFormatter, "hand/..." were built by
// hand and checked against one.
inline std::string vector(const std::string& name) {
    std::ifstream in(std::string(KARTRACE_NRBF_VECTORS) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace kr::test
