#include "platform/render/GlShaders.h"

namespace kr::glshaders {

// ES fragment shaders have no default float precision; desktop GLSL accepts the statement and
// ignores it, so both prefixes carry it.
const char* const kDesktopPrefix = "#version 330 core\nprecision highp float;\n";
const char* const kEsPrefix = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Lighting and fog are per vertex: on a software rasteriser the pixels are the frame's cost, and
// the meshes are low-poly and cut into chunks, so neither smears visibly. The vertex stage hands
// the fragment stage a colour already scaled by the fog's visibility plus the fog's own share, so
// a pixel is one multiply-add on top of the texture fetch.
const char* const kFogVertexLibrary = R"(uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec4 uFog; // mode (0 off, 1 linear, 2 exp, 3 exp2), start, end, density
uniform float uAdditive;

out vec4 vColor;
out vec3 vFogAdd;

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
void emitFogged(vec4 color, vec3 world) {
    float visibility = fogVisibility(length(world - uCameraPosition));
    vColor = vec4(color.rgb * visibility, color.a);
    vFogAdd = uAdditive > 0.5 ? vec3(0.0) : uFogColor * (1.0 - visibility);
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

out vec2 vUv;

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
    emitFogged(vec4(rgb, base.a), world.xyz);
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

const char* const kDynamicVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform mat4 uViewProjection;

out vec2 vUv;

void main() {
    emitFogged(aColor, aPosition);
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kSurfaceFragment = R"(in vec4 vColor;
in vec3 vFogAdd;
in vec2 vUv;

uniform sampler2D uTexture;
uniform float uTextured;

out vec4 fragColor;

void main() {
    vec4 c = vColor;
    if (uTextured > 0.5) {
        c *= texture(uTexture, vUv);
    }
    fragColor = vec4(c.rgb + vFogAdd, c.a);
}
)";

const char* const kSkyVertex = R"(out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(in vec2 vNdc;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTanHalf; // horizontal, vertical
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
out vec4 fragColor;
void main() {
    vec3 d = normalize(uForward + uRight * (vNdc.x * uTanHalf.x) + uUp * (vNdc.y * uTanHalf.y));
    float t = pow(abs(d.y), 1.0 / max(uExponent, 0.01));
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uTop, t) : mix(uHorizon, uBottom, t);
    fragColor = vec4(c, 1.0);
}
)";

} // namespace kr::glshaders
