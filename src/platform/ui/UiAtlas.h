#pragma once

#include "platform/math/Vec2.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kr {

// One texture holding the UI's small generated pictures (icons, panels, markers), so that a screen
// of them batches into a few draws instead of one per picture. Pictures are copied in on first use
// with a border of repeated edge texels, so linear filtering never reaches a neighbour; a picture
// that is edited is copied again. Pictures too large for a shelf, or sampled with nearest
// filtering, stay on their own texture. A picture never moves within a frame: the quads already
// made this frame sample where it sits. When the atlas is full, the rest of the frame's new pictures
// are drawn alone, and the next frame starts it over with the pictures the last one drew, tallest
// first so the shelves waste little.
class UiAtlas {
public:
    struct Region {
        TexturePtr texture; // the atlas, or the picture itself
        Vec2 uvMin{0.0f, 0.0f};
        Vec2 uvMax{1.0f, 1.0f};
        // A picture uv in [0, 1] mapped into the region.
        Vec2 map(Vec2 uv) const {
            return {uvMin.x + uv.x * (uvMax.x - uvMin.x), uvMin.y + uv.y * (uvMax.y - uvMin.y)};
        }
    };

    explicit UiAtlas(int size = kDefaultSize);
    static UiAtlas& shared();

    // Null (a plain tinted quad) maps to a white patch of the atlas, so plain quads batch with the
    // pictures around them. `frame` tells frames apart (RenderFrame::number): the atlas is only
    // rearranged at the first look-up of a new frame.
    Region find(const TexturePtr& picture, uint64_t frame);
    const TexturePtr& texture() const { return atlas_; }
    int size() const { return size_; }

    static constexpr int kDefaultSize = 1024;
    static constexpr int kPadding = 2;
    static constexpr int kWhitePatch = 4;

private:
    struct Entry {
        std::weak_ptr<const Texture> source;
        uint64_t version = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        uint64_t lastFrame = 0; // the last frame that drew it
        uint64_t order = 0;     // when it came in, to keep a start-over's layout the same run to run
    };

    bool place(int width, int height, int& x, int& y);
    void startOver();
    void startOverWithLastFrame();
    void copyIn(const Texture& picture, const Entry& entry);
    Region regionOf(const Entry& entry) const;

    int size_;
    TexturePtr atlas_;
    Region white_;
    std::unordered_map<const Texture*, Entry> entries_;
    uint64_t frame_ = 0;
    uint64_t nextOrder_ = 0;
    bool full_ = false; // a picture found no room this frame: start over at the next one
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
};

} // namespace kr
