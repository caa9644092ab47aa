#pragma once

#include "platform/render/GlFunctions.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlResourceCache.h"
#include "platform/render/RenderBackend.h"

#include <memory>
#include <string>

namespace kr {

// Draws frames with OpenGL 3.3 core or OpenGL ES 3.0, whichever the current context is, using only
// calls and formats both have. Opaque meshes go out as one
// instanced draw per (mesh, texture, culling) group; blended things follow back to front, with
// neighbours that share a mesh or a texture merged into one draw. A frame whose scene is smaller
// than the drawable is drawn into an offscreen target of that size and stretched onto the drawable
// before the overlay, so the UI keeps every pixel while the scene costs fewer.
class GlRenderBackend : public RenderBackend {
public:
    // Needs a current context. Null with a reason in `error` when functions are missing or the
    // shaders do not build.
    static std::unique_ptr<GlRenderBackend> create(GlFunctions::ProcLoader loader,
                                                   std::string* error = nullptr);
    ~GlRenderBackend() override;

    int draw(const RenderFrame& frame) override;
    void clear(int width, int height, Color color) override;
    Image readPixels(int width, int height) override;

    // After the context was lost and another made current: forgets every GL name of the old one
    // (deleting them would hit the new context's objects) and builds the shaders and buffers again;
    // meshes and textures upload anew from the scene's copies as they are next drawn. False with a
    // reason in `error` when the new context cannot take them.
    bool recoverContext(GlFunctions::ProcLoader loader, std::string* error = nullptr);

    const GlFunctions& gl() const { return gl_; }
    // True when the context is OpenGL ES and the shaders were built as GLSL ES.
    bool isEs() const { return es_; }

private:
    GlRenderBackend() = default;
    bool init(std::string* error);
    void drawSky(const RenderFrame& frame);
    void setSurfaceUniforms(const GlProgram& program, const RenderFrame& frame, bool additive);
    // The variant of the mesh or dynamic shader for this command's texturing, made current if it
    // is not yet; its texture bound.
    void useSurface(const DrawCommand& command);
    int drawMeshes(const DrawCommand& command);
    int drawDynamic(const DrawCommand& command);
    int drawOverlay(const RenderFrame& frame);
    void setCulling(bool doubleSided);
    // The offscreen target of a scene drawn below the drawable's size; false when it cannot be made.
    bool bindSceneTarget(int width, int height);
    void releaseSceneTarget();

    GlFunctions gl_;
    // [0] untextured, [1] textured.
    std::unique_ptr<GlProgram> meshPrograms_[2];
    std::unique_ptr<GlProgram> dynamicPrograms_[2];
    std::unique_ptr<GlProgram> skyProgram_;
    const GlProgram* current_ = nullptr;
    std::unique_ptr<GlResourceCache> cache_;
    GLuint instanceBuffer_ = 0;
    GLuint dynamicBuffer_ = 0;
    GLuint dynamicVao_ = 0;
    GLuint emptyVao_ = 0;
    GLuint sceneFramebuffer_ = 0;
    GLuint sceneColor_ = 0;
    GLuint sceneDepth_ = 0;
    int sceneTargetWidth_ = 0;
    int sceneTargetHeight_ = 0;
    bool sceneTargetBroken_ = false;
    int cullState_ = -1;
    bool es_ = false;
};

} // namespace kr
