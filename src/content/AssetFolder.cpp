/*
 * Chooses the data folder afresh on each call; a variable set to an empty string counts as unset.
 */
#include "content/AssetFolder.h"

#include <cstdlib>

namespace kr {

std::filesystem::path AssetFolder::path() {
    const char* fromEnvironment = std::getenv("KARTRACE_ASSETS_DIR");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    return KARTRACE_DEFAULT_ASSETS_DIR;
}

} // namespace kr
