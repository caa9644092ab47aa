#include "platform/render/GlShaders.h"

namespace kr::glshaders {

// ES fragment shaders have no default float precision; desktop GLSL accepts the statement and
// ignores it, so both prefixes carry it.
const char* const kDesktopPrefix = "#version 330 core\nprecision highp float;\n";
const char* const kEsPrefix = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Lighting and fog are per vertex: on a software rasteriser the pixels are the frame's cost, and
// the meshes are low-poly and cut into chunks, so neither smears visibly. Each surface shader is
// built twice, with and without KR_TEXTURED, instead of branching per pixel on a uniform: a
// software rasteriser runs both sides of a branch for every pixel block. Untextured, the vertex
// stage hands over the final colour (fog folded in) and a pixel only copies its interpolated
// colour; textured, it hands over the colour already scaled by the fog's visibility plus the fog's
// own share, so a pixel is one multiply-add on top of the texture fetch.
const char* const kFogVertexLibrary = R"(uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec4 uFog; // mode (0 off, 1 linear, 2 exp, 3 exp2), start, end, density
uniform float uAdditive;

out vec4 vColor;
#ifdef KR_TEXTURED
out vec3 vFogAdd;
out vec2 vUv;
#endif

float fogVisibility(float d) {
    if (uFog.x < 0.5) {
        return 1.0;
    }
    if (uFog.x < 1.5) {
        float span = uFog.z - uFog.y;
        return span > 0.0 ? clamp((uFog.z - d) / span, 0.0, 1.0) : (d < uFog.y ? 1.0 : 0.0);
    }
    float k = uFog.w * d;
    return clamp(exp(uFog.x < 2.5 ? -k : -k * k), 0.0, 1.0);
}

// Additive light fades out in fog instead of turning fog-coloured.
void emitFogged(vec4 color, vec3 world, vec2 uv) {
    float visibility = fogVisibility(length(world - uCameraPosition));
    vec3 fogAdd = uAdditive > 0.5 ? vec3(0.0) : uFogColor * (1.0 - visibility);
#ifdef KR_TEXTURED
    vColor = vec4(color.rgb * visibility, color.a);
    vFogAdd = fogAdd;
    vUv = uv;
#else
    vColor = vec4(color.rgb * visibility + fogAdd, color.a);
#endif
}
)";

const char* const kMeshVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in mat3 iNormal;
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iParams;
layout(location = 13) in vec4 iRimColor;

uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;

void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 n = normalize(iNormal * aNormal);
    vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
    light = mix(light, vec3(1.0), clamp(iParams.z + iParams.w, 0.0, 1.0));
    vec4 base = iColor * aColor;
    vec3 rgb = base.rgb * light;
    if (iParams.x > 0.0) {
        vec3 toEye = normalize(uCameraPosition - world.xyz);
        float rim = pow(1.0 - max(dot(n, toEye), 0.0), iParams.y);
        rgb += iRimColor.rgb * (rim * iParams.x);
    }
    emitFogged(vec4(rgb, base.a), world.xyz, aUv);
    gl_Position = uViewProjection * world;
}
)";

const char* const kDynamicVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform mat4 uViewProjection;

void main() {
    emitFogged(aColor, aPosition, aUv);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kSurfaceFragment = R"(in vec4 vColor;
#ifdef KR_TEXTURED
in vec3 vFogAdd;
in vec2 vUv;
uniform sampler2D uTexture;
#endif

out vec4 fragColor;

void main() {
#ifdef KR_TEXTURED
    vec4 c = vColor * texture(uTexture, vUv);
    fragColor = vec4(c.rgb + vFogAdd, c.a);
#else
    fragColor = vColor;
#endif
}
)";

// The sky's colour depends only on the view direction's height, which changes smoothly across the
// screen: worked out at the corners of a coarse grid of screen cells and interpolated, it costs a
// pixel no more than a plain surface. The gradient bends sharply at the horizon, so the grid's rows
// start on the horizon (where it crosses each column) and widen with the square of their distance
// from it: no cell straddles the bend, the cells beside it are a few pixels tall, and few
// triangles in all keep the rasteriser's set-up cheap.
const char* const kSkyVertex = R"(uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTanHalf; // horizontal, vertical
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
out vec3 vColor;

const int kColumns = 4;
const int kRowsASide = 8;

void main() {
    int cell = gl_VertexID / 6;
    int corner = gl_VertexID - cell * 6;
    // Two triangles a cell: corners (0,0) (1,0) (0,1) and (0,1) (1,0) (1,1).
    int cx = (corner == 1 || corner == 4 || corner == 5) ? 1 : 0;
    int cy = (corner == 2 || corner == 3 || corner == 5) ? 1 : 0;
    int rowOfCells = cell / kColumns;
    float x = float(cell - rowOfCells * kColumns + cx) / float(kColumns) * 2.0 - 1.0;
    // Where the horizon crosses this column, kept on the screen (off it, one side's rows fold
    // onto the edge and draw nothing).
    float slope = uUp.y * uTanHalf.y;
    float across = uForward.y + uRight.y * x * uTanHalf.x;
    float horizon = abs(slope) > 1e-6 ? clamp(-across / slope, -1.0, 1.0) : (across > 0.0 ? -1.0 : 1.0);
    // Rows 0..kRowsASide run from the horizon up to the top edge, the next ones down to the bottom.
    int row = rowOfCells + cy;
    bool above = rowOfCells < kRowsASide;
    float k = float(above ? row : row - kRowsASide) / float(kRowsASide);
    float edge = above ? 1.0 : -1.0;
    float y = horizon + (edge - horizon) * k * k;
    vec3 d = normalize(uForward + uRight * (x * uTanHalf.x) + uUp * (y * uTanHalf.y));
    float t = pow(abs(d.y), 1.0 / max(uExponent, 0.01));
    vColor = d.y >= 0.0 ? mix(uHorizon, uTop, t) : mix(uHorizon, uBottom, t);
    gl_Position = vec4(x, y, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

} // namespace kr::glshaders
