/*
 * Gives a test its own directory on disk, with helpers to write, read and list files in it. The
 * object owns the directory and deletes it in its destructor, so paths taken from it are of use
 * only while it lives.
 */
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>

namespace kr::test {

// A fresh folder under the system temp folder, removed with everything in it at the end of the test.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the X characters in place, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "kartrace-core-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        // Restores the owner's rights first, since a test may have made the folder read-only,
        // which would block deletion. The error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    void write(std::string_view name, std::string_view bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::string read(std::string_view name) const {
        std::string bytes;
        if (FILE* file = std::fopen((path_ / name).c_str(), "rb")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
                bytes.append(buffer, n);
            }
            std::fclose(file);
        }
        return bytes;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            result.push_back(entry.path().filename().string());
        }
        // directory_iterator has no fixed order; sorting lets tests compare whole lists.
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    std::filesystem::path path_;
};

} // namespace kr::test
