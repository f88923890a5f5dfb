// GLDevice: GL error log, program building and the mesh/texture caches.
#include "engine/render/detail/GLDevice.h"

#include <set>
#include <vector>

#include "engine/core/Debug.h"

namespace QuarnEngine::RenderInternal {
namespace {

// Turns engine meshes, textures and shader text into OpenGL objects and logs GL errors. The mesh,
// texture and render target lookups share one path: find the entry by object address, reset it if
// its weak owner no longer matches, return early when the version or size is unchanged, otherwise
// upload and record the new state. Programs bind their attributes to the slots the mesh upload
// fills, so the two must change together. GL work here needs a current context, and an upload
// changes the bound texture, so callers bind what a draw needs after the lookups. Returned entry
// pointers last until Collect or Clear erases the entry.
std::set<GLenum>& SeenErrors() {
  // Allocated once and not destroyed, so a check that runs during static destruction still finds a
  // live set.
  static auto* seen = new std::set<GLenum>;
  return *seen;
}

const char* ErrorName(GLenum e) {
  switch (e) {
    case GL_INVALID_ENUM:
      return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
      return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
      return "GL_INVALID_OPERATION";
    case GL_OUT_OF_MEMORY:
      return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
      return "GL_INVALID_FRAMEBUFFER_OPERATION";
    // Codes without a case share this text, but SeenErrors still tells them apart by number.
    default:
      return "GL error";
  }
}

// Returns 0 on failure, which is never a valid shader name, so Build can test the result directly.
// The name serves only the log message.
GLuint Compile(GLenum kind, const char* source, const char* name) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Debug::LogError(std::string("Render: shader \"") + name + "\" did not compile: " + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

void CheckGL(const char* where) {
  // GL can hold more than one error flag, and each glGetError call clears one, so the loop drains
  // them. A flag left behind would be blamed on the next place that checks.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    // The second member is true only when the code was newly inserted, which gives the one report
    // per code whatever the value of where.
    if (SeenErrors().insert(e).second) {
      Debug::LogError(std::string("Render: ") + ErrorName(e) + " in " + where +
                      " (each kind of GL error is reported once).");
    }
  }
}

// After this, a code that was already reported is logged again the next time it occurs.
void ResetGLErrorLog() {
  SeenErrors().clear();
}

bool Program::Build(const char* name, const char* vertex, const char* fragment) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
  if (!vs || !fs) return false;
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  // Attribute slots take effect at link time, so they must be bound before glLinkProgram. Slots 0
  // to 2 match the pointers set in MeshFor. Binding a name the shader does not declare is no
  // error, so one list serves every program.
  glBindAttribLocation(id_, 0, "aPosition");
  glBindAttribLocation(id_, 1, "aNormal");
  glBindAttribLocation(id_, 2, "aUV");
  glBindAttribLocation(id_, 3, "aColor");
  glLinkProgram(id_);
  // An attached shader is only marked for deletion here; GL frees it once the program that holds
  // it is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    Debug::LogError(std::string("Render: shader \"") + name + "\" did not link: " + log);
    glDeleteProgram(id_);
    // Zero marks the program as not built, so a later Destroy has nothing to delete.
    id_ = 0;
    return false;
  }
  return true;
}

// Two literals with the same text can have different addresses. The second one misses byAddress_,
// finds its text in locations_ and then gets its own address entry. Since an address hit skips the
// text, a pointer passed here must keep the same text until Destroy.
GLint Program::Loc(const char* uniform) {
  if (auto fast = byAddress_.find(uniform); fast != byAddress_.end()) return fast->second;
  auto it = locations_.find(uniform);
  GLint loc = -1;
  if (it != locations_.end()) {
    loc = it->second;
  } else {
    loc = glGetUniformLocation(id_, uniform);
    // A location of -1, meaning no active uniform of that name, is cached as well. glUniform calls
    // ignore -1, so setting a uniform that the compiler dropped does nothing.
    locations_.emplace(uniform, loc);
  }
  byAddress_.emplace(uniform, loc);
  return loc;
}

