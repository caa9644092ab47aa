/*
 * Gives the GL code its vocabulary without a system header: type aliases in kr, constants as
 * macros, and one function pointer type per entry point in kr::glproc. The pointer types are named
 * without the gl prefix, and GlFunctions.h pairs each with a member of the same name. They are
 * built from the aliases above them and carry KR_GLAPI, so calls use the driver's calling
 * convention. The macros ignore namespaces and reach every file that includes this one.
 */
#pragma once

// The OpenGL types, constants and entry point signatures the renderer uses, and nothing more.
// Desktop core 3.3 and OpenGL ES 3.0 share these values, so one set serves both; no system GL
// header is needed, which phones' toolchains would not ship in the desktop flavour.
#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(__CYGWIN__)
// On 32-bit Windows the GL functions remove their own arguments from the stack. A pointer type
// without this would leave the stack unbalanced after a call.
#define KR_GLAPI __stdcall
#else
#define KR_GLAPI
#endif

namespace kr {

using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;
using GLfloat = float;
using GLchar = char;
using GLubyte = unsigned char;
using GLsizeiptr = std::ptrdiff_t;

} // namespace kr

// Kept as macros with the usual names so the drawing code reads like any other GL code.
#define GL_FALSE 0
// Status queries write this into a GLint, not a GLboolean.
#define GL_TRUE 1
// GetError hands back one recorded error per call, so clearing them all means calling until this
// value appears.
#define GL_NO_ERROR 0
// Shares its value with GL_FALSE and GL_NO_ERROR; the parameter it is passed to decides the
// meaning. As a blend factor it drops that side of the sum.
#define GL_ZERO 0
#define GL_ONE 1
// Every three vertices or indices make one triangle, and an incomplete last group is ignored.
#define GL_TRIANGLES 0x0004
// This and the colour bit are masks to be combined with |, giving 0x4100 for both. The other
// constants here are plain values and must not be combined that way.
#define GL_DEPTH_BUFFER_BIT 0x00000100
#define GL_COLOR_BUFFER_BIT 0x00004000
// Also passes at equal depth, so geometry lying exactly on the far plane still shows over a
// cleared depth of 1.
#define GL_LEQUAL 0x0203
#define GL_SRC_ALPHA 0x0302
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
#define GL_BACK 0x0405
// GL treats counter-clockwise triangles as the front until told otherwise, so culling depends on
// this matching the winding of the meshes after projection.
#define GL_CW 0x0900
// This, the depth test and blending are switches for Enable and Disable, and all three start off
// in a new context. With the depth test off, depth is not written either.
#define GL_CULL_FACE 0x0B44
#define GL_DEPTH_TEST 0x0B71
#define GL_BLEND 0x0BE2
// Uploaded rows are expected to start on multiples of 4 bytes by default. RGBA rows of bytes fit
// at any width, while one-byte pixels 5 wide would need 3 bytes of padding or an alignment of 1.
#define GL_UNPACK_ALIGNMENT 0x0CF5
// The same rule for the rows that ReadPixels writes into the caller's memory.
#define GL_PACK_ALIGNMENT 0x0D05
#define GL_TEXTURE_2D 0x0DE1
#define GL_UNSIGNED_BYTE 0x1401
// As an index type it must match the element size in the index buffer, here 4 bytes each.
#define GL_UNSIGNED_INT 0x1405
#define GL_FLOAT 0x1406
// Describes the pixels in the caller's memory; GL_RGBA8 names how the texture stores them.
#define GL_RGBA 0x1908
#define GL_RENDERER 0x1F01
#define GL_VERSION 0x1F02
#define GL_NEAREST 0x2600
#define GL_LINEAR 0x2601
// The mipmap filters are valid for shrinking only; GL_TEXTURE_MAG_FILTER takes just GL_NEAREST or
// GL_LINEAR.
#define GL_NEAREST_MIPMAP_NEAREST 0x2700
#define GL_LINEAR_MIPMAP_NEAREST 0x2701
#define GL_TEXTURE_MAG_FILTER 0x2800
// The default for this setting expects mipmaps, so a texture with a single level must be given
// GL_NEAREST or GL_LINEAR or it cannot be sampled properly.
#define GL_TEXTURE_MIN_FILTER 0x2801
#define GL_TEXTURE_WRAP_S 0x2802
#define GL_TEXTURE_WRAP_T 0x2803
#define GL_REPEAT 0x2901
#define GL_RGBA8 0x8058
// Keeps linear filtering at a border from mixing in texels of the opposite edge, as GL_REPEAT
// does.
#define GL_CLAMP_TO_EDGE 0x812F
// Units count up from here, so unit 2 is 0x84C2 for ActiveTexture. The sampler uniform takes the
// bare number 2 instead.
#define GL_TEXTURE0 0x84C0
#define GL_ARRAY_BUFFER 0x8892
// This binding is remembered by the bound vertex array; the GL_ARRAY_BUFFER binding is not, and is
// captured by VertexAttribPointer instead.
#define GL_ELEMENT_ARRAY_BUFFER 0x8893
// This and GL_STATIC_DRAW are hints about how often the data changes; a wrong one costs speed, not
// correctness.
#define GL_STREAM_DRAW 0x88E0
#define GL_STATIC_DRAW 0x88E4
#define GL_FRAGMENT_SHADER 0x8B30
#define GL_VERTEX_SHADER 0x8B31
// Asked of a shader, while GL_LINK_STATUS is asked of a program. Compiling and linking report
// failure only through these.
#define GL_COMPILE_STATUS 0x8B81
#define GL_LINK_STATUS 0x8B82
// The length includes the closing null character, and is 0 when there is no log.
#define GL_INFO_LOG_LENGTH 0x8B84
#define GL_DEPTH_COMPONENT24 0x81A6
// Read through GetIntegerv to restore the target later; the screen's framebuffer is not number 0
// on every platform.
#define GL_DRAW_FRAMEBUFFER_BINDING 0x8CA6
// Read and draw targets bind separately, as a blit from one framebuffer to another needs.
// GL_FRAMEBUFFER binds both at once.
#define GL_READ_FRAMEBUFFER 0x8CA8
#define GL_DRAW_FRAMEBUFFER 0x8CA9
// Any other status means that drawing to the framebuffer will fail.
#define GL_FRAMEBUFFER_COMPLETE 0x8CD5
#define GL_COLOR_ATTACHMENT0 0x8CE0
#define GL_DEPTH_ATTACHMENT 0x8D00
#define GL_FRAMEBUFFER 0x8D40
#define GL_RENDERBUFFER 0x8D41

