#pragma once

#include "platform/math/Mat4.h"
#include "platform/render/Mesh.h"

#include <vector>

namespace kr {

// One point of a ribbon: where it runs, which way is up there, how wide it is.
struct RibbonPoint {
    Vec3 position;
    Vec3 up = Vec3::up();
    float width = 1.0f;
    Color color = Color::white();
};

// Procedural meshes. Shapes are centred on the origin with their axis along +Y (cylinder, cone,
// torus, ring), faces wound so they are seen from outside, uvs in [0, 1] unless a shape says
// otherwise, and every vertex coloured `color`. Segment counts are clamped to sane ranges.
class MeshBuilder {
public:
    static Mesh box(const Vec3& size, Color color = Color::white());
    // Smooth sides; flat caps when `caps` is set.
    static Mesh cylinder(float radius, float height, int segments = 24, bool caps = true,
                         Color color = Color::white());
    // Base at -height/2, tip at +height/2.
    static Mesh cone(float radius, float height, int segments = 24, bool cap = true,
                     Color color = Color::white());
    static Mesh sphere(float radius, int segments = 24, int rings = 16, Color color = Color::white());
    // Lies in the XZ plane around the Y axis.
    static Mesh torus(float majorRadius, float minorRadius, int majorSegments = 32, int minorSegments = 12,
                      Color color = Color::white());
    // A flat annulus in the XZ plane facing +Y.
    static Mesh ring(float innerRadius, float outerRadius, int segments = 32, Color color = Color::white());
    // In the XY plane facing -Z, i.e. towards a camera that looks along +Z.
    static Mesh quad(float width, float height, Color color = Color::white());
    // In the XZ plane facing +Y, split into `subdivisions` squares along each side (fog and lighting
    // look smoother on a finer grid). uvs run 0..uvRepeat.
    static Mesh plane(float width, float depth, int subdivisions = 1, float uvRepeat = 1.0f,
                      Color color = Color::white());
    // A strip through the points, facing each point's up. u runs 0..1 across, v is the distance
    // along the strip times vPerUnit. Fewer than two points give an empty mesh.
    static Mesh ribbon(const std::vector<RibbonPoint>& points, float vPerUnit = 1.0f);

    // Adds `part`, moved by `transform` and tinted by `tint`, to `into`. A mirroring transform keeps
    // the faces seen from outside. Merging static scenery this way saves draw calls.
    static void append(Mesh& into, const Mesh& part, const Mat4& transform = Mat4::identity(),
                       Color tint = Color::white());
    // Every triangle gets its own three vertices and the face's normal.
    static void flatten(Mesh& mesh);
    // Averaged normals per shared vertex.
    static void smooth(Mesh& mesh) { mesh.recalculateNormals(); }
    static void setColor(Mesh& mesh, Color color);

    static MeshPtr share(Mesh mesh) { return std::make_shared<Mesh>(std::move(mesh)); }
};

} // namespace kr
