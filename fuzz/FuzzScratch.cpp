/*
 * Holds one temporary folder for the whole process in a function-local static, so whichever call
 * comes first creates it, redirects the data folder and mutes the log. Writing and clearing both
 * go through that same folder, and setup or write failures abort.
 */
#include "FuzzScratch.h"

#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace kr {
namespace {

// Made on first use and removed when the process ends normally; a crashing input leaves it behind
// in the temp folder, which is where the reproducer's state belongs anyway.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kartrace-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters inside the buffer itself, so the real folder name can
        // be read from pattern only after this call.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("kartrace fuzz: cannot make a temporary folder");
            std::abort();
        }
        path_ = pattern;
        DataFolder::set(path_ / "data");
        Log::setSink([](LogLevel, std::string_view) {});
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

ScratchFolder& scratch() {
    static ScratchFolder folder;
    return folder;
}

} // namespace

const std::filesystem::path& FuzzScratch::folder() {
    return scratch().path();
}

std::filesystem::path FuzzScratch::write(std::string_view name, const uint8_t* data, size_t size) {
    const std::filesystem::path file = folder() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A failed open is caught here too, because writing to a failed stream leaves it failed.
    if (!out) {
        std::fprintf(stderr, "kartrace fuzz: cannot write %s\n", file.c_str());
        std::abort();
    }
    return file;
}

void FuzzScratch::clear() {
    std::error_code ignored;
    // Only the entries go; the folder itself stays, so path_ remains valid for the next write.
    for (const auto& entry : std::filesystem::directory_iterator(folder(), ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

} // namespace kr
