/*
 * Checks the PNG writer with an independent reader: pictures are written to temporary files, and
 * ImageMagick's command line tools report their size and single pixels as text. The sizes come in
 * as test parameters, and a separate test covers the pictures and paths that the writer must
 * refuse. ImageMagick must be installed under /usr/bin.
 */
#include "platform/render/PngWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace kr {
namespace {

// Returns what the command prints to standard output, or an empty string if the pipe cannot be
// opened. The exit status is dropped, so callers add 2>&1 to make a tool's complaint show up in
// the failed comparison.
std::string run(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return out;
    }
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) {
        out += buffer.data();
    }
    return out;
}

std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("kr_png_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

struct PngCase {
    int width;
    int height;
};

class PngWriterTest : public ::testing::TestWithParam<PngCase> {};

// ImageMagick must read the file back with the right size and with the first row at the top.
// The large case needs several stored deflate blocks.
TEST_P(PngWriterTest, ImageMagickReadsItBackUpright) {
    const auto [w, h] = GetParam();
    Image image(w, h, Color(0, 0, 1));
    for (int x = 0; x < w; ++x) {
        image.setPixel(x, 0, Color(1, 0, 0));
    }
    // Set after the red row, because in a picture one row high this corner lies in that row and
    // must end up green.
    image.setPixel(w - 1, h - 1, Color(0, 1, 0));
    const std::string path = tempPath(std::to_string(w) + "x" + std::to_string(h) + ".png");
    std::string error;
    ASSERT_TRUE(PngWriter::write(image, path, &error)) << error;

    EXPECT_EQ(run("/usr/bin/identify -format '%w %h' " + path + " 2>&1"),
              std::to_string(w) + " " + std::to_string(h));
    // Left open inside the braces; each check appends its coordinates and the closing part, such
    // as "0,0}]' info:-".
    const std::string probe = "/usr/bin/convert " + path + " -format '%[pixel:p{";
    EXPECT_EQ(run(probe + "0,0}]' info:- 2>&1"), "srgba(255,0,0,1)");
    EXPECT_EQ(run(probe + std::to_string(w - 1) + "," + std::to_string(h - 1) + "}]' info:- 2>&1"),
              "srgba(0,255,0,1)");
    // With a single row the bottom left pixel is (0, 0), which is red and already checked.
    if (h > 1) {
        EXPECT_EQ(run(probe + "0," + std::to_string(h - 1) + "}]' info:- 2>&1"), "srgba(0,0,255,1)");
    }
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngWriterTest,
                         ::testing::Values(PngCase{2, 1}, PngCase{3, 2}, PngCase{300, 200}));

TEST(PngWriter, RefusesWhatItCannotWrite) {
    std::string error;
    EXPECT_FALSE(PngWriter::write(Image{}, tempPath("empty.png"), &error));
    EXPECT_NE(error.find("empty"), std::string::npos);
    EXPECT_FALSE(PngWriter::write(Image(2, 2), "/nonexistent-dir/shot.png", &error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
    Image truncated(4, 4);
    // A 4x4 picture needs 64 values, so 10 do not match its size and encode must give back
    // nothing.
    truncated.rgba.resize(10);
    EXPECT_TRUE(PngWriter::encode(truncated).empty());
}

} // namespace
} // namespace kr
