#pragma once

#include "platform/math/Mat4.h"
#include "platform/render/DynamicDrawable.h"
#include "platform/render/FogSettings.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkyMaterial.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <vector>

namespace kr {

// Per-instance data of a mesh draw, laid out as the mesh shader's instance attributes.
struct MeshInstance {
    float model[16];
    float normalMatrix[9];
    float color[4];
    float params[4]; // rim strength, rim power, unlit, emission
    float rimColor[4];
};

// One draw command: either instances [first, first + count) of a mesh, or vertices
// [first, first + count) of the frame's dynamic triangles.
struct DrawCommand {
    MeshPtr mesh; // null: dynamic triangles
    TexturePtr texture;
    uint32_t first = 0;
    uint32_t count = 0;
    bool doubleSided = false;
    bool additive = false;
    float depth = 0.0f; // view depth: the blended pass goes back to front, the opaque one nearest first
};

// Everything a backend needs to draw one frame, collected from the scene without touching the GPU.
struct RenderFrame {
    // Counts the frames built by every renderer of the process, so a cache kept across frames (the UI
    // atlas) can tell one frame from the next.
    uint64_t number = 0;
    int width = 0; // the drawable, where the overlay goes
    int height = 0;
    // The 3-D scene's own pixels, upscaled to width x height before the overlay; 0: the drawable's.
    int sceneWidth = 0;
    int sceneHeight = 0;
    Mat4 view;
    Mat4 projection;
    Mat4 viewProjection;
    ViewBasis camera;
    float tanHalfFov = 0.0f;
    float aspect = 1.0f;
    Color clearColor;
    SkyMaterialPtr sky; // null: clear to clearColor
    Vec3 lightDirection = Vec3(0, -1, 0);
    Color lightColor = Color::black(); // colour times intensity
    Color ambient;
    FogSettings fog;

    std::vector<MeshInstance> instances;
    std::vector<DynamicVertex> dynamicVertices;
    std::vector<DrawCommand> opaque;
    std::vector<DrawCommand> blended; // back to front
    // The screen-space UI, drawn last without depth in window pixels (origin bottom-left), in order.
    std::vector<DynamicVertex> overlayVertices;
    std::vector<DrawCommand> overlay;

    void clearLists() {
        instances.clear();
        dynamicVertices.clear();
        opaque.clear();
        blended.clear();
        overlayVertices.clear();
        overlay.clear();
    }
};

} // namespace kr
