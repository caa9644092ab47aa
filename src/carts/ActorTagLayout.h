#pragma once

#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/ui/UiRect.h"

#include <vector>

namespace kr {

// Where the drivers' name plates go on the screen this frame. A plate is one line: the flag, then
// the name, on a dark card whose bottom edge sits on the point over the kart. Its text is as tall as
// the tag would be in the world at the kart's distance, held between a minimum that still reads on
// a phone and a maximum that keeps a near kart's plate from covering the road. Plates never overlap
// each other nor the rects to keep clear (the countdown's digit): the nearest kart keeps its place,
// and each one further away takes the smallest move that is free, up the screen or, past a rect to
// keep clear, to its side. The result depends on this frame's inputs and the previous frame's order
// only, so a still field gives the same picture every frame.
class ActorTagLayout {
public:
    struct Settings {
        Vec2 screen{540.0f, 960.0f}; // window pixels
        float focal = 831.0f;        // pixels per world unit at one unit in front of the camera
        float nearClip = 0.3f;
        float worldHeight = 0.55f; // the name's height in the world
        float minHeight = 16.0f;   // the name's height on the screen, in pixels
        float maxHeight = 30.0f;
        float gap = 3.0f; // pixels between plates
        // Two karts swap which one keeps its place only when they are this much further apart in
        // depth than last frame's order says, so two karts abreast do not trade places every frame.
        float reorderDepth = 0.75f;
    };

    struct Tag {
        int id = 0;        // stable over the race: the order remembered between frames is by id
        Vec3 anchor;       // screen x, y in pixels (origin bottom-left), z the depth in front of the camera
        float textWidth;   // the name's width at a text height of one pixel
        bool flag = true;  // room for a flag before the name
        bool shown = true; // false: the kart or its tag is hidden
    };

    struct Plate {
        int id = 0;
        bool shown = false; // false: behind the camera, off the screen, or hidden
        float textHeight = 0.0f;
        UiScreenRect card;
        UiScreenRect flag; // empty when the tag has none
        UiScreenRect name;
    };

    ActorTagLayout();
    explicit ActorTagLayout(const Settings& settings) : settings_(settings) {}

    const Settings& settings() const { return settings_; }
    void setSettings(const Settings& settings) { settings_ = settings; }

    // One plate per tag, in the tags' order. The result lives until the next call: the layout runs
    // every frame, so it keeps its working lists instead of allocating them again.
    const std::vector<Plate>& place(const std::vector<Tag>& tags, const std::vector<UiScreenRect>& keepClear);

    // The name's height on the screen at that depth, held between the minimum and the maximum.
    float textHeightAt(float depth) const;

private:
    // The tags shown, nearest first, last frame's order kept unless depths say otherwise clearly.
    const std::vector<int>& order(const std::vector<Tag>& tags);

    Settings settings_;
    std::vector<int> lastOrder_; // ids
    // Working lists, kept between frames.
    std::vector<Plate> plates_;
    std::vector<char> visible_;
    std::vector<int> ids_;
    std::vector<int> fresh_;
    std::vector<UiScreenRect> taken_;
    std::vector<float> shifts_;
    std::vector<float> lifts_;
};

} // namespace kr
