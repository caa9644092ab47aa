/*
 * Checks PNG reading against three sources: a picture from the project's own writer, files that
 * ImageMagick makes in other colour types, and files that are cut short or absent. Each test goes
 * through a path in the temporary directory, reads into an Image and compares either size and
 * pixels or the error. The colour type test needs ImageMagick at /usr/bin/convert.
 */
#include "platform/render/PngReader.h"
#include "platform/render/PngWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kr {
namespace {

// The process id in the name keeps test programs that run at the same time from overwriting each
// other's files.
std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("kr_pngr_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

TEST(PngReaderTest, ReadsBackWhatTheWriterWroteTopRowFirst) {
    Image written(5, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Red grows with x and green with y, so a flipped or mirrored picture cannot compare
            // equal. The top left is (0, 0, 0.5, 1), and the bottom right is (1, 1, 0.5, 1)
            // because 4 + 2 is even.
            written.setPixel(x, y, Color(x / 4.0f, y / 2.0f, 0.5f, (x + y) % 2 == 0 ? 1.0f : 0.4f));
        }
    }
    const std::string file = tempPath("roundtrip.png");
    ASSERT_TRUE(PngWriter::write(written, file));
    Image read;
    std::string error;
    ASSERT_TRUE(PngReader::read(file, read, &error)) << error;
    EXPECT_EQ(read.width, 5);
    EXPECT_EQ(read.height, 3);
    EXPECT_EQ(read.rgba, written.rgba);
    std::filesystem::remove(file);
}

// The system's pictures come as palettes, RGB without alpha and grey; all read as RGBA.
TEST(PngReaderTest, EveryColourTypeReadsAsOpaqueRgba) {
    struct Case {
        const char* format;
        const char* colour;
        Color expected;
    };
    const Case cases[] = {{"PNG8", "#ff0000", Color(1, 0, 0, 1)},
                          {"PNG24", "#00ff00", Color(0, 1, 0, 1)},
                          {"PNG48", "#0000ff", Color(0, 0, 1, 1)},
                          {"GRAY:PNG", "#ffffff", Color(1, 1, 1, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string file = tempPath("type.png");
        std::string format = c.format;
        std::string type;
        // A prefix before the colon asks for the grey options: "GRAY:PNG" has its colon at 4, so
        // the format passed on is what starts at 5, "PNG".
        if (const auto colon = format.find(':'); colon != std::string::npos) {
            type = " -colorspace Gray -define png:color-type=0";
            format = format.substr(colon + 1);
        }
        const std::string command = "/usr/bin/convert -size 4x2 xc:'" + std::string(c.colour) + "'" + type +
                                    " " + format + ":" + file;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        Image read;
        std::string error;
        ASSERT_TRUE(PngReader::read(file, read, &error)) << error;
        ASSERT_EQ(read.width, 4);
        ASSERT_EQ(read.height, 2);
        ASSERT_EQ(read.rgba.size(), 4u * 2u * 4u);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                const Color p = read.pixel(x, y);
                // The tolerance allows for rounding: one step of an 8-bit channel is about 0.004.
                EXPECT_NEAR(p.r, c.expected.r, 0.01f);
                EXPECT_NEAR(p.g, c.expected.g, 0.01f);
                EXPECT_NEAR(p.b, c.expected.b, 0.01f);
                EXPECT_NEAR(p.a, 1.0f, 0.01f);
            }
        }
        std::filesystem::remove(file);
    }
}

TEST(PngReaderTest, DamagedOrMissingFileIsAnErrorAndLeavesThePictureAlone) {
    const std::string file = tempPath("cut.png");
    const std::vector<uint8_t> whole = PngWriter::encode(Image(8, 8, Color(1, 1, 1, 1)));
    {
        // The inner block closes the stream, so the half file is on disk before it is read.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(whole.data()),
                  static_cast<std::streamsize>(whole.size() / 2));
    }
    for (const std::string& path : {file, tempPath("absent.png")}) {
        Image kept(2, 2, Color(0, 0, 1, 1));
        std::string error;
        EXPECT_FALSE(PngReader::read(path, kept, &error)) << path;
        EXPECT_FALSE(error.empty());
        // The file's header says 8x8, so a width still at 2 shows that the failed read did not
        // resize the picture.
        EXPECT_EQ(kept.width, 2);
        EXPECT_EQ(kept.pixel(1, 1).b, 1.0f);
    }
    std::filesystem::remove(file);
}

} // namespace
} // namespace kr
