/*
 * Keeps one process-wide table from folder names to paths, and turns a folder's PNG files into
 * textures whose pixels are decoded later. setPath fills in an entry; the first loadAll after that
 * scans the disk, and later calls hand out the same textures until the path changes. One mutex
 * guards the table and is held through the scan, so other callers wait for it. Decoding runs later
 * from each picture's own painter, which uses neither the table nor its lock.
 */
#include "platform/render/ImageFolder.h"

#include "platform/core/Log.h"
#include "platform/render/LazyImage.h"
#include "platform/render/PngReader.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

namespace kr {
namespace {

// An unset loaded means the folder has not been scanned; an empty list means it was scanned and
// held nothing, so the warning is not repeated.
struct Folder {
    std::filesystem::path path;
    std::string whenMissing;
    std::optional<std::vector<TexturePtr>> loaded;
};

std::mutex& lock() {
    static std::mutex guard;
    return guard;
}

// The transparent std::less<> lets find() take a string_view without building a string.
std::map<std::string, Folder, std::less<>>& folders() {
    static std::map<std::string, Folder, std::less<>> all;
    return all;
}

// The size from a PNG's header, without decoding it: a folder of pictures (some 250 flags) costs a
// few bytes a picture until one is drawn. False when the header is not a PNG's or the size is out of
// the reader's range.
bool readPngSize(const std::filesystem::path& file, int& width, int& height, std::string& error) {
    // Covers the 8-byte signature, the first chunk's length (at 8) and type (at 12), then width
    // (at 16) and height (at 20). A shorter file fails the read.
    std::array<unsigned char, 24> head{};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) {
        error = "not a readable PNG file";
        return false;
    }
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(kSignature.begin(), kSignature.end(), head.begin()) ||
        std::string_view(reinterpret_cast<const char*>(head.data()) + 12, 4) != "IHDR") {
        error = "not a readable PNG file";
        return false;
    }
    // Widening each byte to uint32_t before the shift keeps a high top byte out of an int's sign
    // bit. Bytes 0, 0, 1, 0 give 256.
    const auto bigEndian = [&head](size_t at) {
        return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) |
               uint32_t{head[at + 3]};
    };
    const uint32_t w = bigEndian(16);
    const uint32_t h = bigEndian(20);
    // Tested while still unsigned, so a value too big for an int is refused before the conversion
    // below.
    if (w == 0 || h == 0 || w > 8192 || h > 8192) {
        error = "picture size out of range";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::vector<TexturePtr> readFolder(std::string_view name, const std::filesystem::path& path,
                                   const std::string& whenMissing) {
    std::vector<std::filesystem::path> files;
    std::error_code failure;
    // The error_code forms end the loop instead of throwing when the folder is missing or cannot
    // be read, and failure is kept for the warning below. Files found before an error still load.
    for (std::filesystem::directory_iterator it(path, failure), end; !failure && it != end;
         it.increment(failure)) {
        if (it->path().extension() == ".png") {
            files.push_back(it->path());
        }
    }
    // Directory order is unspecified; sorting gives callers a stable order to index by.
    std::sort(files.begin(), files.end());
    std::vector<TexturePtr> textures;
    for (const std::filesystem::path& file : files) {
        int width = 0;
        int height = 0;
        std::string error;
        if (!readPngSize(file, width, height, error)) {
            Log::warning(file.string() + ": " + error + "; left out");
            continue;
        }
        // Decoded when first drawn: a race shows a handful of the folder's pictures, a headless one none.
        // Not painted ahead either, for the same reason.
        auto lazy = std::make_shared<const LazyImage>(width, height, [file, width, height] {
            Image image;
            std::string damage;
            // Runs after readFolder has returned, hence the captured copies of the path and size.
            // A failed read still yields a picture of the promised size, all transparent.
            if (!PngReader::read(file.string(), image, &damage)) {
                Log::warning(file.string() + ": " + damage + "; shown blank");
                return Image(width, height);
            }
            return image;
        });
        auto texture = std::make_shared<Texture>(std::move(lazy), TextureFilter::Linear, TextureWrap::Clamp);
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
    // Updated even when the path is unchanged, but only a later scan reads it.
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
    // An unknown name gets an entry with an empty path, so its failed scan is remembered too. A
    // later setPath with a real folder differs from that path and clears the result.
    if (it == folders().end()) {
        it = folders().emplace(std::string(name), Folder{}).first;
    }
    Folder& entry = it->second;
    if (!entry.loaded) {
        entry.loaded = readFolder(name, entry.path, entry.whenMissing);
    }
    // The list is copied while the lock is held, but the textures in it are shared between
    // callers.
    return *entry.loaded;
}

} // namespace kr
