#pragma once

#include "platform/math/Gradient.h"
#include "platform/render/DynamicDrawable.h"

#include <deque>

namespace kr {

struct TrailSettings {
    float lifetimeSeconds = 0.5f; // how long a point of the ribbon stays
    float startWidth = 0.5f;      // world units at the node
    float endWidth = 0.0f;        // world units at the oldest point
    Gradient colorOverLife = Gradient::withAlpha({{0.0f, Color::white()}, {1.0f, Color(1, 1, 1, 0)}});
    float minVertexDistance = 0.1f; // a new point once the node has moved this far
    size_t maxPoints = 256;
    bool additive = false;
    TexturePtr texture;
};

// A camera-facing ribbon that follows its node and fades out over lifetimeSeconds. Points are
// recorded in onAfterFrame, after everything has moved for the frame.
class Trail : public DynamicDrawable {
public:
    struct Point {
        Vec3 position;
        float age = 0.0f;
    };

    Trail() = default;
    explicit Trail(TrailSettings settings) : settings_(std::move(settings)) {}

    const TrailSettings& settings() const { return settings_; }
    TrailSettings& editSettings() { return settings_; }

    // While not emitting no points are added; the existing ones still age away.
    bool emitting() const { return emitting_; }
    void setEmitting(bool on) { emitting_ = on; }
    void clear() { points_.clear(); }
    // Oldest first.
    const std::deque<Point>& points() const { return points_; }

    // Ages the points by `seconds` and records the node's position.
    void advance(float seconds);

    void onEnabled() override { clear(); }
    void onAfterFrame() override;

    void appendVertices(const ViewBasis& view, std::vector<DynamicVertex>& out) override;
    TexturePtr drawTexture() const override { return settings_.texture; }
    bool additive() const override { return settings_.additive; }

private:
    TrailSettings settings_;
    std::deque<Point> points_;
    bool emitting_ = true;
};

} // namespace kr
