/*
 * Paints a picture when its pixels are first asked for and keeps the result. Once painting ahead
 * is switched on, make() also queues each new picture for one background worker, which simply
 * calls image() as any other caller would. Pictures made before that, or built directly, are
 * painted only on demand.
 */
#include "platform/render/LazyImage.h"

#include "platform/core/IdlePriority.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <thread>

namespace kr {
namespace {

// The pictures waiting for the worker. Declared in this order so that the worker stops before the
// queue goes.
struct PaintAhead {
    std::mutex lock;
    std::condition_variable_any waiting;
    std::deque<std::weak_ptr<const LazyImage>> queue;
    bool on = false;
    std::jthread worker;
};

PaintAhead& paintAhead() {
    static PaintAhead instance;
    return instance;
}

void paintQueued(const std::stop_token& stop) {
    IdlePriority::lowerThisThread();
    PaintAhead& ahead = paintAhead();
    for (;;) {
        std::shared_ptr<const LazyImage> next;
        {
            std::unique_lock<std::mutex> guard(ahead.lock);
            ahead.waiting.wait(guard, stop, [&ahead] { return !ahead.queue.empty(); });
            // The wait also ends on a stop request, when the queue may be empty, so this must come
            // before front().
            if (stop.stop_requested()) {
                return;
            }
            // The queue holds weak references: a picture dropped while waiting gives null here and
            // is skipped unpainted.
            next = ahead.queue.front().lock();
            ahead.queue.pop_front();
        }
        // Painting happens after the guard is released, so make() never waits for a painter to
        // finish.
        if (next) {
            next->image();
        }
    }
}

} // namespace

std::shared_ptr<const LazyImage> LazyImage::make(int width, int height, Painter paint) {
    auto picture = std::make_shared<const LazyImage>(width, height, std::move(paint));
    PaintAhead& ahead = paintAhead();
    const std::lock_guard<std::mutex> guard(ahead.lock);
    if (ahead.on) {
        ahead.queue.push_back(picture);
        ahead.waiting.notify_one();
    }
    return picture;
}

void LazyImage::paintAheadInBackground() {
    PaintAhead& ahead = paintAhead();
    const std::lock_guard<std::mutex> guard(ahead.lock);
    if (!ahead.on) {
        ahead.on = true;
        ahead.worker = std::jthread(paintQueued);
    }
}

LazyImage::LazyImage(int width, int height, Painter paint)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), paint_(std::move(paint)) {}

const Image& LazyImage::image() const {
    if (!painted()) {
        // Painted outside keep_, so two threads may both do the work; the check under the lock
        // keeps the first result and drops the other.
        Image made = paint_ ? paint_() : Image();
        // Holds the picture to its announced size by cropping or padding at the right and bottom:
        // 6x2 painted for 4x4 keeps four columns of both rows and leaves two clear rows below.
        if (made.width != width_ || made.height != height_) {
            Image fitted(width_, height_);
            for (int y = 0; y < std::min(height_, made.height); ++y) {
                const auto row = made.rgba.begin() + static_cast<std::ptrdiff_t>(y) * made.width * 4;
                std::copy(row, row + static_cast<std::ptrdiff_t>(std::min(width_, made.width)) * 4,
                          fitted.rgba.begin() + static_cast<std::ptrdiff_t>(y) * width_ * 4);
            }
            made = std::move(fitted);
        }
        const std::lock_guard<std::mutex> guard(keep_);
        if (!painted()) {
            image_ = std::move(made);
            // Set last and with release order, so a thread that sees the flag through an acquiring
            // load also sees the finished pixels.
            painted_.store(true, std::memory_order_release);
        }
    }
    return image_;
}

} // namespace kr
