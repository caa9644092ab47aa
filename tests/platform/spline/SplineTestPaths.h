#pragma once

#include "platform/scene/Engine.h"
#include "platform/spline/SplinePath.h"
#include "platform/spline/SplinePoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kr::test {

// A long path weaving in all three axes (about 1,300 units).
inline std::vector<SplinePoint> wavyPath() {
    std::vector<SplinePoint> points;
    for (int i = 0; i < 120; ++i) {
        const float s = static_cast<float>(i);
        points.push_back({{s * 10.0f, 8.0f * std::sin(s * 0.3f), 30.0f * std::sin(s * 0.5f)},
                          4.0f + std::sin(s),
                          Vec3::up()});
    }
    return points;
}

// Mostly straight ahead but over steep hills, banked alternately left and right.
inline std::vector<SplinePoint> hillyPath() {
    std::vector<SplinePoint> points;
    for (int i = 0; i < 80; ++i) {
        const float s = static_cast<float>(i);
        const float bank = 0.4f * std::sin(s * 0.7f);
        points.push_back({{3.0f * std::sin(s * 0.2f), 15.0f * std::sin(s * 0.9f), s * 8.0f},
                          6.0f,
                          Vec3{std::sin(bank), std::cos(bank), 0.0f}});
    }
    return points;
}

// Up the z axis, a tight U-turn, and back down parallel to the way up, `gap` units to the side.
inline std::vector<SplinePoint> hairpinPath(float gap = 3.0f) {
    std::vector<SplinePoint> points;
    for (int z = 0; z <= 100; z += 20) {
        points.push_back({{0.0f, 0.0f, static_cast<float>(z)}});
    }
    const float r = gap * 0.5f;
    for (int k = 1; k < 4; ++k) {
        const float a = 3.14159265f * (1.0f - static_cast<float>(k) / 4.0f);
        points.push_back({{r + r * std::cos(a), 0.0f, 100.0f + r * std::sin(a)}});
    }
    for (int z = 100; z >= 0; z -= 20) {
        points.push_back({{gap, 0.0f, static_cast<float>(z)}});
    }
    return points;
}

inline std::vector<SplinePoint> straightPath(float length, int pointCount, float size = 1.0f) {
    std::vector<SplinePoint> points;
    for (int i = 0; i < pointCount; ++i) {
        points.push_back(
            {{0.0f, 0.0f, length * static_cast<float>(i) / static_cast<float>(pointCount - 1)}, size});
    }
    return points;
}

// A fresh engine per test with helpers to put paths into its scene.
class SplineScene : public ::testing::Test {
protected:
    SplinePath& makePath(const std::vector<SplinePoint>& points, const std::string& name = "path") {
        SceneObject& o = engine.scene().createObject(name);
        SplinePath& path = o.addComponent<SplinePath>();
        EXPECT_TRUE(path.setPoints(points));
        return path;
    }

    Engine engine;
};

} // namespace kr::test
