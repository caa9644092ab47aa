/*
 * Keeps a single copy of the assets folder for the life of the process, made by a static
 * initializer, and overwrites single files in it through FuzzScratch::write.
 */
#include "FuzzAssets.h"

#include "FuzzScratch.h"

#include "content/AssetFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace kr {

const std::filesystem::path& FuzzAssets::folder() {
    static const std::filesystem::path copy = [] {
        const std::filesystem::path target = FuzzScratch::folder() / "assets";
        std::error_code error;
        std::filesystem::copy(AssetFolder::path(), target, std::filesystem::copy_options::recursive, error);
        if (error) {
            std::fprintf(stderr, "kartrace fuzz: cannot copy the assets from %s: %s\n",
                         AssetFolder::path().c_str(), error.message().c_str());
            std::abort();
        }
        return target;
    }();
    return copy;
}

void FuzzAssets::replace(std::string_view relative, const uint8_t* data, size_t size) {
    (void)folder();
    // The copy has to exist by now: without its directories the stream could not open and the
    // write would abort.
    FuzzScratch::write(std::string("assets/") + std::string(relative), data, size);
}

} // namespace kr
