/*
 * Draws a track's generated mesh and the ground around it. Attaching creates two renderers under
 * the track object and subscribes to its rebuilds; every rebuild splits the new mesh into driving
 * strip and sides and hands each to its renderer. Asphalt textures and ground materials are cached
 * by colour under a mutex and live until the program ends, and their images are painted lazily.
 */
#include "content/models/TrackSurfaceModel.h"

#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextureBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/TrackMesh.h"

#include <map>
#include <mutex>

namespace kr {
namespace {

// Copies one contiguous vertex range and one index range into a mesh of its own. Both ends are
// exclusive, and vertexEnd comes before vertexBegin in the parameter list. Normals and uvs are
// copied only when there is one per position; otherwise they stay empty.
Mesh copyRange(const MeshData& data, size_t vertexEnd, size_t indexBegin, size_t indexEnd,
               size_t vertexBegin) {
    Mesh mesh;
    mesh.positions.assign(data.positions.begin() + static_cast<std::ptrdiff_t>(vertexBegin),
                          data.positions.begin() + static_cast<std::ptrdiff_t>(vertexEnd));
    if (data.normals.size() == data.positions.size()) {
        mesh.normals.assign(data.normals.begin() + static_cast<std::ptrdiff_t>(vertexBegin),
                            data.normals.begin() + static_cast<std::ptrdiff_t>(vertexEnd));
    }
    if (data.uvs.size() == data.positions.size()) {
        mesh.uvs.assign(data.uvs.begin() + static_cast<std::ptrdiff_t>(vertexBegin),
                        data.uvs.begin() + static_cast<std::ptrdiff_t>(vertexEnd));
    }
    // Colours live in the textures: vertex colours stay white so the lines keep their brightness.
    mesh.colors.assign(mesh.positions.size(), Color::white());
    // Rebases the indices to the copied range: with vertexBegin 20, index 23 becomes 3. Each index
    // must refer to a vertex inside the range, since a smaller one would wrap around in the
    // unsigned subtraction.
    for (size_t i = indexBegin; i < indexEnd; ++i) {
        mesh.indices.push_back(data.indices[i] - static_cast<uint32_t>(vertexBegin));
    }
    return mesh;
}

// Asphalt in the surface colour with white edge lines and a dashed centre line. One tile covers the
// track's uvLengthPerTile, so the dash is half a tile long.
TexturePtr asphaltTexture(Color surface) {
    static std::mutex lock;
    static std::map<unsigned, TexturePtr> cache;
    // Packs the channels into eight bits each, cutting off fractions, so 0.5 becomes 127. Colours
    // that differ by less share the texture made for the first of them. Channels must lie in 0..1,
    // or they spill into their neighbours' bits.
    const unsigned key = (static_cast<unsigned>(surface.r * 255.0f) << 16) |
                         (static_cast<unsigned>(surface.g * 255.0f) << 8) |
                         static_cast<unsigned>(surface.b * 255.0f);
    // Held from the lookup through the insertion, so two threads asking for the same colour get
    // one texture.
    const std::lock_guard<std::mutex> guard(lock);
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    const Color dark{surface.r * 0.93f, surface.g * 0.93f, surface.b * 0.94f};
    const Color light{mathf::clamp01(surface.r * 1.06f), mathf::clamp01(surface.g * 1.06f),
                      mathf::clamp01(surface.b * 1.06f)};
    // Painted when first drawn: a headless race never draws it.
    auto paint = [dark, light] {
        // Fine grain: coarse blotches read as a blur at racing speed.
        Image image = TextureBuilder::noise(128, 48, dark, light, 11)->image();
        const Color line = Color::fromHex(0xF2F2F2);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // Sampling at pixel centres keeps the lines symmetric: at 128 pixels wide the edge
                // lines cover columns 4 to 7 and 120 to 123, and the dash covers 63 and 64.
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(image.width);
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(image.height);
                const bool edge = (u > 0.03f && u < 0.06f) || (u > 0.94f && u < 0.97f);
                const bool dash = u > 0.49f && u < 0.51f && v < 0.5f;
                if (edge || dash) {
                    image.setPixel(x, y, line);
                }
            }
        }
        return image;
    };
    // The painter captures its colours by value because it can run long after this function has
    // returned. The size given here has to match the image it paints.
    auto texture = std::make_shared<Texture>(LazyImage::make(128, 128, std::move(paint)));
    cache.emplace(key, texture);
    return texture;
}

MaterialPtr curbMaterial() {
    static const MaterialPtr material = [] {
        auto m = std::make_shared<Material>();
        m->texture = TextureBuilder::stripes(32, 4, Color::fromHex(0xE0352B), Color::fromHex(0xF4F4F4), true);
        return m;
    }();
    return material;
}

// The renderers of one track, held as Refs because the rebuild callback keeps a copy and may run
// after either of them is gone.
struct TrackRenderers {
    Ref<MeshRenderer> surface;
    Ref<MeshRenderer> sides;
};

