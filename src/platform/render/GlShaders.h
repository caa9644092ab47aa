#pragma once

namespace kr::glshaders {

// The first lines of every shader: a version line and default precisions, for either context.
extern const char* const kDesktopPrefix;
extern const char* const kEsPrefix;

// Shader bodies without a version line, using only what both GLSL 3.30 core and GLSL ES 3.00 offer;
// one of the prefixes above goes first.
// Goes between the prefix and either surface vertex shader: fog and the varyings it feeds.
extern const char* const kFogVertexLibrary;
extern const char* const kMeshVertex;
extern const char* const kDynamicVertex;
extern const char* const kSurfaceFragment;
extern const char* const kSkyVertex;
// The sky's vertex shader draws this many vertices (its grid of screen cells) from no buffer.
constexpr int kSkyGridVertices = 4 * 16 * 6;
extern const char* const kSkyFragment;

} // namespace kr::glshaders
