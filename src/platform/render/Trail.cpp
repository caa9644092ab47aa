/*
 * Records where a node has been and turns that path into a ribbon of triangles turned towards the
 * camera. On each call advance ages the points, drops expired ones from the front of the queue and
 * lets the newest follow the node. appendVertices reads the same queue without changing it, and
 * both rely on its oldest-first order.
 */
#include "platform/render/Trail.h"

#include "platform/scene/SceneNode.h"
#include "platform/scene/Time.h"

#include <algorithm>

namespace kr {

void Trail::onAfterFrame() {
    advance(time().frameSeconds());
}

void Trail::advance(float seconds) {
    const float dt = std::max(seconds, 0.0f);
    for (Point& p : points_) {
        p.age += dt;
    }
    while (!points_.empty() && points_.front().age >= settings_.lifetimeSeconds) {
        points_.pop_front();
    }
    if (!emitting_) {
        return;
    }
    const Vec3 here = node().position();
    // The newest point rides with the node until it has moved far enough to leave one behind.
    if (points_.size() >= 2 &&
        Vec3::distance(points_[points_.size() - 2].position, here) < settings_.minVertexDistance) {
        // The distance is taken from the point before the newest: at a spacing of 0.1, a node 0.06
        // away drags its last point along, and one 0.12 away adds a point.
        points_.back().position = here;
        points_.back().age = 0.0f;
        return;
    }
    points_.push_back({here, 0.0f});
    // Two points stay even if maxPoints is smaller, since a ribbon needs two.
    while (points_.size() > std::max<size_t>(settings_.maxPoints, 2)) {
        points_.pop_front();
    }
}

void Trail::appendVertices(const ViewBasis& view, std::vector<DynamicVertex>& out) {
    if (points_.size() < 2) {
        return;
    }
    const float lifetime = std::max(settings_.lifetimeSeconds, 1e-4f);
    const size_t n = points_.size();
    std::vector<DynamicVertex> edges;
    edges.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        const Vec3& p = points_[i].position;
        const Vec3 tangent = points_[std::min(i + 1, n - 1)].position - points_[i == 0 ? 0 : i - 1].position;
        Vec3 side = Vec3::cross(tangent, view.position - p).normalized();
        // A zero tangent, or one aimed at the eye, gives no sideways direction, so the view's
        // right stands in.
        if (side.lengthSquared() == 0.0f) {
            side = view.right;
        }
        const float life = mathf::clamp01(points_[i].age / lifetime);
        const float half = mathf::lerp(settings_.startWidth, settings_.endWidth, life) * 0.5f;
        const Color c = settings_.colorOverLife.evaluate(life);
        const float v = static_cast<float>(i) / static_cast<float>(n - 1);
        edges.push_back({p - side * half, {v, 0}, c});
        edges.push_back({p + side * half, {v, 1}, c});
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const DynamicVertex& a = edges[i * 2];
        const DynamicVertex& b = edges[i * 2 + 1];
        const DynamicVertex& c = edges[i * 2 + 2];
        const DynamicVertex& d = edges[i * 2 + 3];
        out.insert(out.end(), {a, c, b, b, c, d});
    }
}

} // namespace kr
