#pragma once

namespace kr::glshaders {

// GLSL 3.30 core, using nothing that GLSL ES 3.00 lacks (swap the version line on phones).
extern const char* const kMeshVertex;
extern const char* const kDynamicVertex;
extern const char* const kSurfaceFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

} // namespace kr::glshaders
