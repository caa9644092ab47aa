/*
 * Packs small pictures into one texture on shelves that fill from left to right and stack
 * downwards. find() is the way in: it returns the region of a known picture, copies in a new or
 * edited one, or hands back the picture's own texture when it cannot be placed. Running out of
 * room only sets a flag; repacking waits for the first look-up with another frame number, because
 * it moves pictures that regions already handed out point at. Entries are keyed by address and
 * hold their source weakly, so the atlas keeps no picture alive.
 */
#include "platform/ui/UiAtlas.h"

#include <algorithm>

namespace kr {

// The lower limit leaves room for the white patch, which takes 4 + 2 * 2 = 8 texels each way with
// its border.
UiAtlas::UiAtlas(int size) : size_(std::max(size, 16)) {
    atlas_ = std::make_shared<Texture>(Image(size_, size_), TextureFilter::Linear, TextureWrap::Clamp);
    // Mip levels would blend neighbouring pictures; the UI is drawn near its own size anyway.
    atlas_->setMipmaps(false);
    startOver();
}

void UiAtlas::startOver() {
    // Only the shelves are reset. Entries keep their old places and the old texels remain, so a
    // caller that has entries must place them again or drop them.
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    // The white patch for plain quads, always first.
    int x = 0;
    int y = 0;
    // This cannot fail, as the shelves are empty and the atlas is at least 16 wide, so the result
    // is not checked.
    place(kWhitePatch, kWhitePatch, x, y);
    Image& atlas = atlas_->editImage();
    for (int row = y - kPadding; row < y + kWhitePatch + kPadding; ++row) {
        for (int column = x - kPadding; column < x + kWhitePatch + kPadding; ++column) {
            std::fill_n(atlas.rgba.begin() + static_cast<std::ptrdiff_t>(
                                                 (static_cast<size_t>(row) * static_cast<size_t>(size_) +
                                                  static_cast<size_t>(column)) *
                                                 4),
                        4, uint8_t{255});
        }
    }
    const float s = static_cast<float>(size_);
    // Both corners of the region are this one point, so any uv maps to the middle of the patch.
    // The v is flipped because image rows run top-down.
    const Vec2 centre{(static_cast<float>(x) + 0.5f * kWhitePatch) / s,
                      (s - static_cast<float>(y) - 0.5f * kWhitePatch) / s};
    white_ = {atlas_, centre, centre};
}

UiAtlas& UiAtlas::shared() {
    static UiAtlas atlas;
    return atlas;
}

UiAtlas::Region UiAtlas::regionOf(const Entry& entry) const {
    const float s = static_cast<float>(size_);
    // Image rows run top-down while v runs up from the bottom row (see the upload), so the picture's
    // v = 0 is its last row, which sits at atlas row y + height - 1.
    const float bottom = static_cast<float>(size_ - entry.y - entry.height) / s;
    // In an atlas of 1024, an entry at y = 100 that is 24 high spans v from 900 / 1024 to 924 /
    // 1024.
    const float top = static_cast<float>(size_ - entry.y) / s;
    return {atlas_,
            {static_cast<float>(entry.x) / s, bottom},
            {static_cast<float>(entry.x + entry.width) / s, top}};
}

// Reserves room for a picture and its border; x and y receive the picture's own corner inside the
// border and stay untouched on failure. The width is not checked against an empty shelf, so
// callers must pass one that fits the atlas, as the limits in find() ensure.
bool UiAtlas::place(int width, int height, int& x, int& y) {
    const int w = width + 2 * kPadding;
    const int h = height + 2 * kPadding;
    // The next shelf starts below the tallest picture of this one, and the rest of this shelf
    // stays unused until a start-over.
    if (shelfX_ + w > size_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    // A shelf opened just above stays open after a failure, so a lower picture can still find room
    // later in the frame.
    if (shelfY_ + h > size_) {
        return false;
    }
    x = shelfX_ + kPadding;
    y = shelfY_ + kPadding;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void UiAtlas::copyIn(const Texture& picture, const Entry& entry) {
    Image& atlas = atlas_->editImage();
    const Image& source = picture.image();
    const size_t atlasRow = static_cast<size_t>(size_) * 4;
    // Runs over the border too: at x = -2 and -1 the clamp gives column 0, which repeats the edge
    // texel. The entry must have the picture's current size, since its width is also the source's
    // row length.
    for (int y = -kPadding; y < entry.height + kPadding; ++y) {
        const int sy = std::clamp(y, 0, entry.height - 1);
        for (int x = -kPadding; x < entry.width + kPadding; ++x) {
            const int sx = std::clamp(x, 0, entry.width - 1);
            const size_t from =
                (static_cast<size_t>(sy) * static_cast<size_t>(entry.width) + static_cast<size_t>(sx)) * 4;
            const size_t to =
                static_cast<size_t>(entry.y + y) * atlasRow + static_cast<size_t>(entry.x + x) * 4;
            std::copy_n(source.rgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        atlas.rgba.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
}

void UiAtlas::startOverWithLastFrame() {
    // Still the number of the previous frame, because find() stores the new one only after this
    // call.
    const uint64_t last = frame_;
    std::erase_if(entries_,
                  [last](const auto& e) { return e.second.source.expired() || e.second.lastFrame != last; });
    // Holds the sources alive while they are copied. The entry pointers stay good when other
    // entries are erased, as an unordered_map does not move its elements.
    std::vector<std::pair<TexturePtr, Entry*>> kept;
    kept.reserve(entries_.size());
    for (auto& [key, e] : entries_) {
        kept.emplace_back(std::const_pointer_cast<Texture>(e.source.lock()), &e);
    }
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return a.second->height != b.second->height ? a.second->height > b.second->height
                                                    : a.second->order < b.second->order;
    });
    startOver();
    for (auto& [source, e] : kept) {
        if (place(e->width, e->height, e->x, e->y)) {
            // The picture may have been edited since its last copy; storing the version with the
            // fresh texels spares find() a second copy.
            e->version = source->version();
            copyIn(*source, *e);
        } else {
            entries_.erase(source.get()); // drawn alone until there is room again
        }
    }
}

UiAtlas::Region UiAtlas::find(const TexturePtr& picture, uint64_t frame) {
    // Comes before the null check, so a plain quad can also be the look-up that starts a frame.
    if (frame != frame_) {
        if (full_) {
            startOverWithLastFrame();
            full_ = false;
        }
        frame_ = frame;
    }
    if (!picture) {
        return white_;
    }
    Region whole{picture};
    if (picture == atlas_ || picture->filter() != TextureFilter::Linear || picture->image().empty()) {
        return whole;
    }
    const int width = picture->width();
    const int height = picture->height();
    // A shelf takes pictures up to a quarter of the atlas tall and half of it wide.
    if (width + 2 * kPadding > size_ / 2 || height + 2 * kPadding > size_ / 4) {
        // At the default size this turns away pictures wider than 508 or taller than 252.
        return whole;
    }
    auto it = entries_.find(picture.get());
    if (it != entries_.end() && it->second.source.lock() != picture) {
        entries_.erase(it); // another picture at a freed address
        it = entries_.end();
    }
    if (it != entries_.end()) {
        Entry& entry = it->second;
        if (entry.version != picture->version()) {
            if (entry.width != width || entry.height != height) {
                entries_.erase(it);
                // The new size does not match the reserved place, so the picture comes in again as
                // a new one. frame_ already equals `frame`, so this second call cannot rearrange
                // the atlas.
                return find(picture, frame);
            }
            entry.version = picture->version();
            copyIn(*picture, entry);
        }
        entry.lastFrame = frame;
        return regionOf(entry);
    }
    Entry entry;
    if (!place(width, height, entry.x, entry.y)) {
        // No entry is made, so the picture is tried again at its next look-up.
        full_ = true;
        return whole;
    }
    entry.source = picture;
    entry.version = picture->version();
    entry.width = width;
    entry.height = height;
    entry.lastFrame = frame;
    entry.order = nextOrder_++;
    copyIn(*picture, entry);
    return regionOf(entries_.emplace(picture.get(), entry).first->second);
}

} // namespace kr
