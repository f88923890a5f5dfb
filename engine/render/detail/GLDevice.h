// GLDevice: the render module's OpenGL side: GL error reporting, shader programs, and the caches
// of meshes, textures and render targets made from the engine's data (internal).
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace QuarnEngine::RenderInternal {

// Logs a GL error once per error code (with where it was first seen); never throws.
void CheckGL(const char* where);
void ResetGLErrorLog();

// A linked program with its uniform locations looked up once per name.
class Program {
 public:
  bool Build(const char* name, const char* vertex, const char* fragment);
  void Use() const { glUseProgram(id_); }
  GLint Loc(const char* uniform);
  void Set(const char* u, float v) { glUniform1f(Loc(u), v); }
  void Set(const char* u, int v) { glUniform1i(Loc(u), v); }
  void Set(const char* u, const Vector3& v) { glUniform3f(Loc(u), v.x, v.y, v.z); }
  void Set(const char* u, const Vector4& v) { glUniform4f(Loc(u), v.x, v.y, v.z, v.w); }
  void Set(const char* u, const Color& c) { glUniform4f(Loc(u), c.r, c.g, c.b, c.a); }
  void Set(const char* u, const Matrix4x4& m) { glUniformMatrix4fv(Loc(u), 1, GL_FALSE, &m.m00); }
  GLuint id() const noexcept { return id_; }
  void Destroy();

 private:
  GLuint id_ = 0;
  // By the name's address first (callers pass literals: no string made per call), then by text.
  std::unordered_map<const char*, GLint> byAddress_;
  std::unordered_map<std::string, GLint> locations_;
};

// Vertex layout of mesh buffers: position 0, normal 1, uv 2 (interleaved, 8 floats).
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  // (first index, index count) of each sub-mesh in the element buffer.
  std::vector<std::pair<GLsizei, GLsizei>> subMeshes;
  uint32_t version = 0;
};

struct GpuTexture {
  GLuint id = 0;
  uint32_t version = 0;
  int width = 0, height = 0;
  // Render targets only.
  GLuint fbo = 0, depth = 0;
};

// Meshes and textures uploaded on first use and again when their version changes; entries of
// objects that are gone are dropped by Collect (weak keys: the object's address plus a check that
// the object is still alive through the kept weak pointer).
class ResourceCache {
 public:
  GpuMesh* MeshFor(const Mesh& mesh);
  // Null for a texture that has no pixels to show (an empty or unreadable texture).
  GpuTexture* TextureFor(const Texture& texture);
  // The frame buffer of a render texture (made and resized as needed).
  GpuTexture* TargetFor(const RenderTexture& target);
  // The 1x1 white texture.
  GLuint White();
  // Drops GL objects of meshes and textures that no longer exist.
  void Collect();
  void Clear();

 private:
  struct MeshEntry {
    std::weak_ptr<const Object> owner;
    GpuMesh gpu;
  };
  struct TextureEntry {
    std::weak_ptr<const Object> owner;
    GpuTexture gpu;
  };
  std::unordered_map<const Mesh*, MeshEntry> meshes_;
  std::unordered_map<const Texture*, TextureEntry> textures_;
  GLuint white_ = 0;
};

}  // namespace QuarnEngine::RenderInternal
