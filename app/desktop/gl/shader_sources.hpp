#pragma once
// The GLSL of the front end's three programs, in the dialect OpenGL 3.3 core and
// OpenGL ES 3.0 share (ShaderProgram puts each target's version line in front).

namespace hm_desktop::shaders {

// Meshes: flat faces lit by one sun and an ambient term. Each face is lit on
// the side the camera sees, whichever way its normal was built; on a flat face
// that side is the same at every point, so the whole of the lighting (and the
// haze with distance) is worked out per vertex and a software rasteriser only
// has to fill.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aPaint;
layout(location = 2) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uColor;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uHazeColor;
uniform float uEmissive;
out vec3 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = uNormalMatrix * aNormal;
    float len = length(n);
    n = len > 0.0 ? n / len : vec3(0.0);
    vec3 toCamera = uCameraPosition - world.xyz;
    if (dot(n, toCamera) < 0.0) n = -n;
    vec3 base = mix(aPaint.rgb, aPaint.rgb * uColor.rgb, aPaint.a);
    float sun = max(dot(n, uLightDirection), 0.0);
    vec3 lit = base * (0.45 + 0.65 * sun);
    vec3 color = mix(lit, base * 1.1, uEmissive);
    float haze = clamp((length(toCamera) - 70.0) / 160.0, 0.0, 0.55);
    vColor = mix(color, uHazeColor, haze);
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vColor;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, uColor.a);
}
)";

// Everything built per frame: particles, trails and the interface. The
// fragment stage draws the shape the mode asks for.
inline constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// MODE (see quad_programs.hpp) and RADIAL (a radial fill cuts the shape) are
// defined in front of this source, one program per pair.
inline constexpr const char* kQuadFragment = R"(
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
uniform vec2 uHalfSize;
uniform float uCorner;
uniform sampler2D uTexture;
uniform int uRadial;        // the fill's sweep in quarter turns (1, 2 or 4)
uniform float uFillAmount;
uniform int uFillOrigin;
uniform int uClockwise;
out vec4 fragColor;

float Coverage(float d) {
    float w = max(fwidth(d), 1e-4);
    return clamp(0.5 - d / w, 0.0, 1.0);
}
float RoundedBox(vec2 p, vec2 hs, float r) {
    vec2 q = abs(p) - hs + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float Ellipse(vec2 p, vec2 hs) {
    return (length(p / hs) - 1.0) * min(hs.x, hs.y);
}
const float PI = 3.14159265;
bool OutsideRadialFill(vec2 p) {
    float start = (uFillOrigin == 0) ? -0.5 * PI : (uFillOrigin == 1) ? PI : (uFillOrigin == 2) ? 0.5 * PI : 0.0;
    float a = atan(p.y, p.x) - start;
    if (uClockwise == 1) a = -a;
    a = mod(a, 2.0 * PI);
    return a > uFillAmount * float(uRadial) * 0.5 * PI;
}
void main() {
#if RADIAL
    if (OutsideRadialFill(vLocal)) discard;
#endif
    vec4 c = vColor;
#if MODE == 1
    c.a *= Coverage(RoundedBox(vLocal, uHalfSize, uCorner));
#elif MODE == 2
    c.a *= Coverage(Ellipse(vLocal, uHalfSize));
#elif MODE == 3
    c.a *= Coverage(abs(Ellipse(vLocal, uHalfSize) + uCorner * 0.5) - uCorner * 0.5);
#elif MODE == 4
    c.a *= clamp(-RoundedBox(vLocal, uHalfSize, 0.0) / max(uCorner, 1e-4), 0.0, 1.0);
#elif MODE == 5
    c *= texture(uTexture, vUv);
#elif MODE == 6
    c.a *= texture(uTexture, vUv).r;
#elif MODE == 7
    c.a *= smoothstep(1.0, 0.35, length(vUv * 2.0 - 1.0));
#endif
    if (c.a <= 0.003) discard;
    fragColor = c;
}
)";

}  // namespace hm_desktop::shaders
