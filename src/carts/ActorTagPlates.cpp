/*
 * Turns the registered driver tags into on-screen plates once per frame. add() collects the tags,
 * and onAfterFrame() drops the dead ones, measures changed names, projects each tag's point
 * through the camera and hands the list to ActorTagLayout, whose rects show() copies onto the UI.
 * Layout works in window pixels while the UI's sizes and fonts are in canvas units, so the canvas
 * scale converts between them. Entries, layout tags and plates share one index, which has to hold
 * from the building of the list to the last show().
 */
#include "carts/ActorTagPlates.h"

#include "carts/ActorTag.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiCanvasHost.h"

#include <algorithm>
#include <cmath>

namespace kr {
namespace {

constexpr Color kCardColor = Color::fromHex(0x141833, 0.72f);
constexpr float kMeasureSize = 100.0f; // canvas units the names are measured at

UiRect& stretched(UiRect& parent, const char* name) {
    UiRect& rect = parent.addChild(name);
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    return rect;
}

// `on` is in pixels and sizeDelta in canvas units: a card 90 pixels wide at scale 1.5 gets 60
// units. The pivot goes to the lower-left corner first, because on.min is that corner.
void placeRect(UiRect& rect, const UiScreenRect& on, float scale) {
    rect.pivot = {0.0f, 0.0f};
    rect.sizeDelta = on.size() * (1.0f / scale);
    rect.setScreenPosition(on.min);
}

} // namespace

ActorTagPlates& ActorTagPlates::of(Scene& scene) {
    if (ActorTagPlates* plates = scene.findObjectOfType<ActorTagPlates>()) {
        return *plates;
    }
    return scene.createObject("DriverTagPlates").addComponent<ActorTagPlates>();
}

// Adding the same tag twice keeps the first entry. Ids only count up and are not reused after a
// tag leaves, so a newcomer cannot inherit a departed tag's place in the layout's remembered
// order.
void ActorTagPlates::add(ActorTag& tag) {
    for (const Entry& entry : entries_) {
        if (entry.tag == &tag) {
            return;
        }
    }
    Entry entry;
    entry.tag = Ref<ActorTag>(&tag);
    entry.id = nextId_++;
    entries_.push_back(std::move(entry));
}

UiRect* ActorTagPlates::layer(UiCanvas& canvas) {
    if (UiRect* live = layer_.get()) {
        return live;
    }
    // Under every screen of the HUD: the countdown, the player's own tag and the panels draw over it.
    UiRect& made = stretched(canvas.root(), "DriverTags");
    made.setAsFirstSibling();
    stretched(made, "Cards");
    stretched(made, "Flags");
    stretched(made, "Names");
    layer_ = Ref<UiRect>(&made);
    // The plates' rects hung under the lost layer. An empty card reference is what makes
    // onAfterFrame() call makeRects() again for the entry.
    for (Entry& entry : entries_) {
        entry.card.reset();
    }
    return &made;
}

// The child indices 0, 1 and 2 rely on layer() creating Cards, Flags and Names in that order.
void ActorTagPlates::makeRects(UiRect& layer, Entry& entry) {
    UiRect& card = layer.children()[0]->addChild("DriverTagCard");
    UiImage& cardImage = card.image();
    cardImage.color = kCardColor;
    cardImage.raycastTarget = false; // a finger on a plate still steers
    UiRect& flag = layer.children()[1]->addChild("DriverTagFlag");
    flag.image().raycastTarget = false;
    UiRect& name = layer.children()[2]->addChild("DriverTagName");
    TextLabel& label = name.label();
    label.alignment = TextAlignment::Left;
    label.singleLine = true;
    label.richText = false; // a driver called "<size=900>" is shown as written
    entry.card = Ref<UiRect>(&card);
    entry.flag = Ref<UiRect>(&flag);
    entry.name = Ref<UiRect>(&name);
}

// The result refers to a member list that the next call overwrites.
const std::vector<UiScreenRect>& ActorTagPlates::keepClear(const UiCanvas& canvas) {
    std::vector<UiScreenRect>& rects = keepClear_;
    rects.clear();
    const auto showing = [](const UiRect* rect) {
        return rect != nullptr && rect->activeInHierarchy() && rect->groupAlpha() > 0.0f;
    };
    for (const char* name : kKeepClearPanels) {
        if (const UiRect* rect = canvas.root().find(name); showing(rect)) {
            rects.push_back(rect->screenRect());
        }
    }
    const UiRect* rect = canvas.root().find(kKeepClearText);
    const TextLabel* label = rect != nullptr ? rect->findLabel() : nullptr;
    if (label == nullptr || label->text.empty() || !showing(rect)) {
        return rects;
    }
    // The ink of the glyphs, not the rect: the countdown's rect is far wider than its digit.
    const UiScreenRect around = rect->screenRect();
    const float scale = canvas.scaleFactor();
    const Vec2 units = around.size() * (1.0f / std::max(scale, 1e-3f));
    const TextLayout& laid = label->layout(units, scale);
    if (laid.quads.empty()) {
        return rects;
    }
    // Starts from the first glyph rather than from zero, which would stretch the box to the rect's
    // corner.
    UiScreenRect ink{laid.quads[0].min, laid.quads[0].max};
    for (const TextQuad& quad : laid.quads) {
        ink.min = {std::min(ink.min.x, quad.min.x), std::min(ink.min.y, quad.min.y)};
        ink.max = {std::max(ink.max.x, quad.max.x), std::max(ink.max.y, quad.max.y)};
    }
    // Glyph quads are in canvas units from the rect's lower-left corner. With that corner at x 200
    // and scale 1.5, ink from 40 to 70 covers pixels 260 to 305.
    rects.push_back({around.min + ink.min * scale, around.min + ink.max * scale});
    return rects;
}

void ActorTagPlates::show(const Entry& entry, const ActorTagLayout::Plate& plate, float scale) const {
    UiRect* card = entry.card.get();
    UiRect* flag = entry.flag.get();
    UiRect* name = entry.name.get();
    const ActorTag* tag = entry.tag.get();
    if (card == nullptr || flag == nullptr || name == nullptr) {
        return;
    }
    // Visibility is set before the early return, so a plate that is no longer placed disappears
    // instead of staying at its last spot.
    card->active = plate.shown;
    name->active = plate.shown;
    flag->active = plate.shown && tag != nullptr && tag->flag != nullptr;
    if (!plate.shown || tag == nullptr) {
        return;
    }
    placeRect(*card, plate.card, scale);
    placeRect(*name, plate.name, scale);
    TextLabel& label = name->label();
    label.text = tag->label;
    label.fontSize = plate.textHeight / scale;
    if (flag->active) {
        placeRect(*flag, plate.flag, scale);
        flag->image().texture = tag->flag;
    }
}

void ActorTagPlates::onAfterFrame() {
    // A kart gone from the race takes its plate with it.
    std::erase_if(entries_, [](const Entry& entry) {
        // Runs before anything else in the frame, since the loop below dereferences entry.tag
        // without a check.
        if (entry.tag) {
            return false;
        }
        for (const Ref<UiRect>& rect : {entry.card, entry.flag, entry.name}) {
            if (UiRect* live = rect.get()) {
                live->destroy();
            }
        }
        return true;
    });
    UiCanvasHost* host = host_.find([this] { return Ref<UiCanvasHost>(UiCanvasHost::inScene(scene())); });
    const Camera* camera = camera_.find([] { return Ref<Camera>(Camera::main()); });
    if (host == nullptr || camera == nullptr) {
        return;
    }
    UiCanvas& canvas = host->canvas();
    UiRect* plateLayer = layer(canvas);
    // The floor keeps the divisions by scale finite when the canvas reports zero.
    const float scale = std::max(canvas.scaleFactor(), 1e-3f);

    ActorTagLayout::Settings settings = layout_.settings();
    settings.screen = {static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight())};
    // Half the screen's height over the tangent of half the vertical view angle: 960 pixels at 60
    // degrees give 480 / 0.577, about 831.
    settings.focal = settings.screen.y * 0.5f / std::tan(camera->fieldOfView() * mathf::kDegToRad * 0.5f);
    settings.nearClip = camera->nearClip();
    settings.worldHeight = ActorTag::kTextHeight;
    settings.minHeight = kMinTextHeight * scale;
    settings.maxHeight = kMaxTextHeight * scale;
    settings.gap = 6.0f * scale;
    layout_.setSettings(settings);

