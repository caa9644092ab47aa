#include "platform/render/ImageFolder.h"

#include "platform/core/Log.h"
#include "platform/render/PngReader.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

namespace kr {
namespace {

struct Folder {
    std::filesystem::path path;
    std::string whenMissing;
    std::optional<std::vector<TexturePtr>> loaded;
};

std::mutex& lock() {
    static std::mutex guard;
    return guard;
}

std::map<std::string, Folder, std::less<>>& folders() {
    static std::map<std::string, Folder, std::less<>> all;
    return all;
}

std::vector<TexturePtr> readFolder(std::string_view name, const std::filesystem::path& path,
                                   const std::string& whenMissing) {
    std::vector<std::filesystem::path> files;
    std::error_code failure;
    for (std::filesystem::directory_iterator it(path, failure), end; !failure && it != end;
         it.increment(failure)) {
        if (it->path().extension() == ".png") {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<TexturePtr> textures;
    for (const std::filesystem::path& file : files) {
        Image image;
        std::string error;
        if (!PngReader::read(file.string(), image, &error)) {
            Log::warning(file.string() + ": " + error + "; left out");
            continue;
        }
        auto texture = std::make_shared<Texture>(std::move(image), TextureFilter::Linear, TextureWrap::Clamp);
        texture->setMipmaps(false); // small pictures, seen about their own size
        textures.push_back(std::move(texture));
    }
    if (textures.empty()) {
        Log::warning("image folder \"" + std::string(name) + "\": no PNG pictures in " +
                     (path.empty() ? std::string("(no folder given)") : path.string()) +
                     (failure ? " (" + failure.message() + ")" : std::string()) +
                     (whenMissing.empty() ? std::string() : "; " + whenMissing));
    }
    return textures;
}

} // namespace

void ImageFolder::setPath(const std::string& name, const std::filesystem::path& folder,
                          const std::string& whenMissing) {
    std::lock_guard<std::mutex> guard(lock());
    Folder& entry = folders()[name];
    entry.whenMissing = whenMissing;
    if (entry.path != folder) {
        entry.path = folder;
        entry.loaded.reset();
    }
}

std::filesystem::path ImageFolder::path(std::string_view name) {
    std::lock_guard<std::mutex> guard(lock());
    const auto it = folders().find(name);
    return it != folders().end() ? it->second.path : std::filesystem::path();
}

std::vector<TexturePtr> ImageFolder::loadAll(std::string_view name) {
    std::lock_guard<std::mutex> guard(lock());
    auto it = folders().find(name);
    if (it == folders().end()) {
        it = folders().emplace(std::string(name), Folder{}).first;
    }
    Folder& entry = it->second;
    if (!entry.loaded) {
        entry.loaded = readFolder(name, entry.path, entry.whenMissing);
    }
    return *entry.loaded;
}

} // namespace kr