void Program::Destroy() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
  // Locations belong to the program just deleted. Keeping them would send values to the wrong
  // uniforms after another Build.
  byAddress_.clear();
  locations_.clear();
}

// The result stays valid across later lookups, because unordered_map does not move its elements
// when it grows.
GpuMesh* ResourceCache::MeshFor(const Mesh& mesh) {
  auto& entry = meshes_[&mesh];
  auto owner = entry.owner.lock();
  // A new mesh may be allocated at the address of one that has died. The old weak pointer has then
  // expired, so its buffers are deleted and the entry starts afresh instead of showing the dead
  // mesh's geometry.
  if (!owner || owner.get() != &mesh) {
    if (entry.gpu.vao) {
      glDeleteVertexArrays(1, &entry.gpu.vao);
      glDeleteBuffers(1, &entry.gpu.vbo);
      glDeleteBuffers(1, &entry.gpu.ebo);
    }
    entry.gpu = GpuMesh{};
    entry.owner = mesh.weak_from_this();
  }
  GpuMesh& g = entry.gpu;
  // The vao test matters for a fresh entry: its version is 0, which could equal the mesh's own
  // version before anything was uploaded.
  if (g.vao && g.version == mesh.version()) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& uv = mesh.uv();
  std::vector<float> data;
  data.reserve(v.size() * 8);
  for (size_t i = 0; i < v.size(); ++i) {
    // Normals and uvs may be shorter than the vertex list. Vertices beyond their end get an upward
    // normal and uv (0, 0), so each vertex still fills 8 floats.
    const Vector3 nn = i < n.size() ? n[i] : Vector3(0.0f, 1.0f, 0.0f);
    const Vector2 t = i < uv.size() ? uv[i] : Vector2(0.0f, 0.0f);
    data.insert(data.end(), {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z, t.x, t.y});
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  // The element buffer binding is stored in the bound vertex array, so g.vao must be bound first.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  const auto& tris = mesh.triangles();
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tris.size() * sizeof(int32_t)),
               tris.data(), GL_STATIC_DRAW);
  // One vertex takes 32 bytes: position at byte 0, normal at 12, uv at 24. A change here must
  // follow the insert order above.
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(6 * sizeof(float)));
  // Unbinding keeps later element buffer bindings from being recorded in this mesh's vertex array.
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(tris.size());
  g.subMeshes.clear();
  // Sub-mesh ranges are running sums, which relies on triangles() holding the sub-meshes one after
  // another in index order. Counts of 6 and 3 give (0, 6) and (6, 3).
  GLsizei first = 0;
  for (int i = 0; i < mesh.subMeshCount(); ++i) {
    const auto count = static_cast<GLsizei>(mesh.GetTriangles(i).size());
    g.subMeshes.emplace_back(first, count);
    first += count;
  }
  g.version = mesh.version();
  CheckGL("mesh upload");
  return &g;
}

namespace {
// Acts on whichever texture is bound to GL_TEXTURE_2D, so the caller binds first.
void ApplySampling(const Texture& t) {
  const GLint filter = t.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  // Only minification can use mipmaps; the magnification filter accepts just nearest or linear.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  t.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // Modes not matched below keep repeating. MirrorOnce is drawn as a plain clamp.
  GLint wrap = GL_REPEAT;
  if (t.wrapMode() == TextureWrapMode::Clamp) wrap = GL_CLAMP_TO_EDGE;
  if (t.wrapMode() == TextureWrapMode::Mirror) wrap = GL_MIRRORED_REPEAT;
  if (t.wrapMode() == TextureWrapMode::MirrorOnce) wrap = GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}
}  // namespace