    std::vector<ActorTagLayout::Tag>& tags = tags_;
    tags.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        const ActorTag& tag = *entry.tag;
        if (!entry.card) {
            makeRects(*plateLayer, entry);
        }
        if (entry.measured != tag.label || entry.textWidth <= 0.0f) {
            // Measures on a copy, leaving the live label's text and size alone.
            TextLabel probe = entry.name->label();
            probe.text = tag.label;
            probe.fontSize = kMeasureSize;
            // No font installed: a rough width keeps the plates apart all the same.
            const float measured = probe.measure().x / kMeasureSize;
            // Widths are per unit of text height, so one measurement serves every distance. The
            // fallback counts bytes: a 10-byte name gets 5.5, or 220 pixels at a height of 40.
            entry.textWidth = measured > 0.0f ? measured : 0.55f * static_cast<float>(tag.label.size());
            entry.measured = tag.label;
        }
        ActorTagLayout::Tag laid;
        laid.id = entry.id;
        laid.anchor = camera->worldToScreenPoint(tag.node().position());
        laid.textWidth = entry.textWidth;
        laid.flag = tag.flag != nullptr;
        // A hidden tag still goes into the list, marked as not shown; skipping it would shift the
        // later plates onto the wrong entries.
        laid.shown = tag.displaysOn && !tag.label.empty() && tag.object().activeInHierarchy();
        tags.push_back(laid);
    }
    plates_ = layout_.place(tags, keepClear(canvas));
    for (size_t i = 0; i < entries_.size(); ++i) {
        show(entries_[i], plates_[i], scale);
    }
}

} // namespace kr
