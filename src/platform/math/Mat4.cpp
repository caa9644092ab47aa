/*
 * Builds, multiplies, applies and inverts 4x4 transforms. The builders start from the default
 * identity and overwrite the terms they need. Because points are columns, the right-hand factor of
 * a product acts first: trs scales, then rotates, then moves, and view moves by -eye before
 * undoing the camera's rotation. Points pick up the translation column while directions skip it,
 * and of the transform methods only transformPointProjective reads the bottom row.
 */
#include "platform/math/Mat4.h"

#include <cmath>

namespace kr {

Mat4 Mat4::translation(const Vec3& t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

// Expects a unit quaternion; another length would add scale and skew. For 90 degrees about Y, y
// and w are about 0.7071, so wy and yy are 0.5 and the third column becomes (1, 0, 0): +Z turns to
// +X.
Mat4 Mat4::rotation(const Quat& q) {
    Mat4 r;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.at(0, 0) = 1 - 2 * (yy + zz);
    r.at(0, 1) = 2 * (xy - wz);
    r.at(0, 2) = 2 * (xz + wy);
    r.at(1, 0) = 2 * (xy + wz);
    r.at(1, 1) = 1 - 2 * (xx + zz);
    r.at(1, 2) = 2 * (yz - wx);
    r.at(2, 0) = 2 * (xz - wy);
    r.at(2, 1) = 2 * (yz + wx);
    r.at(2, 2) = 1 - 2 * (xx + yy);
    return r;
}

Mat4 Mat4::scaling(const Vec3& s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Mat4 Mat4::trs(const Vec3& t, const Quat& q, const Vec3& s) {
    Mat4 r = rotation(q);
    // Scaling the columns of the rotation equals rotation * scaling, so the scale acts along the
    // object's own axes. A zero scale makes the matrix singular, and inverse() then returns
    // identity.
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) *= s.x;
        r.at(row, 1) *= s.y;
        r.at(row, 2) *= s.z;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    Mat4 r;
    // Cotangent of half the vertical field of view: 90 degrees gives 1. The angle must lie between
    // 0 and 180, aspect must not be 0 and the two planes must differ, or the divisions below break
    // down.
    const float f = 1.0f / std::tan(fovYDegrees * mathf::kDegToRad * 0.5f);
    // The identity's 1 at (3, 3) has to go as well, or w would be z + 1 instead of z.
    r.m.fill(0.0f);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // View +Z maps to clip +w, so the camera looks down +Z.
    r.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    // Together with the term above this sends near to -1 and far to 1 after the divide. Planes 1
    // and 3 give 2 and -3: z = 1 yields -1 / 1, z = 3 yields 3 / 3.
    r.at(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    r.at(3, 2) = 1.0f;
    return r;
}

Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    Mat4 r;
    // Each axis maps its range to [-1, 1]: left 0 and right 10 give scale 0.2 and offset -1. The
    // bottom row stays that of the identity, so w remains 1. Opposite bounds must differ.
    r.at(0, 0) = 2.0f / (right - left);
    r.at(1, 1) = 2.0f / (top - bottom);
    r.at(2, 2) = 2.0f / (farPlane - nearPlane);
    r.at(0, 3) = -(right + left) / (right - left);
    r.at(1, 3) = -(top + bottom) / (top - bottom);
    r.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

Mat4 Mat4::view(const Vec3& eye, const Quat& rotation) {
    // Inverts the camera's translation * rotation by inverting each part and swapping their order,
    // so `eye` lands on the origin. The quaternion must be unit length, as its inverse only flips
    // signs. The parameter hides the static function of the same name, hence the qualified call.
    return Mat4::rotation(rotation.inverse()) * translation(-eye);
}

Mat4 Mat4::operator*(const Mat4& o) const {
    // Writing to a separate matrix keeps both operands intact, so a = a * b works.
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += at(row, k) * o.at(k, c);
            }
            r.at(row, c) = sum;
        }
    }
    return r;
}

// Leaves out the bottom row, so the result is complete only for matrices whose last row is 0, 0,
// 0, 1. Projections need transformPointProjective.
Vec3 Mat4::transformPoint(const Vec3& p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vec3 Mat4::transformPointProjective(const Vec3& p, float* wOut) const {
    const Vec3 v = transformPoint(p);
    const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    if (wOut != nullptr) {
        *wOut = w;
    }
    // With w near 0 the undivided point is returned rather than infinities; callers that must tell
    // the cases apart can read wOut. For a matrix from perspective(), w is the view depth, so it
    // is negative behind the camera.
    return std::fabs(w) > 1e-12f ? v / w : v;
}

// Scale still changes the length. Surface normals under non-uniform scale need the inverse
// transpose instead.
Vec3 Mat4::transformDirection(const Vec3& d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
            at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Mat4 Mat4::transposed() const {
    Mat4 r;
    for (int row = 0; row < 4; ++row) {
        for (int c = 0; c < 4; ++c) {
            r.at(row, c) = at(c, row);
        }
    }
    return r;
}

Mat4 Mat4::inverse() const {
    // Cofactor expansion; fine for the handful of inverses a frame needs.
    const auto& a = m;
    std::array<float, 16> inv{};
    // Each entry is a signed 3x3 minor already stored in its transposed place, so dividing by the
    // determinant completes the inverse. The formulas hold for row-major or column-major storage,
    // since inverting a transpose gives the transposed inverse.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Reuses four of the cofactors above to expand the determinant along a[0] to a[3].
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // The limit is absolute, and a uniform scale enters the determinant cubed: 1e-6 gives about
    // 1e-18 and is inverted, 1e-7 gives about 1e-21 and counts as singular.
    if (std::fabs(det) < 1e-20f) {
        return r; // singular: identity is the least surprising answer
    }
    for (size_t i = 0; i < 16; ++i) {
        r.m[i] = inv[i] / det;
    }
    return r;
}

} // namespace kr
