/*
 * Generates vertex and index arrays for basic shapes and reworks existing meshes. The shapes send
 * their vertices through addVertex, which keeps the four attribute arrays equally long, and pick
 * corner orders that run clockwise seen from the front. Surfaces of revolution lay out rows of
 * vertices and leave the triangles to addRevolvedGrid. New meshes need no markChanged(), since
 * their caches start out of date; append, flatten and setColor alter a mesh that may already be in
 * use, so they finish with it.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

// Pushes one entry to each attribute array, so the returned index is valid for all four.
uint32_t addVertex(Mesh& m, const Vec3& p, const Vec3& n, Vec2 uv, Color c) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    m.colors.push_back(c);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

void addTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A rectangle seen from the side its normal points to: `right` and `up` as that viewer sees them.
void addFace(Mesh& m, const Vec3& center, const Vec3& normal, const Vec3& up, float halfW, float halfH,
             Color c) {
    // For a face with normal -Z and up +Y this gives +X, the right-hand side of a viewer looking
    // along +Z. Both inputs must be unit length and perpendicular, or the rectangle is skewed or
    // scaled.
    const Vec3 right = Vec3::cross(normal, up);
    const uint32_t tl = addVertex(m, center - right * halfW + up * halfH, normal, {0, 1}, c);
    const uint32_t tr = addVertex(m, center + right * halfW + up * halfH, normal, {1, 1}, c);
    const uint32_t br = addVertex(m, center + right * halfW - up * halfH, normal, {1, 0}, c);
    const uint32_t bl = addVertex(m, center - right * halfW - up * halfH, normal, {0, 0}, c);
    // Both triangles run clockwise for that viewer and share the diagonal from top left to bottom
    // right.
    addTriangle(m, tl, tr, br);
    addTriangle(m, tl, br, bl);
}

// Triangles of a (rows + 1) x (columns + 1) vertex grid starting at `first`, where row i + 1 lies
// above row i and column j + 1 lies to the left of column j for a viewer outside the surface (the
// layout of every surface of revolution below, whose angle turns +Z towards +X).
void addRevolvedGrid(Mesh& m, uint32_t first, int rows, int columns) {
    // A row holds one vertex more than it has cells. With 3 columns the stride is 4, so cell (1,
    // 2) has its bottom right at first + 6 and its top right at first + 10.
    const auto stride = static_cast<uint32_t>(columns + 1);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const uint32_t bottomRight = first + static_cast<uint32_t>(i) * stride + static_cast<uint32_t>(j);
            const uint32_t bottomLeft = bottomRight + 1;
            const uint32_t topRight = bottomRight + stride;
            const uint32_t topLeft = topRight + 1;
            addTriangle(m, topLeft, topRight, bottomRight);
            addTriangle(m, topLeft, bottomRight, bottomLeft);
        }
    }
}

// Unit vector in the ground plane: angle 0 gives +Z and a quarter turn gives +X. The column order
// that addRevolvedGrid expects depends on this direction of turn.
Vec3 around(float angleRadians) {
    return {std::sin(angleRadians), 0.0f, std::cos(angleRadians)};
}

// Builds a fan around a centre vertex. The rim has its own vertices instead of sharing the side's,
// because the cap needs a vertical normal where the side has a sloping or horizontal one.
void addCap(Mesh& m, float y, float radius, int segments, bool facingUp, Color c) {
    const Vec3 normal = facingUp ? Vec3::up() : Vec3::down();
    const uint32_t center = addVertex(m, {0, y, 0}, normal, {0.5f, 0.5f}, c);
    const uint32_t first = center + 1;
    // The rim's last vertex repeats the first position, so the fan closes without wrapping the
    // index.
    for (int j = 0; j <= segments; ++j) {
        const float a = static_cast<float>(j) / static_cast<float>(segments) * 2.0f * mathf::kPi;
        const Vec3 d = around(a);
        addVertex(m, {d.x * radius, y, d.z * radius}, normal, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f}, c);
    }
    for (int j = 0; j < segments; ++j) {
        const uint32_t a = first + static_cast<uint32_t>(j);
        // The rim turns from +Z towards +X, which is clockwise from above; the lower cap swaps two
        // corners to face down.
        if (facingUp) {
            addTriangle(m, center, a, a + 1);
        } else {
            addTriangle(m, center, a + 1, a);
        }
    }
}

// The inverse transpose keeps normals perpendicular under uneven scale. Scaling x by 2 turns the
// tangent (1, -1, 0) into (2, -1, 0) and the normal (1, 1, 0) into (0.5, 1, 0), whose dot product
// is still 0. The translation is cleared because a normal is a direction.
Mat4 normalMatrix(const Mat4& transform) {
    Mat4 linear = transform;
    linear.at(0, 3) = linear.at(1, 3) = linear.at(2, 3) = 0.0f;
    return linear.inverse().transposed();
}

// Determinant of the upper-left 3x3 part. Its sign shows whether the transform mirrors: a scale of
// (-1, 1, 1) gives -1, while a rotation gives 1.
float determinant3(const Mat4& t) {
    return t.at(0, 0) * (t.at(1, 1) * t.at(2, 2) - t.at(1, 2) * t.at(2, 1)) -
           t.at(0, 1) * (t.at(1, 0) * t.at(2, 2) - t.at(1, 2) * t.at(2, 0)) +
           t.at(0, 2) * (t.at(1, 0) * t.at(2, 1) - t.at(1, 1) * t.at(2, 0));
}

} // namespace

// Uses four vertices per face, 24 in all, so that neighbouring faces keep separate flat normals
// along a shared edge. The half sizes passed with a face follow its own right and up: the left and
// right faces are h.z wide, the top and bottom ones h.z high.
Mesh MeshBuilder::box(const Vec3& size, Color color) {
    Mesh m;
    const Vec3 h = size * 0.5f;
    addFace(m, {0, 0, -h.z}, Vec3::back(), Vec3::up(), h.x, h.y, color);
    addFace(m, {0, 0, h.z}, Vec3::forward(), Vec3::up(), h.x, h.y, color);
    addFace(m, {-h.x, 0, 0}, Vec3::left(), Vec3::up(), h.z, h.y, color);
    addFace(m, {h.x, 0, 0}, Vec3::right(), Vec3::up(), h.z, h.y, color);
    addFace(m, {0, h.y, 0}, Vec3::up(), Vec3::forward(), h.x, h.z, color);
    addFace(m, {0, -h.y, 0}, Vec3::down(), Vec3::back(), h.x, h.z, color);
    return m;
}

Mesh MeshBuilder::cylinder(float radius, float height, int segments, bool caps, Color color) {
    // At least 3 segments are needed to enclose a volume, and the clamp also keeps the divisions
    // below away from zero.
    segments = std::clamp(segments, 3, 256);
    Mesh m;
    const float half = height * 0.5f;
    const auto first = static_cast<uint32_t>(m.positions.size());
    for (int i = 0; i <= 1; ++i) {
        // Column `segments` repeats the position of column 0 but has u = 1 instead of 0; sharing
        // one vertex would squeeze the whole texture backwards into the last segment. With 24
        // segments the side has 50 vertices.
        for (int j = 0; j <= segments; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 d = around(u * 2.0f * mathf::kPi);
            addVertex(m, {d.x * radius, i == 0 ? -half : half, d.z * radius}, d, {u, static_cast<float>(i)},
                      color);
        }
    }
    addRevolvedGrid(m, first, 1, segments);
    if (caps) {
        addCap(m, half, radius, segments, true, color);
        addCap(m, -half, radius, segments, false, color);
    }
    return m;
}

Mesh MeshBuilder::cone(float radius, float height, int segments, bool cap, Color color) {
    segments = std::clamp(segments, 3, 256);
    Mesh m;
    const float half = height * 0.5f;
    // Length of the side from base to tip, used to bring the normals to unit length.
    const float slant = std::sqrt(radius * radius + height * height);
    const auto first = static_cast<uint32_t>(m.positions.size());
    for (int i = 0; i <= 1; ++i) {
        for (int j = 0; j <= segments; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 d = around(u * 2.0f * mathf::kPi);
            // The side falls by `height` while it moves out by `radius`, so its normal points out
            // by height and up by radius. Radius 3 and height 4 give a slant of 5 and a normal 0.8
            // outwards and 0.6 up. A cone with both at zero has no slope and takes straight up.
            const Vec3 n = slant > 0.0f ? Vec3{d.x * height, radius, d.z * height} / slant : Vec3::up();
            // The top row collapses to the tip but keeps one vertex per column, since the normal
            // and u still differ there. One triangle of each cell therefore has no area.
            const float r = i == 0 ? radius : 0.0f;
            addVertex(m, {d.x * r, i == 0 ? -half : half, d.z * r}, n, {u, static_cast<float>(i)}, color);
        }
    }
    addRevolvedGrid(m, first, 1, segments);
    if (cap) {
        addCap(m, -half, radius, segments, false, color);
    }
    return m;
}

Mesh MeshBuilder::sphere(float radius, int segments, int rings, Color color) {
    segments = std::clamp(segments, 3, 256);
    // Two rings are the least that leave a row between the poles: the latitudes are then -90, 0
    // and 90 degrees.
    rings = std::clamp(rings, 2, 256);
    Mesh m;
    for (int i = 0; i <= rings; ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(rings);
        // v runs from the south pole to the north pole, so later rows lie higher, as
        // addRevolvedGrid requires.
        const float lat = (v - 0.5f) * mathf::kPi;
        for (int j = 0; j <= segments; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 d = around(u * 2.0f * mathf::kPi);
            // The ring shrinks by cos(lat) as it rises to sin(lat), which keeps n at unit length,
            // so it serves as both normal and scaled position.
            const Vec3 n{d.x * std::cos(lat), std::sin(lat), d.z * std::cos(lat)};
            addVertex(m, n * radius, n, {u, v}, color);
        }
    }
    addRevolvedGrid(m, 0, rings, segments);
    return m;
}

Mesh MeshBuilder::torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments,
                        Color color) {
    majorSegments = std::clamp(majorSegments, 3, 256);
    minorSegments = std::clamp(minorSegments, 3, 256);
    Mesh m;
    // Rows go round the tube and columns round the main axis; both repeat their first line at the
    // end so u and v can reach 1.
    for (int i = 0; i <= minorSegments; ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(minorSegments);
        const float tube = v * 2.0f * mathf::kPi;
        for (int j = 0; j <= majorSegments; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(majorSegments);
            const Vec3 d = around(u * 2.0f * mathf::kPi);
            // Tube angle 0 points away from the axis, a quarter turn points up and a half turn
            // points inwards. The position is thus majorRadius + minorRadius from the axis at
            // first and majorRadius - minorRadius halfway round.
            const Vec3 n = d * std::cos(tube) + Vec3::up() * std::sin(tube);
            addVertex(m, d * majorRadius + n * minorRadius, n, {u, v}, color);
        }
    }
    addRevolvedGrid(m, 0, minorSegments, majorSegments);
    return m;
}

Mesh MeshBuilder::ring(float innerRadius, float outerRadius, int segments, Color color) {
    segments = std::clamp(segments, 3, 256);
    Mesh m;
    for (int j = 0; j <= segments; ++j) {
        const float u = static_cast<float>(j) / static_cast<float>(segments);
        const Vec3 d = around(u * 2.0f * mathf::kPi);
        // Inner and outer vertices alternate, so column j owns indices 2j and 2j + 1, which the
        // triangle loop below relies on.
        addVertex(m, d * innerRadius, Vec3::up(), {u, 0}, color);
        addVertex(m, d * outerRadius, Vec3::up(), {u, 1}, color);
    }
    for (int j = 0; j < segments; ++j) {
        const auto inner = static_cast<uint32_t>(j * 2);
        const uint32_t outer = inner + 1;
        addTriangle(m, inner, outer, inner + 2);
        addTriangle(m, outer, outer + 2, inner + 2);
    }
    return m;
}

Mesh MeshBuilder::quad(float width, float height, Color color) {
    Mesh m;
    addFace(m, Vec3::zero(), Vec3::back(), Vec3::up(), width * 0.5f, height * 0.5f, color);
    return m;
}

Mesh MeshBuilder::plane(float width, float depth, int subdivisions, float uvRepeat, Color color) {
    // Vertices grow with the square of this: 1 subdivision makes 4, and the limit of 512 makes 513
    // x 513 = 263169.
    subdivisions = std::clamp(subdivisions, 1, 512);
    Mesh m;
    const auto n = static_cast<float>(subdivisions);
    for (int i = 0; i <= subdivisions; ++i) {
        for (int j = 0; j <= subdivisions; ++j) {
            const float u = static_cast<float>(j) / n;
            const float v = static_cast<float>(i) / n;
            addVertex(m, {(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, Vec3::up(),
                      {u * uvRepeat, v * uvRepeat}, color);
        }
    }
    const auto stride = static_cast<uint32_t>(subdivisions + 1);
    for (int i = 0; i < subdivisions; ++i) {
        for (int j = 0; j < subdivisions; ++j) {
            // Seen from above with +Z up the screen, column j + 1 is to the right.
            const uint32_t bl = static_cast<uint32_t>(i) * stride + static_cast<uint32_t>(j);
            const uint32_t br = bl + 1;
            const uint32_t tl = bl + stride;
            const uint32_t tr = tl + 1;
            // Same corner order as addFace, so the upper side is the front.
            addTriangle(m, tl, tr, br);
            addTriangle(m, tl, br, bl);
        }
    }
    return m;
}

Mesh MeshBuilder::ribbon(const std::vector<RibbonPoint>& points, float vPerUnit) {
    Mesh m;
    if (points.size() < 2) {
        return m;
    }
    float travelled = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        const RibbonPoint& p = points[i];
        // The direction at a point runs from its previous to its next neighbour, which smooths
        // bends. At either end the missing neighbour is replaced by the point itself, leaving the
        // direction of the one adjoining segment.
        const Vec3& prev = points[i == 0 ? 0 : i - 1].position;
        const Vec3& next = points[std::min(i + 1, points.size() - 1)].position;
        Vec3 forward = (next - prev).normalized();
        // Neighbours in the same place give no direction, so +Z stands in.
        if (forward.lengthSquared() == 0.0f) {
            forward = Vec3::forward();
        }
        Vec3 right = Vec3::cross(p.up, forward).normalized();
        // An up that is zero or parallel to the run gives no sideways direction, so +X stands in.
        if (right.lengthSquared() == 0.0f) {
            right = Vec3::right();
        }
        // Recomputed from the run and the side instead of copying p.up, so the normal stays
        // perpendicular to the strip even where the given up leans along it.
        const Vec3 normal = Vec3::cross(forward, right).normalized();
        if (i > 0) {
            travelled += Vec3::distance(points[i - 1].position, p.position);
        }
        // v follows the distance covered, so a texture does not stretch where points lie far
        // apart. Gaps of 8 and 12 units at vPerUnit 0.5 give v = 0, 4 and 10.
        const float v = travelled * vPerUnit;
        addVertex(m, p.position - right * (p.width * 0.5f), normal, {0, v}, p.color);
        addVertex(m, p.position + right * (p.width * 0.5f), normal, {1, v}, p.color);
    }
    for (uint32_t i = 0; i + 1 < points.size(); ++i) {
        // Each point left two vertices, left then right, so segment 2 joins 4 and 5 to 6 and 7.
        const uint32_t l0 = i * 2, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        addTriangle(m, l0, l1, r0);
        addTriangle(m, r0, l1, r1);
    }
    return m;
}

void MeshBuilder::append(Mesh& into, const Mesh& part, const Mat4& transform, Color tint) {
    // Taken before any vertex is added, because the part's indices count from its own first
    // vertex. With 24 vertices already present, the part's index 5 becomes 29.
    const auto base = static_cast<uint32_t>(into.positions.size());
    const Mat4 nm = normalMatrix(transform);
    const bool mirrored = determinant3(transform) < 0.0f;
    // Missing attributes of either side are filled with defaults so the arrays stay parallel.
    const size_t oldCount = into.positions.size();
    into.normals.resize(oldCount, Vec3::up());
    into.uvs.resize(oldCount, Vec2{});
    into.colors.resize(oldCount, Color::white());
    for (size_t i = 0; i < part.positions.size(); ++i) {
        into.positions.push_back(transform.transformPoint(part.positions[i]));
        // Normalised again because the inverse transpose changes lengths under scale.
        into.normals.push_back(i < part.normals.size() ? nm.transformDirection(part.normals[i]).normalized()
                                                       : Vec3::up());
        into.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : Vec2{});
        into.colors.push_back((i < part.colors.size() ? part.colors[i] : Color::white()) * tint);
    }
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const uint32_t a = base + part.indices[i];
        const uint32_t b = base + part.indices[i + 1];
        const uint32_t c = base + part.indices[i + 2];
        // A mirror turns clockwise corners anticlockwise; swapping two of them turns the face
        // outwards again.
        if (mirrored) {
            addTriangle(into, a, c, b);
        } else {
            addTriangle(into, a, b, c);
        }
    }
    into.markChanged();
}

// Builds the result in a separate mesh because the shared vertices are still being read. A box's
// 12 triangles become 36 vertices. Triangles with an index out of range are dropped.
void MeshBuilder::flatten(Mesh& mesh) {
    Mesh flat;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t idx[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
        if (idx[0] >= mesh.positions.size() || idx[1] >= mesh.positions.size() ||
            idx[2] >= mesh.positions.size()) {
            continue;
        }
        const Vec3& a = mesh.positions[idx[0]];
        const Vec3 n = Vec3::cross(mesh.positions[idx[1]] - a, mesh.positions[idx[2]] - a).normalized();
        for (const uint32_t k : idx) {
            addVertex(flat, mesh.positions[k], n, k < mesh.uvs.size() ? mesh.uvs[k] : Vec2{},
                      k < mesh.colors.size() ? mesh.colors[k] : Color::white());
        }
        // The three vertices just added are the last three, in the triangle's original order, so
        // its facing is kept.
        const auto last = static_cast<uint32_t>(flat.positions.size());
        addTriangle(flat, last - 3, last - 2, last - 1);
    }
    // Moving the arrays one by one leaves the mesh's own version counter in place. Assigning
    // `flat` as a whole would set it back to 1, and a later version could then match one a cache
    // has already seen.
    mesh.positions = std::move(flat.positions);
    mesh.normals = std::move(flat.normals);
    mesh.uvs = std::move(flat.uvs);
    mesh.colors = std::move(flat.colors);
    mesh.indices = std::move(flat.indices);
    mesh.markChanged();
}

void MeshBuilder::setColor(Mesh& mesh, Color color) {
    // Replaces all earlier colours and brings the array to one entry per position, even if it was
    // empty.
    mesh.colors.assign(mesh.positions.size(), color);
    mesh.markChanged();
}

} // namespace kr
