/*
 * Turns a RenderFrame into GL calls on the current context. create loads the functions, picks the
 * GLSL dialect and runs init, which builds programs, buffers and vertex arrays; recoverContext
 * loads and runs init again after a lost context. draw uploads the scene's instances and dynamic
 * vertices once, then goes through opaque meshes, sky, blended commands, the stretch to the
 * drawable and the overlay. current_ and cullState_ mirror GL's program and culling so that
 * repeated settings are skipped; code that changes either in GL must keep the mirror in step.
 */
#include "platform/render/GlRenderBackend.h"

#include "platform/render/GlShaders.h"

#include <cstddef>
#include <string_view>

namespace kr {

namespace {

const void* byteOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

void setColor3(const GlFunctions& gl, GLint location, Color c) {
    gl.Uniform3f(location, c.r, c.g, c.b);
}

} // namespace

// The functions must be loaded before GetString can be called, and es_ must be known before init
// picks the shader prefix from it.
std::unique_ptr<GlRenderBackend> GlRenderBackend::create(GlFunctions::ProcLoader loader, std::string* error) {
    std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend());
    std::string missing;
    if (!backend->gl_.load(loader, &missing)) {
        if (error != nullptr) {
            *error = "OpenGL functions missing: " + missing;
        }
        return nullptr;
    }
    // The context decides the dialect: an ES context names itself in its version string.
    const GLubyte* version = backend->gl_.GetString(GL_VERSION);
    backend->es_ = version != nullptr &&
                   std::string_view(reinterpret_cast<const char*>(version)).starts_with("OpenGL ES");
    if (!backend->init(error)) {
        return nullptr;
    }
    return backend;
}

// Builds what lives in the context, for create and again for recoverContext. Assigning over the
// old programs and cache runs their destructors, so recoverContext has to abandon them first or
// they would delete names in the new context.
bool GlRenderBackend::init(std::string* error) {
    const std::string plain = es_ ? glshaders::kEsPrefix : glshaders::kDesktopPrefix;
    const std::string textured = plain + "#define KR_TEXTURED\n";
    const char* const prefixes[2] = {plain.c_str(), textured.c_str()};
    for (int t = 0; t < 2; ++t) {
        meshPrograms_[t] = GlProgram::build(gl_, prefixes[t], glshaders::kMeshVertex,
                                            glshaders::kSurfaceFragment, error, glshaders::kFogVertexLibrary);
        // The dynamic program is tried only when the mesh one was built, so the check below covers
        // both and `error` keeps the mesh failure.
        dynamicPrograms_[t] = meshPrograms_[t] ? GlProgram::build(gl_, prefixes[t], glshaders::kDynamicVertex,
                                                                  glshaders::kSurfaceFragment, error,
                                                                  glshaders::kFogVertexLibrary)
                                               : nullptr;
        if (!dynamicPrograms_[t]) {
            return false;
        }
    }
    skyProgram_ = GlProgram::build(gl_, plain.c_str(), glshaders::kSkyVertex, glshaders::kSkyFragment, error);
    if (!skyProgram_) {
        return false;
    }
    current_ = nullptr;
    cache_ = std::make_unique<GlResourceCache>(gl_);
    gl_.GenBuffers(1, &instanceBuffer_);
    gl_.GenBuffers(1, &dynamicBuffer_);
    gl_.GenVertexArrays(1, &dynamicVao_);
    gl_.GenVertexArrays(1, &emptyVao_);

    // The vertex array records this layout together with dynamicBuffer_, so drawDynamic only has
    // to bind it. Later BufferData calls replace the contents under the same buffer name, and the
    // recorded pointers go on working.
    gl_.BindVertexArray(dynamicVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, dynamicBuffer_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(DynamicVertex));
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(DynamicVertex, position)));
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(DynamicVertex, uv)));
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(DynamicVertex, color)));
    gl_.BindVertexArray(0);

    for (const GlProgram* program : {meshPrograms_[1].get(), dynamicPrograms_[1].get()}) {
        program->use();
        gl_.Uniform1i(program->uniform("uTexture"), 0);
    }
    return true;
}

