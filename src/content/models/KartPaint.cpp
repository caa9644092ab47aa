#include "content/models/KartPaint.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace kr {
namespace {

constexpr int kSize = 64;

Color scaled(Color c, float factor) {
    return {mathf::clamp01(c.r * factor), mathf::clamp01(c.g * factor), mathf::clamp01(c.b * factor), 1.0f};
}

// u across the picture (0 left .. 1 right), v down it (0 top .. 1 bottom). On the body's boxes u runs
// across the top and along the sides, so a band in u is a stripe down the bonnet and a panel on
// each side; a band near v = 1 is a skirt along the bottom of the sides.
// Painted when first drawn: a headless race never draws a kart.
template <typename Paint> TexturePtr painted(Paint paint) {
    return std::make_shared<Texture>(LazyImage::make(kSize, kSize, [paint] {
        Image image(kSize, kSize);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / kSize;
                const float v = (static_cast<float>(y) + 0.5f) / kSize;
                image.setPixel(x, y, paint(x, y, u, v));
            }
        }
        return image;
    }));
}

bool within(float value, float from, float to) {
    return value >= from && value < to;
}

// Stage 0: the kart's colour gone dull, with bare primer and rust showing through.
TexturePtr worn(const KartLook& look) {
    const Color paint = scaled(look.body, 0.85f);
    const Color primer = Color::fromHex(0x8C9097);
    const Color rust = Color::fromHex(0x7A4A2E);
    return painted([=](int, int, float u, float v) {
        if (std::hypot(u - 0.7f, v - 0.32f) < 0.07f || std::hypot(u - 0.22f, v - 0.7f) < 0.05f) {
            return rust;
        }
        if (std::hypot(u - 0.27f, v - 0.62f) < 0.19f || std::hypot(u - 0.74f, v - 0.3f) < 0.16f) {
            return primer;
        }
        return paint;
    });
}

TexturePtr coat(const KartLook& look, int stage) {
    const Color body = look.body;
    const Color accent = look.accent;
    const Color white = Color::fromHex(0xF4F4F0);
    const Color gold = Color::fromHex(0xF2B630);
    return painted([=](int x, int y, float u, float v) {
        Color c = body;
        if (stage == 1 && within(v, 0.78f, 0.86f)) {
            c = accent; // a pinstripe along the sides
        }
        if (stage == 2 && (within(u, 0.28f, 0.41f) || within(u, 0.59f, 0.72f))) {
            c = white;
        }
        if (stage >= 3) {
            if (within(u, 0.36f, 0.64f)) {
                c = accent;
            }
            if (within(u, 0.31f, 0.36f) || within(u, 0.64f, 0.69f) || within(v, 0.0f, 0.06f)) {
                c = gold;
            }
            if (v >= 0.72f) {
                const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
                c = dark ? Color::fromHex(0x15171B) : white;
            }
        }
        return c;
    });
}

TexturePtr suit(Color main, Color trim, int pattern) {
    return painted([=](int x, int y, float u, float v) {
        switch (pattern) {
        case 0: // a stripe down the middle
            return within(u, 0.42f, 0.58f) ? trim : main;
        case 1: // two-tone, trim on the shoulders
            return v < 0.4f ? trim : main;
        case 2: // chequered
            return ((x / 16) + (y / 16)) % 2 == 0 ? main : trim;
        case 3: // a diagonal sash
            return std::fabs(u - v) < 0.14f ? trim : main;
        case 4: // stripes round the body
            return (y / 8) % 2 == 0 ? main : trim;
        default: // plain, with a trim belt
            return within(v, 0.62f, 0.74f) ? trim : main;
        }
    });
}

} // namespace

TexturePtr KartPaint::body(const KartLook& look, int stage) {
    stage = std::clamp(stage, 0, kStages - 1);
    static std::mutex lock;
    using Key = std::tuple<float, float, float, float, float, float, int>;
    static std::map<Key, TexturePtr> cache;
    const Key key{look.body.r, look.body.g, look.body.b, look.accent.r, look.accent.g, look.accent.b, stage};
    const std::lock_guard<std::mutex> guard(lock);
    TexturePtr& texture = cache[key];
    if (!texture) {
        texture = stage == 0 ? worn(look) : coat(look, stage);
    }
    return texture;
}

const std::vector<TexturePtr>& KartPaint::driverSkins() {
    static const std::vector<TexturePtr> skins = [] {
        const struct {
            unsigned main;
            unsigned trim;
        } colours[] = {{0x1F3A93, 0xF4F4F0}, {0xF07C1E, 0x1B1C20}, {0x23A455, 0xFFE066},
                       {0x7B3FC4, 0xF4F4F0}, {0x1B1C20, 0xE8412C}, {0x14A3A8, 0xF4F4F0}};
        std::vector<TexturePtr> all;
        int pattern = 0;
        for (const auto& c : colours) {
            all.push_back(suit(Color::fromHex(c.main), Color::fromHex(c.trim), pattern++));
        }
        return all;
    }();
    return skins;
}

} // namespace kr
