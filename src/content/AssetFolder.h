#pragma once

#include <filesystem>

namespace kr {

// Where the authored data files are: $KARTRACE_ASSETS_DIR if set, else the assets/ folder of the
// source tree this build came from.
class AssetFolder {
public:
    static std::filesystem::path path();
};

} // namespace kr