bool GlRenderBackend::recoverContext(GlFunctions::ProcLoader loader, std::string* error) {
    for (const auto* program :
         {&meshPrograms_[0], &meshPrograms_[1], &dynamicPrograms_[0], &dynamicPrograms_[1], &skyProgram_}) {
        if (*program) {
            (*program)->abandon();
        }
    }
    if (cache_) {
        cache_->abandon();
    }
    instanceBuffer_ = dynamicBuffer_ = dynamicVao_ = emptyVao_ = 0;
    sceneFramebuffer_ = sceneColor_ = sceneDepth_ = 0;
    sceneTargetWidth_ = sceneTargetHeight_ = 0;
    // A different context may manage the target the last one refused, so it gets another try.
    sceneTargetBroken_ = false;
    cullState_ = -1;
    current_ = nullptr;
    std::string missing;
    if (!gl_.load(loader, &missing)) {
        if (error != nullptr) {
            *error = "OpenGL functions missing: " + missing;
        }
        return false;
    }
    return init(error);
}

GlRenderBackend::~GlRenderBackend() {
    // gl_ is declared before the programs and so outlives them: their destructors run after this
    // body and still call through it.
    cache_.reset();
    gl_.DeleteBuffers(1, &instanceBuffer_);
    gl_.DeleteBuffers(1, &dynamicBuffer_);
    gl_.DeleteVertexArrays(1, &dynamicVao_);
    gl_.DeleteVertexArrays(1, &emptyVao_);
    releaseSceneTarget();
}

void GlRenderBackend::releaseSceneTarget() {
    if (sceneFramebuffer_ != 0) {
        gl_.DeleteFramebuffers(1, &sceneFramebuffer_);
        gl_.DeleteRenderbuffers(1, &sceneColor_);
        gl_.DeleteRenderbuffers(1, &sceneDepth_);
    }
    sceneFramebuffer_ = sceneColor_ = sceneDepth_ = 0;
    sceneTargetWidth_ = sceneTargetHeight_ = 0;
}

// Returns true with the scene target bound, making it anew when the size changed. With a 960x540
// target in place, another 960x540 request only binds it, while 1280x720 deletes the three objects
// and allocates them again.
bool GlRenderBackend::bindSceneTarget(int width, int height) {
    if (sceneTargetBroken_) {
        return false;
    }
    if (sceneFramebuffer_ == 0 || width != sceneTargetWidth_ || height != sceneTargetHeight_) {
        releaseSceneTarget();
        gl_.GenFramebuffers(1, &sceneFramebuffer_);
        gl_.GenRenderbuffers(1, &sceneColor_);
        gl_.GenRenderbuffers(1, &sceneDepth_);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
        gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
        gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, 0);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
        if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Full size it is, then: a driver that cannot make the target will not make it later.
            sceneTargetBroken_ = true;
            // Deleting the bound framebuffer puts the binding back to 0, which need not be the
            // drawable, so the caller has to bind its own after a false.
            releaseSceneTarget();
            return false;
        }
        sceneTargetWidth_ = width;
        sceneTargetHeight_ = height;
        return true;
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
    return true;
}

