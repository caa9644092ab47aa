#include "platform/render/ImageFolder.h"
#include "platform/core/Log.h"
#include "platform/render/PngWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kr {
namespace {

void writeBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, size_t count) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(count));
}

// Pictures are sized from their headers and decoded when first drawn, so a damaged header leaves a
// picture out at once while damaged data is only found when it is drawn: it then shows blank.
TEST(ImageFolderTest, GoodPicturesReadWholeAndDamagedOnesNeverBreakTheFolder) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kr_imgfolder_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const Image red(5, 3, Color(1, 0, 0, 1));
    const Image blue(4, 7, Color(0, 0, 1, 0.5f));
    ASSERT_TRUE(PngWriter::write(red, (folder / "a.png").string()));
    ASSERT_TRUE(PngWriter::write(blue, (folder / "b.png").string()));
    const std::vector<uint8_t> whole = PngWriter::encode(Image(6, 2, Color(0, 1, 0, 1)));
    writeBytes(folder / "c.png", whole, whole.size() - 20); // header whole, data cut
    writeBytes(folder / "d.png", whole, 10);                // header cut
    writeBytes(folder / "e.txt", whole, whole.size());      // not a .png name: not looked at

    std::vector<std::string> warnings;
    const Log::Sink previous = Log::setSink([&warnings](LogLevel level, std::string_view message) {
        if (level == LogLevel::Warning) {
            warnings.emplace_back(message);
        }
    });
    ImageFolder::setPath("Tests", folder);
    const std::vector<TexturePtr> pictures = ImageFolder::loadAll("Tests");
    ASSERT_EQ(pictures.size(), 3u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("d.png"), std::string::npos) << warnings[0];

    EXPECT_EQ(pictures[0]->image().rgba, red.rgba);
    EXPECT_EQ(pictures[1]->image().rgba, blue.rgba);
    EXPECT_EQ(pictures[2]->width(), 6);
    EXPECT_EQ(pictures[2]->height(), 2);
    EXPECT_EQ(pictures[2]->image().rgba, Image(6, 2).rgba) << "damaged data shows blank";
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[1].find("c.png"), std::string::npos) << warnings[1];
    Log::setSink(previous);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kr
