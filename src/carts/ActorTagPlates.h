#pragma once

#include "carts/ActorTagLayout.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneLookup.h"

#include <string>
#include <vector>

namespace kr {

class ActorTag;
class Camera;
class Scene;
class UiCanvas;
class UiCanvasHost;
class UiRect;

// Draws the drivers' tags of a race as plates on the race's screen-space UI, under every screen of
// the HUD, laid out each frame by ActorTagLayout once the camera has moved. The cards, the flags and
// the names each sit in a layer of their own, so the batcher draws every card in one go and every
// name in another (their glyphs share the font's atlas); only each flag costs a draw of its own.
class ActorTagPlates : public Component {
public:
    // The HUD's rects a plate keeps clear of while they show: the countdown's digit (its ink, not its
    // wide rect), the position and coin badges, the player's own tag.
    static constexpr const char* kKeepClearText = "CountdownText";
    static constexpr const char* kKeepClearPanels[] = {"PlayerPosition", "Coins", "You"};
    // Heights of a plate's name, in canvas units: the window's scale makes them pixels.
    static constexpr float kMinTextHeight = 32.0f;
    static constexpr float kMaxTextHeight = 58.0f;

    // The scene's plates, made on first use.
    static ActorTagPlates& of(Scene& scene);

    void add(ActorTag& tag);
    // What the last frame placed, in the order the tags were added.
    const std::vector<ActorTagLayout::Plate>& plates() const { return plates_; }

    void onAfterFrame() override;

private:
    struct Entry {
        Ref<ActorTag> tag;
        int id = 0; // the layout remembers its order by it, across tags that leave
        Ref<UiRect> card;
        Ref<UiRect> flag;
        Ref<UiRect> name;
        std::string measured; // the text textWidth was measured for
        float textWidth = 0.0f;
    };

    UiRect* layer(UiCanvas& canvas);
    void makeRects(UiRect& layer, Entry& entry);
    void show(const Entry& entry, const ActorTagLayout::Plate& plate, float scale) const;
    const std::vector<UiScreenRect>& keepClear(const UiCanvas& canvas);

    std::vector<Entry> entries_;
    std::vector<ActorTagLayout::Plate> plates_;
    // Working lists of the frame's layout, kept so a race frame allocates nothing for them.
    std::vector<ActorTagLayout::Tag> tags_;
    std::vector<UiScreenRect> keepClear_;
    ActorTagLayout layout_;
    SceneLookup<Camera> camera_;
    // Remembered like the camera: a headless race has no canvas, and looking for it searched the whole
    // scene every frame (a third of a six-kart race frame).
    SceneLookup<UiCanvasHost> host_;
    Ref<UiRect> layer_;
    int nextId_ = 0;
};

} // namespace kr