void GlRenderBackend::clear(int width, int height, Color color) {
    gl_.Viewport(0, 0, width, height);
    // glClear obeys the depth mask: with writes off, the old depth would stay.
    gl_.DepthMask(GL_TRUE);
    gl_.ClearColor(color.r, color.g, color.b, 1.0f);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// cullState_ is 1 for culling on, 0 for off and -1 for unknown. -1 matches neither wanted value,
// so the first call after a reset reaches GL.
void GlRenderBackend::setCulling(bool doubleSided) {
    const int wanted = doubleSided ? 0 : 1;
    if (wanted == cullState_) {
        return;
    }
    cullState_ = wanted;
    if (doubleSided) {
        gl_.Disable(GL_CULL_FACE);
    } else {
        gl_.Enable(GL_CULL_FACE);
    }
}

void GlRenderBackend::useSurface(const DrawCommand& command) {
    const bool textured = command.texture != nullptr;
    const GlProgram* wanted = (command.mesh ? meshPrograms_ : dynamicPrograms_)[textured ? 1 : 0].get();
    // Holds only while current_ is the program GL really has in use, so each direct use() during a
    // frame is followed by an update of current_.
    if (wanted != current_) {
        current_ = wanted;
        wanted->use();
    }
    if (textured) {
        // The unit is chosen first because cache_->texture may upload, and an upload binds to the
        // active unit.
        gl_.ActiveTexture(GL_TEXTURE0);
        gl_.BindTexture(GL_TEXTURE_2D, cache_->texture(command.texture));
    }
}

void GlRenderBackend::drawSky(const RenderFrame& frame) {
    const SkyMaterial& sky = *frame.sky;
    skyProgram_->use();
    const GlProgram& p = *skyProgram_;
    gl_.Uniform3f(p.uniform("uRight"), frame.camera.right.x, frame.camera.right.y, frame.camera.right.z);
    gl_.Uniform3f(p.uniform("uUp"), frame.camera.up.x, frame.camera.up.y, frame.camera.up.z);
    gl_.Uniform3f(p.uniform("uForward"), frame.camera.forward.x, frame.camera.forward.y,
                  frame.camera.forward.z);
    // Half the view's extent at distance 1: a tanHalfFov of 0.5 with an aspect of 2 gives 1.0
    // across and 0.5 up.
    gl_.Uniform2f(p.uniform("uTanHalf"), frame.tanHalfFov * frame.aspect, frame.tanHalfFov);
    setColor3(gl_, p.uniform("uTop"), sky.top);
    setColor3(gl_, p.uniform("uHorizon"), sky.horizon);
    setColor3(gl_, p.uniform("uBottom"), sky.bottom);
    gl_.Uniform1f(p.uniform("uExponent"), sky.exponent);
    current_ = skyProgram_.get();
    // Drawn after the opaque pass at the far plane, so only pixels nothing covers get shaded.
    gl_.Enable(GL_DEPTH_TEST);
    // Depth is cleared to GL's default of 1, and LEQUAL lets a sky at depth 1 pass there where
    // LESS would reject it.
    gl_.DepthFunc(GL_LEQUAL);
    gl_.DepthMask(GL_FALSE);
    setCulling(true); // the screen triangle winds the other way from our meshes
    gl_.BindVertexArray(emptyVao_);
    gl_.DrawArrays(GL_TRIANGLES, 0, glshaders::kSkyGridVertices);
}

// glUniform calls write to the program in use, so `p` must be current before this is called.
void GlRenderBackend::setSurfaceUniforms(const GlProgram& p, const RenderFrame& frame, bool additive) {
    gl_.UniformMatrix4fv(p.uniform("uViewProjection"), 1, GL_FALSE, frame.viewProjection.data());
    gl_.Uniform3f(p.uniform("uCameraPosition"), frame.camera.position.x, frame.camera.position.y,
                  frame.camera.position.z);
    gl_.Uniform3f(p.uniform("uLightDirection"), frame.lightDirection.x, frame.lightDirection.y,
                  frame.lightDirection.z);
    setColor3(gl_, p.uniform("uLightColor"), frame.lightColor);
    setColor3(gl_, p.uniform("uAmbient"), frame.ambient);
    setColor3(gl_, p.uniform("uFogColor"), frame.fog.color);
    // The mode is a float because it shares a vec4 with the distances and the density: 0 is no
    // fog, 1 linear, 2 exponential and 3 any remaining mode.
    const float mode = !frame.fog.enabled                       ? 0.0f
                       : frame.fog.mode == FogMode::Linear      ? 1.0f
                       : frame.fog.mode == FogMode::Exponential ? 2.0f
                                                                : 3.0f;
    gl_.Uniform4f(p.uniform("uFog"), mode, frame.fog.startDistance, frame.fog.endDistance, frame.fog.density);
    gl_.Uniform1f(p.uniform("uAdditive"), additive ? 1.0f : 0.0f);
}

// Returns the number of draw calls made, 0 for an empty mesh or command. The cache lookup comes
// before the vertex array is bound because an upload inside it leaves array 0 bound.
int GlRenderBackend::drawMeshes(const DrawCommand& command) {
    const GlResourceCache::GpuMesh& gpu = cache_->mesh(command.mesh);
    if (gpu.indexCount == 0 || command.count == 0) {
        return 0;
    }
    useSurface(command);
    setCulling(command.doubleSided);
    gl_.BindVertexArray(gpu.vao);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // No base-instance draws in ES 3.0: point the instance attributes at this command's slice.
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    // `first` counts instances, so a command starting at 10 begins 10 * sizeof(MeshInstance) bytes
    // in. The mesh's vertex array keeps the pointers of its last draw, so they are set again for
    // every command.
    const size_t base = static_cast<size_t>(command.first) * sizeof(MeshInstance);
    // A matrix attribute takes one location per column: the model matrix fills 4 to 7, and its
    // column 2 starts 2 * 4 * 4 = 32 bytes in. Divisor 1 advances once per instance instead of
    // once per vertex.
    for (GLuint column = 0; column < 4; ++column) {
        gl_.EnableVertexAttribArray(4 + column);
        gl_.VertexAttribPointer(
            4 + column, 4, GL_FLOAT, GL_FALSE, stride,
            byteOffset(base + offsetof(MeshInstance, model) + column * 4 * sizeof(float)));
        gl_.VertexAttribDivisor(4 + column, 1);
    }
    for (GLuint column = 0; column < 3; ++column) {
        gl_.EnableVertexAttribArray(8 + column);
        gl_.VertexAttribPointer(
            8 + column, 3, GL_FLOAT, GL_FALSE, stride,
            byteOffset(base + offsetof(MeshInstance, normalMatrix) + column * 3 * sizeof(float)));
        gl_.VertexAttribDivisor(8 + column, 1);
    }
    const size_t vec4Offsets[3] = {offsetof(MeshInstance, color), offsetof(MeshInstance, params),
                                   offsetof(MeshInstance, rimColor)};
    for (GLuint i = 0; i < 3; ++i) {
        gl_.EnableVertexAttribArray(11 + i);
        gl_.VertexAttribPointer(11 + i, 4, GL_FLOAT, GL_FALSE, stride, byteOffset(base + vec4Offsets[i]));
        gl_.VertexAttribDivisor(11 + i, 1);
    }
    gl_.DrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(command.count));
    return 1;
}

