/*
 * Holds the renderer's GL entry points as function pointer members that are filled at run time.
 * One macro list drives both halves: the struct expands it here to declare the members, and load()
 * in GlFunctions.cpp expands it again to look each one up, so the two cannot drift apart. The
 * order of use is fixed: make a context current, call load(), check its result, and only then call
 * through the members. A member is null until load() finds it, and a failed load can leave some
 * members set and others null.
 */
#pragma once

// No system loader exists, so every entry point is fetched at run time. Keep to what OpenGL ES 3.0
// also offers so the same calls work in both kinds of context.
#include "platform/render/GlDeclarations.h"

#include <string>

namespace kr {

// Each entry gives a pointer type and a name. The name does double duty: it is the member's name
// and, with gl in front, the string handed to the loader, so it must match the GL spelling
// exactly. To add a function, declare its type in GlDeclarations.h and add one entry here;
// declaring and loading follow by themselves. Every line but the last needs its closing backslash,
// and a // comment between entries would swallow the rest of the list. The macro stays defined
// after this header because GlFunctions.cpp expands it too. The order here is also the order of
// names in the missing report.
#define KR_GL_FUNCTIONS(X)                                                                                   \
    X(glproc::GetString, GetString)                                                                          \
    X(glproc::GetError, GetError)                                                                            \
    X(glproc::Viewport, Viewport)                                                                            \
    X(glproc::ClearColor, ClearColor)                                                                        \
    X(glproc::Clear, Clear)                                                                                  \
    X(glproc::Enable, Enable)                                                                                \
    X(glproc::Disable, Disable)                                                                              \
    X(glproc::BlendFuncSeparate, BlendFuncSeparate)                                                          \
    X(glproc::DepthMask, DepthMask)                                                                          \
    X(glproc::DepthFunc, DepthFunc)                                                                          \
    X(glproc::CullFace, CullFace)                                                                            \
    X(glproc::FrontFace, FrontFace)                                                                          \
    X(glproc::ReadPixels, ReadPixels)                                                                        \
    X(glproc::PixelStorei, PixelStorei)                                                                      \
    X(glproc::Finish, Finish)                                                                                \
    X(glproc::GenBuffers, GenBuffers)                                                                        \
    X(glproc::DeleteBuffers, DeleteBuffers)                                                                  \
    X(glproc::BindBuffer, BindBuffer)                                                                        \
    X(glproc::BufferData, BufferData)                                                                        \
    X(glproc::GenVertexArrays, GenVertexArrays)                                                              \
    X(glproc::DeleteVertexArrays, DeleteVertexArrays)                                                        \
    X(glproc::BindVertexArray, BindVertexArray)                                                              \
    X(glproc::EnableVertexAttribArray, EnableVertexAttribArray)                                              \
    X(glproc::VertexAttribPointer, VertexAttribPointer)                                                      \
    X(glproc::VertexAttribDivisor, VertexAttribDivisor)                                                      \
    X(glproc::DrawElementsInstanced, DrawElementsInstanced)                                                  \
    X(glproc::DrawArrays, DrawArrays)                                                                        \
    X(glproc::CreateShader, CreateShader)                                                                    \
    X(glproc::ShaderSource, ShaderSource)                                                                    \
    X(glproc::CompileShader, CompileShader)                                                                  \
    X(glproc::GetShaderiv, GetShaderiv)                                                                      \
    X(glproc::GetShaderInfoLog, GetShaderInfoLog)                                                            \
    X(glproc::DeleteShader, DeleteShader)                                                                    \
    X(glproc::CreateProgram, CreateProgram)                                                                  \
    X(glproc::AttachShader, AttachShader)                                                                    \
    X(glproc::LinkProgram, LinkProgram)                                                                      \
    X(glproc::GetProgramiv, GetProgramiv)                                                                    \
    X(glproc::GetProgramInfoLog, GetProgramInfoLog)                                                          \
    X(glproc::DeleteProgram, DeleteProgram)                                                                  \
    X(glproc::UseProgram, UseProgram)                                                                        \
    X(glproc::GetUniformLocation, GetUniformLocation)                                                        \
    X(glproc::Uniform1i, Uniform1i)                                                                          \
    X(glproc::Uniform1f, Uniform1f)                                                                          \
    X(glproc::Uniform2f, Uniform2f)                                                                          \
    X(glproc::Uniform3f, Uniform3f)                                                                          \
    X(glproc::Uniform4f, Uniform4f)                                                                          \
    X(glproc::UniformMatrix4fv, UniformMatrix4fv)                                                            \
    X(glproc::GenTextures, GenTextures)                                                                      \
    X(glproc::DeleteTextures, DeleteTextures)                                                                \
    X(glproc::BindTexture, BindTexture)                                                                      \
    X(glproc::ActiveTexture, ActiveTexture)                                                                  \
    X(glproc::TexImage2D, TexImage2D)                                                                        \
    X(glproc::TexParameteri, TexParameteri)                                                                  \
    X(glproc::GenerateMipmap, GenerateMipmap)                                                                \
    X(glproc::GetIntegerv, GetIntegerv)                                                                      \
    X(glproc::GenFramebuffers, GenFramebuffers)                                                              \
    X(glproc::DeleteFramebuffers, DeleteFramebuffers)                                                        \
    X(glproc::BindFramebuffer, BindFramebuffer)                                                              \
    X(glproc::CheckFramebufferStatus, CheckFramebufferStatus)                                                \
    X(glproc::GenRenderbuffers, GenRenderbuffers)                                                            \
    X(glproc::DeleteRenderbuffers, DeleteRenderbuffers)                                                      \
    X(glproc::BindRenderbuffer, BindRenderbuffer)                                                            \
    X(glproc::RenderbufferStorage, RenderbufferStorage)                                                      \
    X(glproc::FramebufferRenderbuffer, FramebufferRenderbuffer)                                              \
    X(glproc::BlitFramebuffer, BlitFramebuffer)

// The OpenGL entry points the renderer calls, loaded from the current context.
struct GlFunctions {
    using ProcLoader = void* (*)(const char* name);

// X(glproc::Clear, Clear) turns into a member Clear of type glproc::Clear, starting as null. The
// semicolon belongs to this macro because the list puts nothing between its entries. The type has
// to be an alias: a function pointer type written out in full could not simply stand in front of
// the name. The glproc:: prefix keeps the type and the member of the same name apart.
#define KR_GL_DECLARE(type, name) type name = nullptr;
    // All members are public and called like functions, as in gl.Clear(mask) for an object named
    // gl. Nothing checks for null at the call, so an entry point that load() reported as missing
    // must not be used. Calling load() again with a loader overwrites every member, which is what
    // a new context needs where addresses differ between contexts, as they may on Windows. A null
    // loader leaves the members as they were.
    KR_GL_FUNCTIONS(KR_GL_DECLARE)
#undef KR_GL_DECLARE

    // Needs a current context. False with the missing names in `missing` when any is absent.
    bool load(ProcLoader loader, std::string* missing = nullptr);
};

} // namespace kr
