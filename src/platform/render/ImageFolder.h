#pragma once

#include "platform/render/Texture.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

// Named folders of pictures that the game loads whole ("Flags": one picture per country). Content
// says where a name lives; the pictures are found and sized on first use, decoded when first drawn
// and kept for the process.
class ImageFolder {
public:
    // Where the folder called `name` is, and what the log adds when it holds no pictures (what the
    // game does without them, where they come from). A different place forgets what was loaded.
    static void setPath(const std::string& name, const std::filesystem::path& folder,
                        const std::string& whenMissing = {});
    static std::filesystem::path path(std::string_view name);

    // Every PNG picture of the folder, in file-name order. A missing or empty folder, or a name with
    // no place, gives none and says so once in the log; a picture whose header is damaged is left out
    // with a line, one whose data is damaged shows blank, with a line, when it is first drawn.
    static std::vector<TexturePtr> loadAll(std::string_view name);
};

} // namespace kr