// `first` and `count` are vertices, not bytes, so the recorded pointers need no moving as they do
// in drawMeshes. Culling is off whatever the command's doubleSided says.
int GlRenderBackend::drawDynamic(const DrawCommand& command) {
    if (command.count == 0) {
        return 0;
    }
    useSurface(command);
    setCulling(true);
    gl_.BindVertexArray(dynamicVao_);
    gl_.DrawArrays(GL_TRIANGLES, static_cast<GLint>(command.first), static_cast<GLsizei>(command.count));
    return 1;
}

// Draws the overlay over the finished scene, in list order since the depth test is off. The caller
// must have the drawable bound and its full viewport set.
int GlRenderBackend::drawOverlay(const RenderFrame& frame) {
    if (frame.overlay.empty()) {
        return 0;
    }
    // The scene's triangles are drawn: the buffer can take the overlay's now.
    gl_.BindBuffer(GL_ARRAY_BUFFER, dynamicBuffer_);
    gl_.BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(frame.overlayVertices.size() * sizeof(DynamicVertex)),
                   frame.overlayVertices.data(), GL_STREAM_DRAW);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Overlay positions are in drawable pixels: on a 1920x1080 drawable, x 960 is the middle
    // whatever size the scene was drawn at.
    const Mat4 pixels = Mat4::orthographic(0.0f, static_cast<float>(frame.width), 0.0f,
                                           static_cast<float>(frame.height), -1.0f, 1.0f);
    // Uniforms stay with a program, and these two may still hold the scene's matrix, fog and
    // additive flag from the blended pass. The next frame's blended pass sets the scene's values
    // again, as uniformsFor starts at -1 in each draw.
    for (const auto& program : dynamicPrograms_) {
        program->use();
        gl_.UniformMatrix4fv(program->uniform("uViewProjection"), 1, GL_FALSE, pixels.data());
        gl_.Uniform4f(program->uniform("uFog"), 0.0f, 0.0f, 0.0f, 0.0f);
        gl_.Uniform1f(program->uniform("uAdditive"), 0.0f);
    }
    current_ = dynamicPrograms_[1].get();
    int calls = 0;
    for (const DrawCommand& command : frame.overlay) {
        calls += drawDynamic(command);
    }
    gl_.Enable(GL_DEPTH_TEST);
    return calls;
}