// Safe to repeat: it replaces mesh and material on the existing renderers instead of adding new
// ones.
void refresh(const TrackRenderers& renderers, const TrackMesh& track) {
    TrackSurfaceMeshes meshes = splitTrackMesh(track.mesh(), track.settings.sides);
    if (MeshRenderer* surface = renderers.surface.get()) {
        // A fresh material for each refresh picks up a changed surface colour, while the texture
        // behind it comes from the cache.
        auto material = std::make_shared<Material>();
        material->texture = asphaltTexture(track.settings.surfaceColor);
        surface->setMaterial(material);
        surface->setMesh(MeshBuilder::share(std::move(meshes.surface)));
    }
    if (MeshRenderer* sides = renderers.sides.get()) {
        sides->setMaterial(curbMaterial());
        // Without sides this mesh is empty, and setting it anyway replaces the curbs left from an
        // earlier build.
        sides->setMesh(MeshBuilder::share(std::move(meshes.sides)));
    }
}

} // namespace

// Relies on the generator placing the whole surface strip first in both arrays, with the sides
// after it. Ten sections with sides have 140 vertices and 9 * 6 * 7 = 378 indices; the first 20
// vertices and 54 indices are the surface, the rest the sides.
TrackSurfaceMeshes splitTrackMesh(const MeshData& data, TrackSides sides) {
    TrackSurfaceMeshes out;
    // A section has two vertices per strip: one strip without sides, seven with them.
    const size_t perSection = sides == TrackSides::None ? 2 : 14;
    const size_t vertices = data.positions.size();
    const size_t sections = vertices / perSection;
    // The check for two sections must come first, because with none the unsigned sections - 1
    // would wrap.
    const bool generatorLayout = sections >= 2 && vertices % perSection == 0 &&
                                 data.indices.size() == (sections - 1) * 6 * (perSection / 2);
    if (!generatorLayout || sides == TrackSides::None) {
        out.surface = copyRange(data, vertices, 0, data.indices.size(), 0);
        return out;
    }
    const size_t surfaceVertices = sections * 2;
    const size_t surfaceIndices = (sections - 1) * 6;
    out.surface = copyRange(data, surfaceVertices, 0, surfaceIndices, 0);
    out.sides = copyRange(data, vertices, surfaceIndices, data.indices.size(), surfaceVertices);
    return out;
}

// Call it once per track, as each call adds another pair of renderers and another callback.
void attachTrackMeshRenderer(SceneObject& trackObject, TrackMesh& track) {
    Scene& scene = trackObject.scene();
    TrackRenderers renderers;
    renderers.surface = &scene.createObject("TrackSurface", &trackObject.node()).addComponent<MeshRenderer>();
    renderers.sides = &scene.createObject("TrackSides", &trackObject.node()).addComponent<MeshRenderer>();
    // The callback holds a Ref and looks the track up on each run, so it does nothing once the
    // track is gone.
    Ref<TrackMesh> source(&track);
    track.onMeshBuilt.add([renderers, source] {
        if (const TrackMesh* live = source.get()) {
            refresh(renderers, *live);
        }
    });
    // The surface may have been built already (it builds in its onCreate).
    if (track.mesh().vertexCount() > 0) {
        refresh(renderers, track);
    }
}

void buildGroundLook(SceneObject& root, float width, float depth, Color color) {
    static std::mutex lock;
    static std::map<unsigned, MaterialPtr> cache;
    // Same packing as for the asphalt, so nearly equal colours share one ground material.
    const unsigned key = (static_cast<unsigned>(color.r * 255.0f) << 16) |
                         (static_cast<unsigned>(color.g * 255.0f) << 8) |
                         static_cast<unsigned>(color.b * 255.0f);
    MaterialPtr material;
    {
        // The lock covers only the cache. The local pointer keeps the material usable after it is
        // released, and mesh and object are made outside it.
        const std::lock_guard<std::mutex> guard(lock);
        auto it = cache.find(key);
        if (it == cache.end()) {
            auto m = std::make_shared<Material>();
            const Color dark{color.r * 0.85f, color.g * 0.88f, color.b * 0.85f};
            const Color light{mathf::clamp01(color.r * 1.12f), mathf::clamp01(color.g * 1.1f),
                              mathf::clamp01(color.b * 1.08f)};
            m->texture = std::make_shared<Texture>(LazyImage::make(
                128, 128, [dark, light] { return TextureBuilder::noise(128, 10, dark, light, 5)->image(); }));
            it = cache.emplace(key, m).first;
        }
        material = it->second;
    }
    // Texture repeats every ~12 units: big enough not to tile visibly, small enough to show motion.
    const float repeat = std::max(width, depth) / 12.0f;
    SceneObject& ground = root.scene().createObject("GroundLook", &root.node());
    ground.addComponent<MeshRenderer>(MeshBuilder::share(MeshBuilder::plane(width, depth, 24, repeat)),
                                      material);
}

} // namespace kr
