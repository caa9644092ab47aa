#pragma once

#include "platform/render/Image.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace kr {

// A picture of a known size whose pixels are painted the first time they are asked for, by
// whichever thread asks first; any other thread asking meanwhile waits for them. A screen's
// pictures then cost nothing until the screen is drawn (a headless race never draws one), and a
// worker may paint them ahead of that.
class LazyImage {
public:
    using Painter = std::function<Image()>;

    // `paint` must give a picture of that size; another size is cropped or padded (transparent).
    LazyImage(int width, int height, Painter paint);
    LazyImage(const LazyImage&) = delete;
    LazyImage& operator=(const LazyImage&) = delete;

    // One to hand out; while paintAheadInBackground's worker runs, it is painted ahead of its need.
    static std::shared_ptr<const LazyImage> make(int width, int height, Painter paint);
    // Starts a thread that paints the pictures made from then on, oldest first, while the game
    // goes on; a second call does nothing. For a run that draws its screens.
    static void paintAheadInBackground();

    int width() const { return width_; }
    int height() const { return height_; }
    const Image& image() const;
    bool painted() const { return painted_.load(std::memory_order_acquire); }

private:
    int width_;
    int height_;
    mutable Painter paint_;
    mutable std::once_flag once_;
    mutable std::atomic<bool> painted_{false};
    mutable Image image_;
};

} // namespace kr