GpuTexture* ResourceCache::TextureFor(const Texture& texture) {
  // Render textures are keyed by size rather than content version, so they take their own path
  // before any pixel check.
  if (auto* target = dynamic_cast<const RenderTexture*>(&texture)) return TargetFor(*target);
  const auto* t2d = dynamic_cast<const Texture2D*>(&texture);
  // Returning before the map is touched means a texture without pixels makes no entry.
  if (!t2d || t2d->rawPixels().empty()) return nullptr;
  auto& entry = textures_[&texture];
  auto owner = entry.owner.lock();
  if (!owner || owner.get() != &texture) {
    if (entry.gpu.id) glDeleteTextures(1, &entry.gpu.id);
    entry.gpu = GpuTexture{};
    entry.owner = texture.weak_from_this();
  }
  GpuTexture& g = entry.gpu;
  if (g.id && g.version == texture.contentVersion()) return &g;
  if (!g.id) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2d->width(), t2d->height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, t2d->rawPixels().data());
  glGenerateMipmap(GL_TEXTURE_2D);
  ApplySampling(texture);
  g.version = texture.contentVersion();
  g.width = t2d->width();
  g.height = t2d->height();
  CheckGL("texture upload");
  return &g;
}

// Shares textures_ with TextureFor, so sampling a render texture and drawing into it use the same
// GL texture.
GpuTexture* ResourceCache::TargetFor(const RenderTexture& target) {
  auto& entry = textures_[&target];
  auto owner = entry.owner.lock();
  if (!owner || owner.get() != &target) {
    if (entry.gpu.fbo) glDeleteFramebuffers(1, &entry.gpu.fbo);
    if (entry.gpu.depth) glDeleteRenderbuffers(1, &entry.gpu.depth);
    if (entry.gpu.id) glDeleteTextures(1, &entry.gpu.id);
    entry.gpu = GpuTexture{};
    entry.owner = target.weak_from_this();
  }
  GpuTexture& g = entry.gpu;
  // Contents are kept while the size is unchanged. On a resize the GL names are reused, but new
  // storage is given to colour and depth, so the old picture is lost.
  if (g.fbo && g.width == target.width() && g.height == target.height()) return &g;
  if (!g.id) glGenTextures(1, &g.id);
  if (!g.fbo) glGenFramebuffers(1, &g.fbo);
  if (!g.depth) glGenRenderbuffers(1, &g.depth);
  glBindTexture(GL_TEXTURE_2D, g.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.width(), target.height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, target.width(), target.height());
  glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.id, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depth);
  // The entry is still returned and its size recorded, so this message appears once per size and
  // not on every lookup.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Debug::LogError("Render: the render texture \"" + target.name() +
                    "\" could not be made a draw target; the camera draws nothing into it.");
  }
  // The default frame buffer is left bound, not the previous one; a caller in the middle of
  // drawing to a target must bind it again.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  g.width = target.width();
  g.height = target.height();
  CheckGL("render texture");
  return &g;
}

// Made on first use, and again after Clear has reset white_ to 0.
GLuint ResourceCache::White() {
  if (!white_) {
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return white_;
}

// Finds dead owners by their expired weak pointers alone and never follows the key, which may
// point to freed memory.
void ResourceCache::Collect() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.gpu.vao);
      glDeleteBuffers(1, &it->second.gpu.vbo);
      glDeleteBuffers(1, &it->second.gpu.ebo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      auto& g = it->second.gpu;
      if (g.id) glDeleteTextures(1, &g.id);
      if (g.fbo) glDeleteFramebuffers(1, &g.fbo);
      if (g.depth) glDeleteRenderbuffers(1, &g.depth);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Deletes objects whether or not their owners still live. Later lookups build them again from the
// engine data.
void ResourceCache::Clear() {
  for (auto& [k, e] : meshes_) {
    glDeleteVertexArrays(1, &e.gpu.vao);
    glDeleteBuffers(1, &e.gpu.vbo);
    glDeleteBuffers(1, &e.gpu.ebo);
  }
  meshes_.clear();
  for (auto& [k, e] : textures_) {
    if (e.gpu.id) glDeleteTextures(1, &e.gpu.id);
    if (e.gpu.fbo) glDeleteFramebuffers(1, &e.gpu.fbo);
    if (e.gpu.depth) glDeleteRenderbuffers(1, &e.gpu.depth);
  }
  textures_.clear();
  if (white_) glDeleteTextures(1, &white_);
  white_ = 0;
}

}  // namespace QuarnEngine::RenderInternal