namespace kr::glproc {

using GetString = const GLubyte*(KR_GLAPI*)(GLenum name);
using GetError = GLenum(KR_GLAPI*)();
using Viewport = void(KR_GLAPI*)(GLint x, GLint y, GLsizei width, GLsizei height);
using ClearColor = void(KR_GLAPI*)(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
using Clear = void(KR_GLAPI*)(GLbitfield mask);
using Enable = void(KR_GLAPI*)(GLenum cap);
using Disable = void(KR_GLAPI*)(GLenum cap);
using BlendFuncSeparate = void(KR_GLAPI*)(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha);
using DepthMask = void(KR_GLAPI*)(GLboolean flag);
using DepthFunc = void(KR_GLAPI*)(GLenum func);
using CullFace = void(KR_GLAPI*)(GLenum mode);
using FrontFace = void(KR_GLAPI*)(GLenum mode);
using ReadPixels = void(KR_GLAPI*)(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                                   GLenum type, void* pixels);
using PixelStorei = void(KR_GLAPI*)(GLenum name, GLint param);
using Finish = void(KR_GLAPI*)();
using GenBuffers = void(KR_GLAPI*)(GLsizei n, GLuint* buffers);
using DeleteBuffers = void(KR_GLAPI*)(GLsizei n, const GLuint* buffers);
using BindBuffer = void(KR_GLAPI*)(GLenum target, GLuint buffer);
using BufferData = void(KR_GLAPI*)(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
using GenVertexArrays = void(KR_GLAPI*)(GLsizei n, GLuint* arrays);
using DeleteVertexArrays = void(KR_GLAPI*)(GLsizei n, const GLuint* arrays);
using BindVertexArray = void(KR_GLAPI*)(GLuint array);
using EnableVertexAttribArray = void(KR_GLAPI*)(GLuint index);
using VertexAttribPointer = void(KR_GLAPI*)(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                            GLsizei stride, const void* pointer);
using VertexAttribDivisor = void(KR_GLAPI*)(GLuint index, GLuint divisor);
using DrawElementsInstanced = void(KR_GLAPI*)(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                              GLsizei instances);
using DrawArrays = void(KR_GLAPI*)(GLenum mode, GLint first, GLsizei count);
using CreateShader = GLuint(KR_GLAPI*)(GLenum type);
using ShaderSource = void(KR_GLAPI*)(GLuint shader, GLsizei count, const GLchar* const* strings,
                                     const GLint* lengths);
using CompileShader = void(KR_GLAPI*)(GLuint shader);
using GetShaderiv = void(KR_GLAPI*)(GLuint shader, GLenum name, GLint* params);
using GetShaderInfoLog = void(KR_GLAPI*)(GLuint shader, GLsizei size, GLsizei* length, GLchar* log);
using DeleteShader = void(KR_GLAPI*)(GLuint shader);
using CreateProgram = GLuint(KR_GLAPI*)();
using AttachShader = void(KR_GLAPI*)(GLuint program, GLuint shader);
using LinkProgram = void(KR_GLAPI*)(GLuint program);
using GetProgramiv = void(KR_GLAPI*)(GLuint program, GLenum name, GLint* params);
using GetProgramInfoLog = void(KR_GLAPI*)(GLuint program, GLsizei size, GLsizei* length, GLchar* log);
using DeleteProgram = void(KR_GLAPI*)(GLuint program);
using UseProgram = void(KR_GLAPI*)(GLuint program);
using GetUniformLocation = GLint(KR_GLAPI*)(GLuint program, const GLchar* name);
using Uniform1i = void(KR_GLAPI*)(GLint location, GLint v0);
using Uniform1f = void(KR_GLAPI*)(GLint location, GLfloat v0);
using Uniform2f = void(KR_GLAPI*)(GLint location, GLfloat v0, GLfloat v1);
using Uniform3f = void(KR_GLAPI*)(GLint location, GLfloat v0, GLfloat v1, GLfloat v2);
using Uniform4f = void(KR_GLAPI*)(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3);
using UniformMatrix4fv = void(KR_GLAPI*)(GLint location, GLsizei count, GLboolean transpose,
                                         const GLfloat* value);
using GenTextures = void(KR_GLAPI*)(GLsizei n, GLuint* textures);
using DeleteTextures = void(KR_GLAPI*)(GLsizei n, const GLuint* textures);
using BindTexture = void(KR_GLAPI*)(GLenum target, GLuint texture);
using ActiveTexture = void(KR_GLAPI*)(GLenum texture);
using TexImage2D = void(KR_GLAPI*)(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                                   GLsizei height, GLint border, GLenum format, GLenum type,
                                   const void* pixels);
using TexParameteri = void(KR_GLAPI*)(GLenum target, GLenum name, GLint param);
using GenerateMipmap = void(KR_GLAPI*)(GLenum target);
using GetIntegerv = void(KR_GLAPI*)(GLenum name, GLint* data);
using GenFramebuffers = void(KR_GLAPI*)(GLsizei n, GLuint* framebuffers);
using DeleteFramebuffers = void(KR_GLAPI*)(GLsizei n, const GLuint* framebuffers);
using BindFramebuffer = void(KR_GLAPI*)(GLenum target, GLuint framebuffer);
using CheckFramebufferStatus = GLenum(KR_GLAPI*)(GLenum target);
using GenRenderbuffers = void(KR_GLAPI*)(GLsizei n, GLuint* renderbuffers);
using DeleteRenderbuffers = void(KR_GLAPI*)(GLsizei n, const GLuint* renderbuffers);
using BindRenderbuffer = void(KR_GLAPI*)(GLenum target, GLuint renderbuffer);
using RenderbufferStorage = void(KR_GLAPI*)(GLenum target, GLenum internalFormat, GLsizei width,
                                            GLsizei height);
using FramebufferRenderbuffer = void(KR_GLAPI*)(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                                GLuint renderbuffer);
using BlitFramebuffer = void(KR_GLAPI*)(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0,
                                        GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask,
                                        GLenum filter);

} // namespace kr::glproc
