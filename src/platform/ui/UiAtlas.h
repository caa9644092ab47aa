#pragma once

#include "platform/math/Vec2.h"
#include "platform/render/Texture.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace kr {

// One texture holding the UI's small generated pictures (icons, panels, markers), so that a screen
// of them batches into a few draws instead of one per picture. Pictures are copied in on first use
// with a border of repeated edge texels, so linear filtering never reaches a neighbour; a picture
// that is edited is copied again. Pictures too large for a shelf, or sampled with nearest
// filtering, stay on their own texture. When the atlas is full it starts over with what is still
// being drawn.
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
    // pictures around them.
    Region find(const TexturePtr& picture);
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
        uint64_t generation = 0;
    };

    bool place(int width, int height, int& x, int& y);
    void startOver();
    void copyIn(const Texture& picture, const Entry& entry);
    Region regionOf(const Entry& entry) const;

    int size_;
    TexturePtr atlas_;
    Region white_;
    std::unordered_map<const Texture*, Entry> entries_;
    uint64_t generation_ = 1;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
};

} // namespace kr
