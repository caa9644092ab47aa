/*
 * Checks a mesh's arrays against each other and derives its bounding box and smooth normals. The
 * checks and the box are cached under the version counter, so repeated calls cost one comparison
 * until markChanged() moves it on. Editing the arrays without that call leaves both answers stale.
 */
#include "platform/render/Mesh.h"

namespace kr {

std::string Mesh::validate() const {
    const size_t n = positions.size();
    if (indices.size() % 3 != 0) {
        return "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    }
    if (!normals.empty() && normals.size() != n) {
        return "has " + std::to_string(normals.size()) + " normals for " + std::to_string(n) + " positions";
    }
    if (!uvs.empty() && uvs.size() != n) {
        return "has " + std::to_string(uvs.size()) + " uvs for " + std::to_string(n) + " positions";
    }
    if (!colors.empty() && colors.size() != n) {
        return "has " + std::to_string(colors.size()) + " colours for " + std::to_string(n) + " positions";
    }
    // Corner indices must lie below the position count: with 4 positions, 3 passes and 4 is
    // reported.
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= n) {
            return "index " + std::to_string(i) + " refers to vertex " + std::to_string(indices[i]) + " of " +
                   std::to_string(n);
        }
    }
    return {};
}

const std::string& Mesh::validationError() const {
    // The counter starts at 1 and the remembered version at 0, so the first call does run
    // validate().
    if (validatedVersion_ != version_) {
        validationError_ = validate();
        validatedVersion_ = version_;
    }
    return validationError_;
}

const Bounds& Mesh::bounds() const {
    if (boundsVersion_ != version_) {
        Bounds b;
        if (!positions.empty()) {
            // Starting from a real vertex keeps the origin out of the box; a mesh without
            // positions gets a default Bounds.
            b.min = b.max = positions.front();
            for (const Vec3& p : positions) {
                b.min = Vec3::min(b.min, p);
                b.max = Vec3::max(b.max, p);
            }
        }
        bounds_ = b;
        boundsVersion_ = version_;
    }
    return bounds_;
}

void Mesh::recalculateNormals() {
    normals.assign(positions.size(), Vec3{});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A triangle with a bad corner is passed over, so this can run on a mesh that validate()
        // rejects.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) {
            continue;
        }
        // Unnormalised: larger triangles weigh more, which keeps slivers from bending the normal.
        const Vec3 n = Vec3::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) {
        n = n.normalized();
    }
    // The normals are part of the vertex data, so the version must move on.
    markChanged();
}

} // namespace kr
