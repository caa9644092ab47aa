// Feeds every file of the given corpus folders (or single files) to the fuzz target it is linked
// with, once each, in name order. Built with the ordinary compiler, it makes each corpus a regression
// test: an input that once crashed a reader crashes this program again.
//
// With --every-prefix first, each file is fed cut at every length from 0 to its whole size: a valid
// file truncated anywhere (a save cut short, a half-copied asset) must be refused or read cleanly.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& argument) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(argument)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argument)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
    } else if (std::filesystem::is_regular_file(argument)) {
        files.push_back(argument);
    }
    return files;
}

} // namespace

int main(int argc, char** argv) {
    size_t replayed = 0;
    int first = 1;
    const bool everyPrefix = argc > 1 && std::string(argv[1]) == "--every-prefix";
    if (everyPrefix) {
        ++first;
    }
    for (int i = first; i < argc; ++i) {
        const std::vector<std::filesystem::path> files = inputsOf(argv[i]);
        if (files.empty()) {
            std::fprintf(stderr, "replay: no inputs in %s\n", argv[i]);
            return 2;
        }
        for (const std::filesystem::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
            if (!in.eof() && in.fail()) {
                std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
                return 2;
            }
            std::fprintf(stderr, "replay: %s%s\n", file.c_str(), everyPrefix ? ", cut at every length" : "");
            // libFuzzer hands over a pointer even for an empty input; so does the replay.
            static const uint8_t kEmpty = 0;
            const auto* data = bytes.empty() ? &kEmpty : reinterpret_cast<const uint8_t*>(bytes.data());
            for (size_t size = everyPrefix ? 0 : bytes.size(); size <= bytes.size(); ++size) {
                LLVMFuzzerTestOneInput(data, size);
                ++replayed;
            }
        }
    }
    if (replayed == 0) {
        std::fprintf(stderr, "usage: %s [--every-prefix] CORPUS_FOLDER_OR_FILE...\n", argv[0]);
        return 2;
    }
    std::fprintf(stderr, "replay: %zu inputs, no fault\n", replayed);
    return 0;
}
