#pragma once

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

#include <array>

namespace kr {

// 4x4 matrix, column-major (m[column * 4 + row]) as OpenGL expects it. Points are columns: p' = M p.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 translation(const Vec3& t);
    static Mat4 rotation(const Quat& q);
    static Mat4 scaling(const Vec3& s);
    static Mat4 trs(const Vec3& t, const Quat& r, const Vec3& s);
    // Left-handed view space (+Z forward) into OpenGL clip space (z in [-1, 1]).
    static Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearPlane,
                             float farPlane);
    // World to view for a camera at `eye` with the given rotation.
    static Mat4 view(const Vec3& eye, const Quat& rotation);

    float& at(int row, int column) { return m[static_cast<size_t>(column * 4 + row)]; }
    float at(int row, int column) const { return m[static_cast<size_t>(column * 4 + row)]; }

    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(const Vec3& p) const;
    // Applies the full projective transform and divides by w.
    Vec3 transformPointProjective(const Vec3& p, float* wOut = nullptr) const;
    Vec3 transformDirection(const Vec3& d) const;
    Mat4 inverse() const;
    Mat4 transposed() const;
    const float* data() const { return m.data(); }
};

} // namespace kr
