#pragma once

// A winding, hilly mesh road and a driver that follows it like a kart controller. Shared by the
// physics tests and the physics benchmark.

#include "platform/math/Mathf.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace roadscenario {

using kr::Vec3;

// A road that winds left and right and climbs and dips: rows of vertices every `step` units along it,
// `across` vertices over its 10-unit width, two triangles per quad. The default is 300 units sampled
// every half unit with 5 vertices across: 4800 triangles. Crests are gentle enough that a kart at
// 40 units/s stays down by gravity alone (speed² × curvature < g), so any lift-off is the mesh's fault.
struct Road {
    static constexpr float kHalfWidth = 5.0f;
    float length;
    float step;
    int across;

    std::vector<Vec3> centre;  // one point per row
    std::vector<Vec3> tangent; // unit, along the road including the slope
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;

    static float height(float s) {
        return 1.0f * std::sin(2.0f * kr::mathf::kPi * s / 100.0f) +
               0.8f * std::sin(2.0f * kr::mathf::kPi * s / 230.0f);
    }
    static float heading(float s) { return 0.5f * std::sin(2.0f * kr::mathf::kPi * s / 200.0f); }

    explicit Road(float length_ = 300.0f, float step_ = 0.5f, int across_ = 5)
        : length(length_), step(step_), across(across_) {
        Vec3 flat{0, 0, 0};
        const int rows = static_cast<int>(std::lround(length / step)) + 1;
        for (int r = 0; r < rows; ++r) {
            const float s = static_cast<float>(r) * step;
            const Vec3 forward{std::sin(heading(s)), 0, std::cos(heading(s))};
            const Vec3 right{forward.z, 0, -forward.x};
            const Vec3 c{flat.x, height(s), flat.z};
            centre.push_back(c);
            for (int i = 0; i < across; ++i) {
                const float offset =
                    -kHalfWidth + 2.0f * kHalfWidth * static_cast<float>(i) / static_cast<float>(across - 1);
                vertices.push_back(c + right * offset);
            }
            flat += forward * step;
        }
        for (int r = 0; r + 1 < rows; ++r) {
            tangent.push_back(
                (centre[static_cast<size_t>(r + 1)] - centre[static_cast<size_t>(r)]).normalized());
            for (int i = 0; i + 1 < across; ++i) {
                const auto v = [&](int row, int col) { return static_cast<uint32_t>(row * across + col); };
                indices.insert(indices.end(), {v(r, i), v(r + 1, i), v(r + 1, i + 1)});
                indices.insert(indices.end(), {v(r, i), v(r + 1, i + 1), v(r, i + 1)});
            }
        }
        tangent.push_back(tangent.back());
    }

    // The nearest row to a point, searching forward from the last one.
    size_t nearestRow(const Vec3& p, size_t from) const {
        size_t best = from;
        float bestDistance = std::numeric_limits<float>::max();
        for (size_t r = from > 10 ? from - 10 : 0; r < std::min(centre.size(), from + 40); ++r) {
            const Vec3 d{p.x - centre[r].x, 0, p.z - centre[r].z};
            if (d.lengthSquared() < bestDistance) {
                bestDistance = d.lengthSquared();
                best = r;
            }
        }
        return best;
    }
};

// Drives along the road the way a kart controller does: every step the horizontal velocity points
// along the road at a fixed speed, the vertical velocity is left to gravity and contacts, and the kart
// is turned to face along the road.
//
// A looping driver jumps back to the start near the end of the road, keeping its offset from the
// centre line, so a benchmark can drive for as long as it likes.
class RoadDriver : public kr::Component {
public:
    RoadDriver(const Road& road, float speed, bool loops = false)
        : road_(road), speed_(speed), loops_(loops) {}

    void onPhysicsStep() override {
        auto& body = *object().getComponent<kr::PhysicsBody>();
        row_ = road_.nearestRow(node().position(), row_);
        if (loops_ && row_ + 20 >= road_.centre.size()) {
            node().setPosition(node().position() - road_.centre[row_] + road_.centre[2]);
            row_ = 2;
        }
        const Vec3 along = road_.tangent[row_];
        const Vec3 flat = Vec3{along.x, 0, along.z}.normalized();
        body.setVelocity(flat * speed_ + Vec3{0, body.velocity().y, 0});
        node().setRotation(kr::Quat::lookRotation(along, Vec3::up()));
    }

    size_t row() const { return row_; }

private:
    const Road& road_;
    float speed_;
    bool loops_;
    size_t row_ = 0;
};

} // namespace roadscenario
