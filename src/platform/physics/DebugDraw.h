#pragma once

#include "platform/math/Color.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

#include <string>
#include <vector>

// Debug drawing compiles out with -DKR_DEBUG_DRAW=0: the physics world then records nothing and the
// calls below cost nothing. When compiled in, nothing is recorded until a buffer is installed with
// PhysicsWorld::setDebugDraw.
#ifndef KR_DEBUG_DRAW
#define KR_DEBUG_DRAW 1
#endif

namespace kr {

// Lines, spheres and text collected during a frame for a renderer to draw afterwards. The renderer
// draws the buffer and then clears it.
class DebugDraw {
public:
    struct Line {
        Vec3 from;
        Vec3 to;
        Color color;
    };
    struct Sphere {
        Vec3 center;
        float radius = 0.0f;
        Color color;
    };
    struct Text {
        Vec3 position;
        std::string text;
        Color color;
    };

    void line(const Vec3& from, const Vec3& to, const Color& color) { lines_.push_back({from, to, color}); }
    void sphere(const Vec3& center, float radius, const Color& color) {
        spheres_.push_back({center, radius, color});
    }
    void text(const Vec3& position, std::string text, const Color& color) {
        texts_.push_back({position, std::move(text), color});
    }
    // An oriented box as its twelve edges.
    void box(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, const Color& color);

    const std::vector<Line>& lines() const { return lines_; }
    const std::vector<Sphere>& spheres() const { return spheres_; }
    const std::vector<Text>& texts() const { return texts_; }
    bool empty() const { return lines_.empty() && spheres_.empty() && texts_.empty(); }
    // Keeps the capacity, so a frame of drawing does not allocate once warmed up.
    void clear() {
        lines_.clear();
        spheres_.clear();
        texts_.clear();
    }

private:
    std::vector<Line> lines_;
    std::vector<Sphere> spheres_;
    std::vector<Text> texts_;
};

} // namespace kr
