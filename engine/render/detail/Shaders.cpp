// Shaders: GLSL 3.30 sources and the shader-name table.
#include "engine/render/detail/Shaders.h"

#include <set>

#include "engine/core/Debug.h"

namespace QuarnEngine::RenderInternal {

// Chooses a drawing kind from a material's shader name and holds the GLSL text of the programs.
// The name tests run in order and the first match wins, so the special kinds must come before the
// broad lit test. Matching is case-sensitive, which keeps "Unlit" from matching "Lit". The surface
// pair draws meshes, the shadow pair fills the depth map that the surface shader samples, the sky
// pair fills the background and the colour pair draws geometry that carries its own vertex
// colours.
ShaderKind ShaderKindFor(const std::string& name) {
  auto has = [&name](const char* part) { return name.find(part) != std::string::npos; };
  if (name.rfind("Skybox", 0) == 0) return ShaderKind::Sky;
  // Tested before the later words, so "Mobile/Particles/Additive" is drawn as particles and not as
  // lit.
  if (name.rfind("Particles", 0) == 0 || has("/Particles/")) return ShaderKind::Particles;
  if (name.rfind("UI/", 0) == 0 || name == "UI") return ShaderKind::UI;
  // Comes before the unlit test, so "Unlit/Transparent" counts as transparent.
  if (has("Transparent") || has("Fade")) return ShaderKind::Transparent;
  if (has("Unlit")) return ShaderKind::Unlit;
  if (name == "Standard" || has("Lit") || has("Diffuse") || has("Specular") || has("Standard") ||
      has("Toon") || has("Mobile/")) {
    return ShaderKind::Lit;
  }
  static auto* warned = new std::set<std::string>;
  // insert reports whether the name is new, so a material drawn every frame warns only once.
  if (warned->insert(name).second) {
    Debug::LogWarning("Render: no shader is named \"" + name +
                      "\"; materials using it are drawn with the lit shader (Standard).");
  }
  return ShaderKind::Lit;
}

// World position feeds fog, view direction and dissolve, so it is passed on before projection. uST
// holds tiling in xy and offset in zw: uv 0.5 with tiling 2 and offset 0.25 gives 1.25. Normals
// use their own matrix because uModel would skew them under uneven scale.
const char* const kSurfaceVertex = R"(#version 330 core
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vShadow;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(uNormalMatrix) * aNormal;
  vUV = aUV * uST.xy + uST.zw;
  vShadow = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)";

const char* const kSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vShadow;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec3 uEmission;
uniform float uDissolve;
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec4 uFogColor;
uniform vec3 uFogParams;
#ifndef UNLIT
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
uniform vec3 uReflection;
uniform float uSmoothness;
uniform float uMetallic;
uniform sampler2DShadow uShadowMap;
uniform int uHasShadow;
uniform float uShadowStrength;
uniform float uShadowTexel;
#endif
out vec4 fragColor;

float Hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

vec3 Fog(vec3 color) {
  if (uFogMode == 0) return color;
  float d = length(vWorld - uCameraPos);
  float f = 1.0;
  if (uFogMode == 1) f = (uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 0.0001);
  else if (uFogMode == 2) f = exp(-uFogParams.x * d);
  else f = exp(-(uFogParams.x * d) * (uFogParams.x * d));
  return mix(uFogColor.rgb, color, clamp(f, 0.0, 1.0));
}

#ifndef UNLIT
float Shadow(vec3 n) {
  if (uHasShadow == 0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  // Shadows fade out toward the map's sides and far end, so they end without a line.
  vec2 side = min(p.xy, 1.0 - p.xy);
  float fade = smoothstep(0.0, 0.12, min(side.x, side.y)) * (1.0 - smoothstep(0.9, 1.0, p.z));
  if (fade <= 0.0) return 1.0;
  float bias = max(0.0025 * (1.0 - dot(n, -uLightDir)), 0.0006);
  // 4x4 filtered taps 1.5 texels apart: a soft edge some seven texels wide, wide enough that
  // the map's texel steps do not show as a saw-tooth when the camera is close.
  float lit = 0.0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      vec2 o = (vec2(x, y) - 1.5) * (1.5 * uShadowTexel);
      lit += texture(uShadowMap, vec3(p.xy + o, p.z - bias));
    }
  lit /= 16.0;
  return mix(1.0, lit, uShadowStrength * fade);
}
#endif

