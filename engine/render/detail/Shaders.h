// Shaders: the GLSL sources of the render module's programs and the choice of program by a
// material's shader name (internal).
#pragma once

#include <string>

namespace QuarnEngine::RenderInternal {

// Lit: base colour and texture lit by the sun with shadow, ambient, reflection and fog.
// Transparent: the lit shader blended and drawn back to front. Unlit: colour and texture.
enum class ShaderKind { Lit, Unlit, Transparent, Sky, Particles, UI };

// The kind for a shader name: "Standard", ".../Lit", "Legacy Shaders/Diffuse" … are lit;
// names holding "Unlit" unlit; "Transparent" or "Fade" transparent; "Skybox/…" sky;
// "Particles/…" particles; "UI/…" UI. Any other name is drawn lit, with one warning per name.
ShaderKind ShaderKindFor(const std::string& shaderName);

extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;  // #define UNLIT for the unlit program
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kColorVertex;  // position, uv, colour: UI, particles, GL drawing
extern const char* const kColorFragment;

}  // namespace QuarnEngine::RenderInternal