int GlRenderBackend::draw(const RenderFrame& frame) {
    int calls = 0;
    // A scene size of 0 or less means the drawable's own. A 960x540 scene on a 1920x1080 drawable
    // goes offscreen; equal sizes skip the target.
    const int sceneWidth = frame.sceneWidth > 0 ? frame.sceneWidth : frame.width;
    const int sceneHeight = frame.sceneHeight > 0 ? frame.sceneHeight : frame.height;
    // The drawable need not be framebuffer 0 (some phones hand out their own).
    GLint drawable = 0;
    // Asked before bindSceneTarget, which replaces the binding.
    gl_.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawable);
    const bool offscreen = (sceneWidth != frame.width || sceneHeight != frame.height) &&
                           bindSceneTarget(sceneWidth, sceneHeight);
    if (offscreen) {
        clear(sceneWidth, sceneHeight, frame.clearColor);
    } else {
        gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawable));
        clear(frame.width, frame.height, frame.clearColor);
    }
    gl_.FrontFace(GL_CW); // our meshes wind clockwise as seen from the front
    gl_.CullFace(GL_BACK);
    // Code outside this class may have changed culling between frames, so the first setCulling
    // must reach GL.
    cullState_ = -1;

    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.instances.size() * sizeof(MeshInstance)),
                   frame.instances.empty() ? nullptr : frame.instances.data(), GL_STREAM_DRAW);
    gl_.BindBuffer(GL_ARRAY_BUFFER, dynamicBuffer_);
    gl_.BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(frame.dynamicVertices.size() * sizeof(DynamicVertex)),
                   frame.dynamicVertices.empty() ? nullptr : frame.dynamicVertices.data(), GL_STREAM_DRAW);

    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
    // Both mesh variants get the frame's uniforms up front, so useSurface can switch between them
    // in the opaque pass with nothing more to set.
    for (const auto& program : meshPrograms_) {
        program->use();
        setSurfaceUniforms(*program, frame, false);
    }
    current_ = meshPrograms_[1].get();
    for (const DrawCommand& command : frame.opaque) {
        calls += drawMeshes(command);
    }
    if (frame.sky) {
        drawSky(frame);
        ++calls;
    }

    gl_.Enable(GL_BLEND);
    // Blended surfaces are tested against the opaque depth but do not write their own, so one
    // cannot hide another drawn later.
    gl_.DepthMask(GL_FALSE);
    // Each of the four surface programs gets the scene's uniforms when the pass first uses it and
    // again when the blend changes, since additive light skips the fog colour.
    int uniformsFor[2][2] = {{-1, -1}, {-1, -1}};
    int blendState = -1;
    for (const DrawCommand& command : frame.blended) {
        const int blend = command.additive ? 1 : 0;
        if (blend != blendState) {
            blendState = blend;
            if (command.additive) {
                // Adding keeps the destination whole: a colour of 0.8 at alpha 0.5 over 0.4 gives
                // 0.8 here and 0.6 in the other branch. The factors ZERO and ONE leave the
                // target's alpha as it was.
                gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            } else {
                gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
        }
        const int kind = command.mesh ? 0 : 1;
        const int textured = command.texture ? 1 : 0;
        // Three untextured mesh commands that are plain, plain and additive set the uniforms at
        // the first and the third.
        if (uniformsFor[kind][textured] != blend) {
            uniformsFor[kind][textured] = blend;
            const GlProgram& program = *(command.mesh ? meshPrograms_ : dynamicPrograms_)[textured];
            program.use();
            current_ = &program;
            setSurfaceUniforms(program, frame, command.additive);
        }
        calls += command.mesh ? drawMeshes(command) : drawDynamic(command);
    }
    if (offscreen) {
        // Only colour is copied, and before the overlay, which is laid out for the drawable. GL
        // allows GL_LINEAR for colour but not for depth.
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer_);
        gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawable));
        gl_.BlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, frame.width, frame.height,
                            GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // Binds the read side as well, so that readPixels after a frame reads the drawable and not
        // the scene target.
        gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawable));
        gl_.Viewport(0, 0, frame.width, frame.height);
    }
    calls += drawOverlay(frame);
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
    gl_.BindVertexArray(0);
    cache_->purge();
    return calls;
}

// Reads the framebuffer bound for reading. GL delivers the bottom row first and the image wants
// the top one, so with height 3 output row 0 takes GL's row 2.
Image GlRenderBackend::readPixels(int width, int height) {
    Image image(width, height);
    if (image.empty()) {
        return image;
    }
    std::vector<uint8_t> bottomUp(image.rgba.size());
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        const auto src =
            bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y));
        std::copy(src, src + static_cast<std::ptrdiff_t>(row),
                  image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
    }
    // Blending leaves coverage in the alpha channel; a screenshot is opaque.
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
    }
    return image;
}

} // namespace kr
