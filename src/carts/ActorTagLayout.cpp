#include "carts/ActorTagLayout.h"

#include <algorithm>
#include <cmath>

namespace kr {
namespace {

// The card around the name, in text heights.
constexpr float kPadX = 0.3f;
constexpr float kPadY = 0.18f;
constexpr float kFlagHeight = 0.8f;
constexpr float kFlagAspect = 16.0f / 11.0f; // the flags' pictures
constexpr float kFlagGap = 0.3f;
// A step sideways costs more than one up: a plate above its kart still reads as that kart's. A lift
// over a rect to keep clear costs more than either: it carries the plate into the far karts' plates.
constexpr float kSidewaysCost = 1.5f;
constexpr float kOverClearCost = 5.0f;

UiScreenRect moved(const UiScreenRect& rect, Vec2 by) {
    return {rect.min + by, rect.max + by};
}

// Closer than `gap` counts as touching; a plate placed exactly `gap` away does not.
bool crowds(const UiScreenRect& a, const UiScreenRect& b, float gap) {
    const float reach = gap - 0.01f;
    return a.min.x < b.max.x + reach && b.min.x < a.max.x + reach && a.min.y < b.max.y + reach &&
           b.min.y < a.max.y + reach;
}

bool crowdsAny(const UiScreenRect& card, const std::vector<UiScreenRect>& taken, float gap) {
    return std::any_of(taken.begin(), taken.end(),
                       [&](const UiScreenRect& other) { return crowds(card, other, gap); });
}

// A field is a handful of karts (a crowd race a hundred): a look-up by scanning beats a map that
// allocates every frame. tags.size() when the id is not there.
size_t indexOf(const std::vector<ActorTagLayout::Tag>& tags, int id) {
    return static_cast<size_t>(
        std::find_if(tags.begin(), tags.end(), [id](const ActorTagLayout::Tag& t) { return t.id == id; }) -
        tags.begin());
}

} // namespace

ActorTagLayout::ActorTagLayout() : settings_(Settings{}) {}

float ActorTagLayout::textHeightAt(float depth) const {
    const float projected =
        depth > 0.0f ? settings_.worldHeight * settings_.focal / depth : settings_.maxHeight;
    return std::clamp(projected, settings_.minHeight, settings_.maxHeight);
}

const std::vector<int>& ActorTagLayout::order(const std::vector<Tag>& tags) {
    const auto shown = [&](int id) {
        const size_t i = indexOf(tags, id);
        return i < tags.size() && visible_[i] != 0;
    };
    ids_.clear();
    for (int id : lastOrder_) {
        if (shown(id)) {
            ids_.push_back(id);
        }
    }
    fresh_.clear();
    for (size_t i = 0; i < tags.size(); ++i) {
        if (visible_[i] != 0 && std::find(ids_.begin(), ids_.end(), tags[i].id) == ids_.end()) {
            fresh_.push_back(tags[i].id);
        }
    }
    const auto depth = [&](int id) { return tags[indexOf(tags, id)].anchor.z; };
    std::sort(fresh_.begin(), fresh_.end(),
              [&](int a, int b) { return depth(a) != depth(b) ? depth(a) < depth(b) : a < b; });
    ids_.insert(ids_.end(), fresh_.begin(), fresh_.end());
    for (size_t i = 1; i < ids_.size(); ++i) {
        for (size_t j = i; j > 0 && depth(ids_[j]) < depth(ids_[j - 1]) - settings_.reorderDepth; --j) {
            std::swap(ids_[j], ids_[j - 1]);
        }
    }
    lastOrder_ = ids_;
    return ids_;
}

const std::vector<ActorTagLayout::Plate>& ActorTagLayout::place(const std::vector<Tag>& tags,
                                                                const std::vector<UiScreenRect>& keepClear) {
    const Settings& s = settings_;
    plates_.assign(tags.size(), Plate{});
    visible_.assign(tags.size(), 0);
    for (size_t i = 0; i < tags.size(); ++i) {
        const Tag& tag = tags[i];
        plates_[i].id = tag.id;
        const Vec3& a = tag.anchor;
        visible_[i] = tag.shown && a.z > s.nearClip && a.x >= 0.0f && a.x <= s.screen.x && a.y >= 0.0f &&
                      a.y <= s.screen.y;
    }

    taken_.assign(keepClear.begin(), keepClear.end());
    for (int id : order(tags)) {
        const size_t i = indexOf(tags, id);
        const Tag& tag = tags[i];
        Plate& plate = plates_[i];
        const float h = textHeightAt(tag.anchor.z);
        const float flagWidth = tag.flag ? h * kFlagHeight * kFlagAspect : 0.0f;
        const float nameWidth = std::max(tag.textWidth, 0.0f) * h;
        const float width = h * kPadX * 2.0f + flagWidth + (tag.flag ? h * kFlagGap : 0.0f) + nameWidth;
        const float height = h * (1.0f + kPadY * 2.0f);
        // The card's bottom edge sits on the point over the kart; a kart at the screen's edge keeps
        // its whole plate on the screen.
        float left = tag.anchor.x - width * 0.5f;
        if (width <= s.screen.x) {
            left = std::clamp(left, 0.0f, s.screen.x - width);
        }
        const UiScreenRect natural{{left, tag.anchor.y}, {left + width, tag.anchor.y + height}};

        shifts_.assign(1, 0.0f);
        for (const UiScreenRect& clear : keepClear) {
            // Held on the screen: a plate a little too wide to pass the rect is then refused as crowding it.
            for (float shift : {clear.min.x - s.gap - natural.max.x, clear.max.x + s.gap - natural.min.x}) {
                shifts_.push_back(std::clamp(shift, -natural.min.x, s.screen.x - natural.max.x));
            }
        }
        float bestCost = 0.0f;
        UiScreenRect best{};
        bool found = false;
        for (float shift : shifts_) {
            const UiScreenRect across = moved(natural, {shift, 0.0f});
            // The lowest free height: the natural one, else just above one of the cards in the way.
            lifts_.assign(1, 0.0f);
            for (const UiScreenRect& other : taken_) {
                const float lift = other.max.y + s.gap - natural.min.y;
                if (lift > 0.0f) {
                    lifts_.push_back(lift);
                }
            }
            std::sort(lifts_.begin(), lifts_.end());
            for (float lift : lifts_) {
                const UiScreenRect card = moved(across, {0.0f, lift});
                if (crowdsAny(card, taken_, s.gap)) {
                    continue;
                }
                const bool overClear =
                    std::any_of(keepClear.begin(), keepClear.end(), [&](const UiScreenRect& k) {
                        return k.max.y > natural.min.y && k.max.y <= card.min.y && k.min.x < card.max.x &&
                               card.min.x < k.max.x;
                    });
                const float cost =
                    lift * (overClear ? kOverClearCost : 1.0f) + std::fabs(shift) * kSidewaysCost;
                if (!found || cost < bestCost) {
                    found = true;
                    bestCost = cost;
                    best = card;
                }
                break;
            }
        }
        // The highest lift clears every card, so there is always a place.
        taken_.push_back(best);
        plate.shown = true;
        plate.textHeight = h;
        plate.card = best;
        const float flagLeft = best.min.x + h * kPadX;
        const float middle = best.center().y;
        if (tag.flag) {
            plate.flag = {{flagLeft, middle - h * kFlagHeight * 0.5f},
                          {flagLeft + flagWidth, middle + h * kFlagHeight * 0.5f}};
        }
        const float nameLeft = flagLeft + flagWidth + (tag.flag ? h * kFlagGap : 0.0f);
        plate.name = {{nameLeft, middle - h * 0.5f}, {nameLeft + nameWidth, middle + h * 0.5f}};
    }
    return plates_;
}

} // namespace kr