void main() {
  if (uDissolve > 0.0 && Hash(floor(vWorld * 24.0)) < uDissolve) discard;
  vec4 albedo = uColor;
  if (uHasTex != 0) albedo *= texture(uTex, vUV);
#ifdef UNLIT
  vec3 color = albedo.rgb + uEmission;
#else
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(uCameraPos - vWorld);
  float up = n.y;
  vec3 ambient = up >= 0.0 ? mix(uAmbEquator, uAmbSky, up) : mix(uAmbEquator, uAmbGround, -up);
  float ndl = max(dot(n, -uLightDir), 0.0);
  float shadow = ndl > 0.0 ? Shadow(n) : 1.0;
  vec3 h = normalize(-uLightDir + v);
  float gloss = exp2(10.0 * uSmoothness + 1.0);
  float spec = pow(max(dot(n, h), 0.0), gloss) * (0.04 + 0.96 * uMetallic) * uSmoothness;
  float fresnel = pow(1.0 - max(dot(n, v), 0.0), 5.0);
  vec3 diffuseColor = albedo.rgb * (1.0 - uMetallic * 0.8);
  vec3 reflection = uReflection * mix(0.04, 1.0, uMetallic) * mix(vec3(1.0), albedo.rgb, uMetallic);
  reflection *= uSmoothness * (0.35 + 0.65 * fresnel);
  vec3 color = diffuseColor * (ambient + uLightColor * ndl * shadow) +
               uLightColor * spec * shadow + reflection + uEmission;
#endif
  fragColor = vec4(Fog(color), albedo.a);
}
)";

// uLightViewProj must be the matrix given to the surface program, or the stored depths will not
// line up with the ones it compares.
const char* const kShadowVertex = R"(#version 330 core
in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }
)";

// Writes no colour; the depth that rasterisation stores is the whole result.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// Needs no vertex buffer: vertices 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), one triangle
// that covers the screen. Depth lands exactly on the far plane, so against a depth buffer cleared
// to 1 a strict less-than test would reject it.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Rebuilds the view ray from a far-plane point. With a texture, the direction maps to longitude
// and latitude: +z gives u 0.5 and straight up gives v 1. Without one, the ground colour is
// reached quickly, at d.y = -0.2, while the sky is half blended at d.y = 0.25.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSkyTint;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uExposure;
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec3 uTint;
out vec4 fragColor;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 d = normalize(far.xyz / far.w - uCameraPos);
  vec3 c;
  if (uHasTex != 0) {
    float u = atan(d.x, d.z) / 6.2831853 + 0.5;
    float v = asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5;
    c = texture(uTex, vec2(u, v)).rgb * uTint;
  } else if (d.y >= 0.0) {
    c = mix(uHorizon, uSkyTint, sqrt(d.y));
  } else {
    c = mix(uHorizon, uGround, min(1.0, -d.y * 5.0));
  }
  fragColor = vec4(c * uExposure, 1.0);
}
)";

// There is no model matrix, so positions must already be in the space that uViewProj expects.
const char* const kColorVertex = R"(#version 330 core
in vec3 aPosition;
in vec2 aUV;
in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUV = aUV;
  vColor = aColor;
  vWorld = aPosition;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// uClip holds the minimum x and y, then the maximum x and y, in the same space as aPosition. Mode
// 1 reads only red because glyph pages have a single channel. Nearly clear pixels are discarded so
// that they leave no depth behind.
const char* const kColorFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTex;
// 0: colour times texture; 1: texture red is coverage (glyph atlas); 2: a soft round dot.
uniform int uMode;
uniform vec4 uClip;
uniform int uHasClip;
out vec4 fragColor;
void main() {
  if (uHasClip != 0 && (vWorld.x < uClip.x || vWorld.y < uClip.y || vWorld.x > uClip.z ||
                        vWorld.y > uClip.w)) discard;
  vec4 c = vColor;
  if (uMode == 0) c *= texture(uTex, vUV);
  else if (uMode == 1) c.a *= texture(uTex, vUV).r;
  else c.a *= smoothstep(0.5, 0.15, length(vUV - vec2(0.5)));
  if (c.a <= 0.001) discard;
  fragColor = c;
}
)";

}  // namespace QuarnEngine::RenderInternal
