#include "platform/render/LazyImage.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace kr {
namespace {

Image filled(int width, int height, Color color) {
    return Image(width, height, color);
}

// A worker stalled inside the painting (idle priority on a busy phone) must not hold a frame back:
// the thread that needs the picture paints it itself, and the worker, once done, gets the one kept.
TEST(LazyImage, AThreadThatNeedsAPicturePaintsItItselfRatherThanWaitForAStalledWorker) {
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> paints = 0;
    std::atomic<bool> workerInside = false;
    const LazyImage picture(8, 4, [&] {
        if (++paints == 1) {
            workerInside = true;
            released.wait();
            return filled(8, 4, Color::black());
        }
        return filled(8, 4, Color::white());
    });
    EXPECT_EQ(picture.width(), 8);
    EXPECT_EQ(picture.height(), 4);
    EXPECT_FALSE(picture.painted());
    EXPECT_EQ(paints.load(), 0);

    const Image* workerGot = nullptr;
    std::thread worker([&] { workerGot = &picture.image(); });
    while (!workerInside) {
        std::this_thread::yield();
    }
    auto needed = std::async(std::launch::async, [&picture] { return &picture.image(); });
    const bool paintedWithoutWaiting = needed.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    release.set_value();
    worker.join();
    ASSERT_TRUE(paintedWithoutWaiting);
    const Image* got = needed.get();
    EXPECT_EQ(got->rgba, filled(8, 4, Color::white()).rgba);
    EXPECT_EQ(workerGot, got);
    EXPECT_TRUE(picture.painted());
}

// The size handed out before the painting stays true whatever the painter gives: the rest is cut
// off, or left transparent.
TEST(LazyImage, APaintedPictureKeepsTheSizeGivenBefore) {
    const Color red{1, 0, 0, 1};
    for (const Image& painted : {filled(2, 1, red), filled(5, 5, red), Image()}) {
        const LazyImage picture(3, 2, [&painted] { return painted; });
        const Image& image = picture.image();
        ASSERT_EQ(image.width, 3);
        ASSERT_EQ(image.height, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                const bool inside = x < painted.width && y < painted.height;
                EXPECT_EQ(image.pixel(x, y).a, inside ? 1.0f : 0.0f) << painted.width << " " << x << "," << y;
            }
        }
    }
}

// A texture over a picture not painted yet has its size at once; editing its pixels starts from the
// painted ones and keeps the edits.
TEST(LazyImage, ATextureEditedBeforeItsPictureWasPaintedEditsThePaintedPixels) {
    int paints = 0;
    Texture texture(std::make_shared<const LazyImage>(4, 4, [&paints] {
        ++paints;
        return filled(4, 4, Color::white());
    }));
    EXPECT_EQ(texture.width(), 4);
    EXPECT_EQ(texture.height(), 4);
    EXPECT_EQ(paints, 0);
    const uint64_t before = texture.version();
    texture.editImage().setPixel(1, 1, Color::black());
    EXPECT_GT(texture.version(), before);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(texture.image().pixel(1, 1), Color::black());
    EXPECT_EQ(texture.image().pixel(2, 2), Color::white());
}

// With the worker on, a picture made is painted without anyone asking for it.
TEST(LazyImage, TheWorkerPaintsPicturesAheadOfTheirNeed) {
    LazyImage::paintAheadInBackground();
    const std::shared_ptr<const LazyImage> picture =
        LazyImage::make(2, 2, [] { return filled(2, 2, Color::white()); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!picture->painted() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(picture->painted());
}

} // namespace
} // namespace kr
