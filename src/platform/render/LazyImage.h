#pragma once

#include "platform/render/Image.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace kr {

// A picture of a known size whose pixels are painted the first time they are asked for. A thread
// that asks before they are there paints them itself rather than wait for another (the worker that
// paints ahead runs at idle priority); the first painted is kept and every caller gets that one. A
// screen's pictures then cost nothing until the screen is drawn (a headless race never draws one).
// The painter must give the same picture on any thread.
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
    Painter paint_;
    mutable std::mutex keep_; // taken to keep the first picture painted
    mutable std::atomic<bool> painted_{false};
    mutable Image image_;
};

} // namespace kr
